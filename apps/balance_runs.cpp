#include "balance_runs.hpp"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/save_writer.hpp"

namespace orc::app {
namespace {

// A fresh empty folder under the system's temporary folder, removed with what the game wrote.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orchardine-balance-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Why a game counts as failed; empty when it bought everything.
std::string Failure(const GameResult& r) {
    if (r.status == 1 || r.status == 2) return r.error.empty() ? "could not start" : r.error;
    if (!r.saved) return "not saved";
    if (r.done) return {};
    if (r.signal) return "stopped by " + r.stopped;
    if (r.stalled) return "stalled";
    return "not finished in time";
}


}  // namespace

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    const double n = static_cast<double>(values.size());
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * n);
    const std::size_t i = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
    return values[std::min(i, values.size() - 1)];
}

nlohmann::ordered_json BalanceLine(std::uint64_t seed, const GameResult& r) {
    nlohmann::ordered_json line;
    line["seed"] = seed;
    const std::string failure = Failure(r);
    line["finished"] = failure.empty();
    line["finished_at"] = r.doneAt ? nlohmann::ordered_json(*r.doneAt) : nlohmann::ordered_json();
    line["failure"] = failure.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(failure);
    line["simulated_seconds"] = r.simulatedSeconds;
    line["tutorial_ended_at"] =
        r.tutorialEndedAt ? nlohmann::ordered_json(*r.tutorialEndedAt) : nlohmann::ordered_json();
    line["bought_share"] = r.boughtShare;
    line["timeline"] = TimelineJson(r.timeline);
    if (!r.done) line["left"] = LeftJson(r.left);
    return line;
}

int RunBalance(const BalanceOptions& o, std::ostream& out) {
    // The games' folders are thrown away: their saves need not outlast a power loss.
    struct NoFlush {
        bool was = SaveWriter::SetFlushToDisk(false);
        ~NoFlush() { SaveWriter::SetFlushToDisk(was); }
    } noFlush;
    const int games = std::max(o.games, 0);
    std::vector<std::optional<GameResult>> results(static_cast<std::size_t>(games));
    std::mutex lock;  // guards results, the next line to write and the output
    int written = 0;
    std::atomic<int> next{0};
    const auto wallStart = std::chrono::steady_clock::now();
    auto writeLine = [&](int i) {
        if (!o.json) return;
        out << BalanceLine(o.game.seed + static_cast<std::uint64_t>(i), *results[static_cast<std::size_t>(i)]).dump()
            << "\n"
            << std::flush;
    };

    // A signal stops the games being played after their frame; the ones not begun are left out.
    auto worker = [&] {
        for (int i = next++; i < games && !StopSignals::Caught(); i = next++) {
            RunOptions g = o.game;
            g.seed = o.game.seed + static_cast<std::uint64_t>(i);
            g.untilDone = true;
            g.logTag = "seed " + std::to_string(g.seed);
            ScratchFolder folder;
            GameResult r;
            if (folder.Path().empty()) {
                r.status = 1;
                r.error = "cannot create a temporary data folder";
            } else {
                g.dataDir = folder.Path();
                r = RunGame(g);
            }
            r.samples.clear();
            r.samples.shrink_to_fit();
            std::lock_guard<std::mutex> guard(lock);
            results[static_cast<std::size_t>(i)] = std::move(r);
            while (written < games && results[static_cast<std::size_t>(written)]) writeLine(written++);
        }
    };
    const int threads = std::clamp(o.threads, 1, std::max(games, 1));
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    // Games after one left out by a signal are written after the gap.
    for (int i = written; i < games; ++i) {
        if (results[static_cast<std::size_t>(i)]) writeLine(i);
    }
    int failed = 0, played = 0, signal = 0;
    for (const auto& r : results) {
        if (!r) continue;
        ++played;
        failed += Failure(*r).empty() ? 0 : 1;
        if (r->signal) signal = r->signal;
    }
    if (played < games) signal = StopSignals::Caught();
    const int status = StopSignals::ExitStatus(signal, failed ? 4 : 0);
    if (o.json) return status;

    // Per purchase, its times over the games that made it, in the order of the median time.
    std::map<std::string, std::vector<double>> times;
    std::vector<double> finish;
    for (const auto& r : results) {
        if (!r) continue;
        for (const auto& b : r->timeline) times[b.what].push_back(b.time);
        if (r->doneAt) finish.push_back(*r->doneAt);
    }
    struct Row {
        std::string what;
        double p10, p50, p90;
        std::size_t games;
    };
    std::vector<Row> rows;
    for (const auto& [what, t] : times)
        rows.push_back({what, Percentile(t, 10), Percentile(t, 50), Percentile(t, 90), t.size()});
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.p50 < b.p50; });
    char buf[256];
    std::snprintf(buf, sizeof buf, "%-40s %10s %10s %10s  %s\n", "purchase", "p10", "p50", "p90", "games");
    out << played << " games from seed " << o.game.seed << " on " << threads << " threads, " << wall << " s wall time ("
        << (wall > 0 ? played / wall : 0.0) << " games per wall second); percentiles by nearest rank\n";
    if (played < games) out << games - played << " more not begun: stopped by " << StopSignals::Name(signal) << "\n";
    out << buf;
    for (const Row& r : rows) {
        std::snprintf(buf, sizeof buf, "%-40s %10s %10s %10s  %zu of %d\n", r.what.c_str(), Clock(r.p10).c_str(),
                      Clock(r.p50).c_str(), Clock(r.p90).c_str(), r.games, played);
        out << buf;
    }
    std::snprintf(buf, sizeof buf, "%-40s %10s %10s %10s  %zu of %d\n", "everything bought",
                  Clock(Percentile(finish, 10)).c_str(), Clock(Percentile(finish, 50)).c_str(),
                  Clock(Percentile(finish, 90)).c_str(), finish.size(), played);
    out << buf;
    out << "failures: " << failed << "\n";
    for (int i = 0; i < games; ++i) {
        if (!results[static_cast<std::size_t>(i)]) continue;
        const GameResult& r = *results[static_cast<std::size_t>(i)];
        const std::string why = Failure(r);
        if (why.empty()) continue;
        out << "  seed " << o.game.seed + static_cast<std::uint64_t>(i) << ": " << why << " at "
            << Clock(r.simulatedSeconds) << ", " << r.left.size() << " left";
        if (!r.left.empty()) out << " (first: " << r.left.front().what << ", " << r.left.front().why << ")";
        out << "\n";
    }
    return status;
}

}  // namespace orc::app
