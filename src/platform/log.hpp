#pragma once
// The game's log: one spdlog logger. Lines go to standard error at the level chosen with
// SetLogLevel (warnings by default); a LogCapture on the current thread also receives every line,
// whatever the level, so tests can assert on the game's own texts.
//
// A warning or an error repeated word for word (a failure met every frame, an event nothing
// receives) is written the first time, then only at its 10th, 100th, 1000th... time, with
// " (repeated N times)" appended: a session of hours keeps a log of a few lines per fault. The
// count is per thread and starts afresh with each LogCapture; a capture's Lines() hold every
// line logged, its Written() what the log wrote of them. A game starting on a thread
// (SetLogClock) starts the counts afresh too, so that a thread playing game after game counts
// each game's repeats alone.
//
// Standard error may also hold one status line (a progress bar) redrawn in place at its bottom: a
// log line written while it shows goes above it, never onto it. Escape sequences (colours, the
// clearing of a line) are written only when standard error is a terminal that takes them: not a
// file or a pipe, not TERM=dumb or unset; NO_COLOR turns the colours off.
#include <spdlog/fmt/fmt.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace orc {

enum class LogLevel { Info, Warning, Error };

void LogLine(LogLevel level, std::string_view text);
// Whether a line of `level` goes anywhere: to standard error at the level set, or to a capture.
// The formatting forms below build their text only then.
bool LogWanted(LogLevel level);
inline void Log(std::string_view text) { LogLine(LogLevel::Info, text); }
inline void LogWarning(std::string_view text) { LogLine(LogLevel::Warning, text); }
inline void LogError(std::string_view text) { LogLine(LogLevel::Error, text); }
// Formats into a buffer on the stack (most lines fit it: no heap allocation) and logs it.
template <class... A>
void LogFormatted(LogLevel level, fmt::format_string<A...> f, A&&... a) {
    fmt::memory_buffer text;
    fmt::format_to(std::back_inserter(text), f, std::forward<A>(a)...);
    LogLine(level, std::string_view(text.data(), text.size()));
}
template <class... A>
void Log(fmt::format_string<A...> f, A&&... a) {
    if (LogWanted(LogLevel::Info)) LogFormatted(LogLevel::Info, f, std::forward<A>(a)...);
}
template <class... A>
void LogWarning(fmt::format_string<A...> f, A&&... a) {
    if (LogWanted(LogLevel::Warning)) LogFormatted(LogLevel::Warning, f, std::forward<A>(a)...);
}
template <class... A>
void LogError(fmt::format_string<A...> f, A&&... a) {
    if (LogWanted(LogLevel::Error)) LogFormatted(LogLevel::Error, f, std::forward<A>(a)...);
}

// Lowest level written to standard error: "info", "warning", "error" or "off".
void SetLogLevel(std::string_view level);

// The clock whose simulated seconds prefix this thread's lines on standard error ("[t=83.2s]"),
// a world's time; null for none. `game` names the game when several play at once ("[seed 7
// t=83.2s]"). Captured lines keep the game's text alone.
void SetLogClock(const double* simulatedSeconds, std::string_view game = {});

// Draws `text` as the status line at the bottom of standard error, replacing the one shown.
void ShowStatusLine(std::string_view text);
// Ends the status line shown, if any, with a newline: it stays as it was last drawn.
void EndStatusLine();

// Records every line logged on this thread while it lives (captures nest; the innermost wins).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    // The lines as the log wrote them (before the level filter): repeats held back or counted.
    const std::vector<std::string>& Written() const { return written_; }
    // Number of lines equal to `text`, or containing it when `substring` is true.
    int Count(std::string_view text, bool substring = false) const;
    bool Contains(std::string_view text) const { return Count(text, true) > 0; }
    void Clear() {
        lines_.clear();
        written_.clear();
    }

private:
    friend void LogLine(LogLevel, std::string_view);
    std::vector<std::string> lines_;
    std::vector<std::string> written_;
    LogCapture* outer_;
};

}  // namespace orc
