#include "balance_runs.hpp"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "band_plot.hpp"
#include "command_checks.hpp"
#include "content/content.hpp"
#include "game_launch.hpp"
#include "platform/log.hpp"
#include "platform/safe_file.hpp"
#include "platform/save_writer.hpp"

namespace orc::app {
namespace {

// A fresh empty folder under the system's temporary folder, removed with what the game wrote.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "orchardine-balance-XXXXXX").string();
        if (!ec && ::mkdtemp(pattern.data())) path_ = pattern;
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

// The seconds between two samples of a balance game's money: a whole minute.
constexpr double kMinute = 60;

std::vector<int> WalletEachMinute(const std::vector<RunSample>& samples) {
    std::vector<int> wallet;
    for (const RunSample& s : samples) {
        const double minute = std::round(s.time / kMinute);
        if (std::fabs(s.time - minute * kMinute) < 1e-3 && minute == static_cast<double>(wallet.size()))
            wallet.push_back(s.wallet);
    }
    return wallet;
}

template <class T>
T RunFigure(const GameResult& r, const char* key, T otherwise) {
    const auto run = r.summary.find("run");
    if (run == r.summary.end()) return otherwise;
    const auto it = run->find(key);
    return it == run->end() || !it->is_number() ? otherwise : it->get<T>();
}

}  // namespace

std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

std::string CsvSeconds(double v) { return std::isnan(v) ? std::string() : nlohmann::json(v).dump(); }

void PrintFailures(const std::vector<GameLine>& games, const std::string& prefix, std::ostream& out) {
    for (const GameLine& g : games) {
        if (g.Finished()) continue;
        out << prefix << "seed " << g.seed << ": " << g.failure << " at " << Clock(g.simulatedSeconds) << ", "
            << g.left.size() << " left";
        if (!g.left.empty()) out << " (first: " << g.left.front().what << ", " << g.left.front().why << ")";
        out << "\n";
    }
}

SeedSlice ShardSlice(int games, int k, int m) {
    if (m < 1 || k < 1 || k > m || games < 0) return {};
    auto edge = [&](int i) { return static_cast<int>(static_cast<long long>(games) * i / m); };
    return {edge(k - 1), edge(k)};
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    const double n = static_cast<double>(values.size());
    // With 5 values and p = 90 the rank is ceil(0.9 * 5) = 5, index 4; with p = 50 it is ceil(2.5)
    // = 3, index 2. For p = 0 the rank is 0, and the test below keeps the index at 0 instead of
    // letting it wrap.
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * n);
    const std::size_t i = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
    return values[std::min(i, values.size() - 1)];
}

std::vector<SpreadRow> SpreadRows(const std::vector<GameLine>& games) {
    auto spread = [](const std::vector<double>& t) {
        return Spread{Percentile(t, 10), Percentile(t, 50), Percentile(t, 90), t.size()};
    };
    std::map<std::string, std::vector<double>> times;
    std::vector<double> tutorial, finish;
    for (const GameLine& g : games) {
        for (const GameLine::Bought& b : g.timeline) times[b.what].push_back(b.time);
        if (g.tutorialEndedAt) tutorial.push_back(*g.tutorialEndedAt);
        if (g.Finished() && g.finishedAt) finish.push_back(*g.finishedAt);
    }
    std::vector<SpreadRow> rows;
    for (const auto& [what, t] : times) rows.push_back({what, spread(t)});
    if (!tutorial.empty()) rows.push_back({std::string(kTutorialRow), spread(tutorial)});
    // By the median; names break ties, so that the order is the same however the games came.
    std::stable_sort(rows.begin(), rows.end(), [](const SpreadRow& a, const SpreadRow& b) {
        return a.spread.p50 != b.spread.p50 ? a.spread.p50 < b.spread.p50 : a.what < b.what;
    });
    rows.push_back({std::string(kEverythingRow), spread(finish)});
    return rows;
}

RunIdentity IdentityOf(const RunOptions& game, int games) {
    RunIdentity run;
    run.version = ORCHARDINE_VERSION;
    run.firstSeed = game.seed;
    run.games = games;
    run.seconds = game.seconds;
    run.content = Content::FolderHash(game.contentDir.empty() ? Content::DefaultDir() : game.contentDir);
    run.start = game.start;
    run.player = game.player;
    run.offline = game.network.offline;
    if (game.network.flakyRate >= 0) run.flaky = game.network.flakyRate;
    return run;
}

