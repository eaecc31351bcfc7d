#include "progress_line.hpp"

#include <unistd.h>

#include <cstdio>

#include "platform/log.hpp"

namespace orc::app {

bool ProgressWanted(bool quiet, int fd) { return !quiet && ::isatty(fd) == 1; }

std::string ProgressText(const RunProgress& p) {
    constexpr int kWidth = 20;
    // Kept within 0 and 1, so the bar's length stays within 0 and 20.
    const double share = p.boughtShare < 0 ? 0 : p.boughtShare > 1 ? 1 : p.boughtShare;
    // The bar is cut from the string of twenty by precision and padded by width: a share of 0.37
    // gives 7 marks and 13 blanks.
    const int filled = static_cast<int>(kWidth * share);
    char buf[192];
    // Fractions are dropped: 3725.9 shows as 1:02:05.
    const long long t = static_cast<long long>(p.simulatedSeconds), total = static_cast<long long>(p.totalSeconds);
    std::snprintf(buf, sizeof buf,
                  "%lld:%02lld:%02lld of %lld:%02lld:%02lld  $%d  step %d  [%-*.*s] %3.0f%% bought  %.0f fps", t / 3600,
                  t / 60 % 60, t % 60, total / 3600, total / 60 % 60, total % 60, p.wallet, p.tutorialStep, kWidth,
                  filled, "####################", share * 100, p.framesPerWallSecond);
    return buf;
}

void DrawProgress(const RunProgress& p, bool final) {
    // The log's status line: a log line written meanwhile goes above it, never onto it.
    ShowStatusLine(ProgressText(p));
    if (final) EndStatusLine();
}

}  // namespace orc::app