GameLine LineOfGame(std::uint64_t seed, const RunIdentity& run, const GameResult& r) {
    GameLine g;
    g.seed = seed;
    g.run = run;
    g.failure = Failure(r);
    if (g.failure.empty()) g.finishedAt = r.doneAt;
    g.simulatedSeconds = r.simulatedSeconds;
    g.tutorialEndedAt = r.tutorialEndedAt;
    g.boughtShare = r.boughtShare;
    g.cashEarned = RunFigure<std::int64_t>(r, "cash_earned", 0);
    g.customersServed = RunFigure<int>(r, "customers_served", 0);
    if (auto run = r.summary.find("run"); run != r.summary.end()) {
        if (auto ads = run->find("ads"); ads != run->end() && ads->is_object()) {
            g.interstitialsShown = ads->value("interstitials_shown", 0);
            g.rewardedVideosWatched = ads->value("rewarded_videos_watched", 0);
            g.adLoadFailures = ads->value("load_failures", 0);
        }
    }
    for (const auto& b : r.timeline) {
        g.timeline.push_back({b.time, b.what, std::string(PurchaseLedger::KindName(b.kind)),
                              b.video ? std::nullopt : std::optional<int>(b.price)});
    }
    if (!g.Finished()) {
        for (const auto& l : r.left) g.left.push_back({l.what, std::string(PurchaseLedger::KindName(l.kind)), l.why});
    }
    g.walletEachMinute = WalletEachMinute(r.samples);
    return g;
}

int PlayGames(const std::vector<RunOptions>& jobs, int threads,
              const std::function<void(std::size_t, GameResult&)>& done) {
    // The games' folders are thrown away: their saves need not outlast a power loss.
    struct NoFlush {
        bool was = SaveWriter::SetFlushToDisk(false);
        ~NoFlush() { SaveWriter::SetFlushToDisk(was); }
    } noFlush;
    const std::size_t count = jobs.size();
    std::vector<std::optional<GameResult>> results(count);
    std::mutex lock;  // guards results, the next one to hand over and the handing over
    std::size_t handed = 0;
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < count && !StopSignals::Caught(); i = next++) {
            RunOptions g = jobs[i];
            ScratchFolder folder;
            GameResult r;
            if (folder.Path().empty()) {
                r.status = 1;
                r.error = "cannot create a temporary data folder";
            } else {
                g.dataDir = folder.Path();
                r = RunGame(g);
            }
            std::lock_guard<std::mutex> guard(lock);
            results[i] = std::move(r);
            while (handed < count && results[handed]) {
                done(handed, *results[handed]);
                results[handed].reset();  // handed over: its memory goes now, not at the end of the run
                ++handed;
            }
        }
    };
    const int workers = std::clamp(threads, 1, static_cast<int>(std::max<std::size_t>(count, 1)));
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(workers));
    for (int t = 0; t < workers; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    // Games after one left out by a signal are handed over after the gap.
    int notBegun = 0;
    for (std::size_t i = handed; i < count; ++i) {
        if (results[i]) done(i, *results[i]);
        else ++notBegun;
    }
    return notBegun;
}

int CheckContentBuilds(std::string_view command, const RunOptions& game) {
    ScratchFolder folder;
    if (folder.Path().empty()) return 0;  // the games will say so, each
    LogCapture quiet;                      // the one world's own lines are not the run's
    int status = 0;
    LaunchedGame launched = LaunchGame(command, {.seed = game.seed, .dataDir = folder.Path(), .contentDir = game.contentDir},
                                       status);
    return launched.world ? 0 : status;
}

void PrintBalanceTable(const std::vector<GameLine>& games, const RunIdentity& run, const std::vector<std::string>& notes,
                       std::ostream& out) {
    out << games.size() << " of " << run.games << " games from seed " << run.firstSeed << ", each until everything is bought or "
        << Clock(run.seconds) << " simulated; percentiles by nearest rank\n";
    for (const std::string& n : notes) out << n << "\n";
    char buf[320];
    std::snprintf(buf, sizeof buf, "%-40s %10s %10s %10s  %s\n", "purchase", "p10", "p50", "p90", "games");
    out << buf;
    for (const SpreadRow& r : SpreadRows(games)) {
        std::snprintf(buf, sizeof buf, "%-40s %10s %10s %10s  %zu of %zu\n", r.what.c_str(), Clock(r.spread.p10).c_str(),
                      Clock(r.spread.p50).c_str(), Clock(r.spread.p90).c_str(), r.spread.games, games.size());
        out << buf;
    }
    std::size_t failed = 0;
    for (const GameLine& g : games) failed += g.Finished() ? 0 : 1;
    out << "failures: " << failed << "\n";
    PrintFailures(games, "  ", out);
}

std::string BalanceCsv(const std::vector<SpreadRow>& rows) {
    std::string csv = "what,p10,p50,p90,games\n";
    for (const SpreadRow& r : rows) {
        csv += CsvField(r.what) + "," + CsvSeconds(r.spread.p10) + "," + CsvSeconds(r.spread.p50) + "," +
               CsvSeconds(r.spread.p90) + "," + std::to_string(r.spread.games) + "\n";
    }
    return csv;
}

std::string WriteOutputFile(const std::string& path, std::string_view text, std::string_view what) {
    // Output a person asked for: a kill mid-write leaves the old file whole, nothing goes through
    // a link, and the folder need not outlast a power loss.
    const std::string error = WriteFileAtomically(path, text, FolderSync::No);
    return error.empty() ? error : "cannot write the " + std::string(what) + ": " + error;
}

int RunBalance(const BalanceOptions& o, std::ostream& out) {
    RunIdentity run;
    try {
        run = IdentityOf(o.game, o.games);
    } catch (const ContentError& e) {
        std::cerr << "orchardine sim: content error: " << e.what() << "\n";
        return kInputStatus;
    }
    if (const int status = CheckContentBuilds("sim", o.game)) return status;
    const SeedSlice slice = ShardSlice(o.games, o.shard, o.shards);
    std::vector<RunOptions> jobs;
    for (int i = slice.begin; i < slice.end; ++i) {
        RunOptions g = o.game;
        g.seed = o.game.seed + static_cast<std::uint64_t>(i);
        g.untilDone = true;
        g.sampleEvery = kMinute;
        g.logTag = "seed " + std::to_string(g.seed);
        jobs.push_back(std::move(g));
    }
    std::vector<GameLine> lines;
    lines.reserve(jobs.size());
    int signal = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    const int notBegun = PlayGames(jobs, o.threads, [&](std::size_t i, GameResult& r) {
        if (r.signal) signal = r.signal;
        lines.push_back(LineOfGame(jobs[i].seed, run, r));
        if (o.json) out << GameLineJson(lines.back()).dump() << "\n" << std::flush;
    });
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (notBegun) signal = StopSignals::Caught();
    std::size_t failed = 0;
    for (const GameLine& g : lines) failed += g.Finished() ? 0 : 1;
    int status = StopSignals::ExitStatus(signal, failed ? kFailedStatus : 0);

    if (!o.json) {
        std::vector<std::string> notes;
        if (o.shards > 1)
            notes.push_back("shard " + std::to_string(o.shard) + " of " + std::to_string(o.shards) + ": seeds " +
                            std::to_string(o.game.seed + static_cast<std::uint64_t>(slice.begin)) + " to " +
                            std::to_string(o.game.seed + static_cast<std::uint64_t>(slice.end) - 1));
        if (notBegun) notes.push_back(std::to_string(notBegun) + " more not begun: stopped by " + StopSignals::Name(signal));
        PrintBalanceTable(lines, run, notes, out);
        const int threads = std::clamp(o.threads, 1, std::max(static_cast<int>(jobs.size()), 1));
        std::cerr << "orchardine sim: " << lines.size() << " games on " << threads << " threads in " << wall
                  << " s wall time (" << (wall > 0 ? static_cast<double>(lines.size()) / wall : 0.0)
                  << " games per wall second)\n";
    }
    std::string error;
    if (!o.csvFile.empty()) error = WriteOutputFile(o.csvFile, BalanceCsv(SpreadRows(lines)), "table");
    if (error.empty() && !o.plotFile.empty())
        error = WriteOutputFile(o.plotFile, PlotBands({{"", &lines}}), "plot");
    if (!error.empty()) {
        std::cerr << "orchardine sim: " << error << "\n";
        if (status == 0) status = kFileStatus;
    }
    return status;
}

}  // namespace orc::app
