#include "run_game.hpp"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <ostream>

#include "bot/bot.hpp"
#include "core/game_manager.hpp"
#include "core/tutorial_step.hpp"
#include "core/wallet.hpp"
#include "game_launch.hpp"
#include "platform/log.hpp"
#include "platform/paths.hpp"
#include "scene/shipped_saves.hpp"
#include "sim_summary.hpp"

namespace orc::app {
namespace {

namespace fs = std::filesystem;

// The records of a game with everything bought and every staff member hired, the tutorial over,
// written into an empty data folder. A folder that holds a game is refused: it is not overwritten.
std::string WriteFullStart(const std::string& dataDir, const std::string& contentDir) {
    if (HoldsGame(dataDir))
        return "--start full needs a data folder without a game; " + dataDir +
               " holds one: give an empty one (--data-dir \"$(mktemp -d)\"), or leave out --start full to go on "
               "with that game";
    try {
        ShippedSaves saves = ShippedSaves::Read(contentDir.empty() ? Content::DefaultDir() : contentDir);
        saves.BuyEverything();
        saves.HireEveryone();
        std::string error = saves.Write(dataDir);
        if (error.empty()) error = WriteTutorialDone(dataDir);
        if (!error.empty()) return "cannot write the full start: " + error;
    } catch (const ContentError& e) {
        return std::string("content error: ") + e.what();
    }
    return {};
}

// The full start's levels: the world is built once on the records just written, every level is
// raised to the top of its ladder there (the game's own ladders tell how far) and the game saved.
std::string RaiseEveryLevel(std::string_view command, const RunOptions& o, int& status) {
    LaunchedGame game = LaunchGame(command, {.seed = o.seed, .dataDir = o.dataDir, .contentDir = o.contentDir}, status);
    if (!game.world) return "cannot build the full start";
    World& world = *game.world;
    PurchaseLedger ledger(world);
    ledger.RaiseEveryLevel();
    world.Step();
    world.SetApplicationPause(true);
    return world.GetSaves().LastSaveFailed() ? "cannot save the full start in " + o.dataDir : std::string{};
}

// Written by the handler, read by every game's frame loop (on any thread of a balance run).
std::atomic<int> caughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");
constexpr int kStopSignals[] = {SIGINT, SIGTERM};
struct sigaction previousActions[std::size(kStopSignals)];

extern "C" void OnStopSignal(int signal) {
    int none = 0;
    caughtSignal.compare_exchange_strong(none, signal);
}

// Sets the log's clock to a world's time for as long as it lives.
struct LogClockScope {
    LogClockScope(const double* clock, std::string_view game) { SetLogClock(clock, game); }
    ~LogClockScope() { SetLogClock(nullptr); }
};

}  // namespace

StopSignals::StopSignals() {
    caughtSignal.store(0);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // The handler stays for one signal only: a second one finds the default and ends the program,
    // for a person who does not want to wait for the save.
    action.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &action, &previousActions[i]);
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &previousActions[i], nullptr);
}

int StopSignals::Caught() { return caughtSignal.load(std::memory_order_relaxed); }

const char* StopSignals::Name(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        default: return "signal";
    }
}

// A missing or unreadable folder gives an empty walk and so counts as holding no game.
bool HoldsGame(const std::string& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        if (e.path().filename() == "settings.json" || e.path().extension() == ".Tovra") return true;
    }
    return false;
}

SetAside SetGameAside(const std::string& folder) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Normalising keeps a trailing slash, which has to go: "games/a/" would otherwise give a name
    // inside the folder instead of "games/a.old-..." beside it.
    std::string base = fs::path(folder).lexically_normal().string();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    base += std::string(".old-") + stamp;
    std::string target = base;
    std::error_code ec;
    // A failed existence test counts as a taken name. The tries run from the plain stamp through
    // "-2" up to "-1000", then it gives up without renaming anything.
    for (int n = 2; fs::exists(target, ec) || ec; ++n) {
        if (n > 1000) return {{}, "no free name beside " + folder};
        target = base + "-" + std::to_string(n);
    }
    fs::rename(folder, target, ec);
    if (ec) return {{}, "cannot rename " + folder + " to " + target + ": " + ec.message()};
    return {target, {}};
}

std::string StartFull(std::string_view command, const RunOptions& o, int& status) {
    std::error_code ec;
    fs::create_directories(o.dataDir, ec);
    std::string error = WriteFullStart(o.dataDir, o.contentDir);
    if (error.empty()) error = RaiseEveryLevel(command, o, status);
    if (!error.empty() && status == 0) status = 1;
    return error;
}

GameResult RunGame(const RunOptions& o, const std::function<void(const RunProgress&)>& progress) {
    using Clock = std::chrono::steady_clock;
    const auto wallStart = Clock::now();
    GameResult r;
    r.dataDir = o.dataDir.empty() ? DefaultDataFolder() : o.dataDir;
    // Held from before anything of the folder is read or written until the world has ended.
    FileLock folderLock;
    if (!o.folderLocked && !LockDataFolder(r.dataDir, folderLock, r.error)) {
        r.status = 1;
        return r;
    }
    r.heldGame = HoldsGame(r.dataDir);
    if (o.start == "full") {
        RunOptions full = o;
        full.dataDir = r.dataDir;
        r.error = StartFull("sim", full, r.status);
        if (!r.error.empty()) return r;
    }
    InputRecorder recorder;
    if (!o.recordFile.empty()) {
        std::error_code ec;
        fs::create_directories(r.dataDir, ec);
        const std::string content = o.contentDir.empty() ? Content::DefaultDir() : o.contentDir;
        if (!recorder.Begin(o.recordFile, {o.seed, content, r.dataDir, o.player, o.network}, r.error)) {
            r.error = "cannot record: " + r.error;
            r.status = 1;
            return r;
        }
    }
    LaunchedGame game = LaunchGame(o.replay ? "replay" : "sim",
                                   {.seed = o.seed, .dataDir = r.dataDir, .contentDir = o.contentDir}, r.status);
    if (!game.world) return r;
    if (o.lastOfProcess) KeepUntilExit(game.content);
    World& world = *game.world;
    LogClockScope clock(&world.time.unscaledTime, o.logTag);
    InstallSimNetwork(world, o.network);
    recorder.Attach(world);
    Bot bot(world);
    bot.SetIdle(o.player == "idle");
    std::optional<InputReplay> replay;
    if (o.replay) replay.emplace(*o.replay);
    PurchaseLedger ledger(world);

    const int fps = world.Options().framesPerSecond;
    const long long frames = replay ? replay->Frames() : static_cast<long long>(o.seconds * fps + 0.5);
    const long long sampleFrames = std::max(1LL, static_cast<long long>(o.sampleEvery * fps + 0.5));
    r.samples.reserve(static_cast<std::size_t>(frames / sampleFrames + 2));
    auto sample = [&] {
        const int served = GameManager::inst ? GameManager::inst->tally.customersServed : 0;
        r.samples.push_back({world.time.unscaledTime, Wallet::Amount(), served});
    };
    sample();
    constexpr double kRefresh = 0.25;  // wall seconds between two progress reports
    auto lastReport = wallStart;
    long long lastReportFrame = 0;
    r.stopped = "time";
    for (long long f = 0; f < frames; ++f) {
        if (ledger.Done() && o.untilDone) {
            r.stopped = "done";
            break;
        }
        if (world.QuitRequested()) break;
        if (const int signal = StopSignals::Caught()) {
            r.signal = signal;
            r.stopped = StopSignals::Name(signal);
            break;
        }
        if (!replay) {
            bot.Tick();
        } else if (!replay->BeforeStep(world, r.error)) {
            r.status = 4;
            return r;
        }
        recorder.BeforeStep();
        world.Step();
        ledger.Observe();
        if ((f + 1) % sampleFrames == 0) sample();
        if (o.untilDone && !ledger.Done() && world.time.unscaledTime - ledger.LastPurchaseAt() >= o.stallSeconds) {
            r.stopped = "stalled";
            break;
        }
        if (progress && f % 16 == 0) {
            const auto now = Clock::now();
            const double since = std::chrono::duration<double>(now - lastReport).count();
            if (since >= kRefresh) {
                progress({world.time.unscaledTime, o.seconds, Wallet::Amount(), TutorialStep::Index(),
                          ledger.BoughtShare(), static_cast<double>(f - lastReportFrame) / since});
                lastReport = now;
                lastReportFrame = f;
            }
        }
    }
    if (r.samples.back().time < world.time.unscaledTime) sample();
    // A replay stopped by a signal did not reach its last frame: nothing to compare there.
    if (replay && !r.signal && !replay->AfterLastFrame(world, r.error)) {
        r.status = 4;
        return r;
    }
    // The player's figures: the bot's, or a replay's as recorded from the bot that played.
    const Bot::Stats player = o.replay ? o.replay->playerStats : bot.GetStats();
    // Leaving the game is an application pause: the areas write their save files.
    world.SetApplicationPause(true);
    r.saved = !world.GetSaves().LastSaveFailed();
    r.status = r.saved ? 0 : 3;
    // What the game came to, saved: the recording keeps it, a replay must come to the same.
    std::string recordError;
    GameOutcome outcome;
    bool recorded = true;
    if (recorder.Active() || (replay && !r.signal)) {
        recorded = OutcomeOf(world, ledger, r.dataDir, outcome, recordError);
        if (!recorded && replay) {
            r.error = recordError;
            r.status = 1;
            return r;
        }
    }
    if (recorded) recorded = recorder.Finish(player, outcome, recordError);
    if (replay && !r.signal) {
        if (const std::string how = OutcomeDifference(o.replay->outcome, outcome); !how.empty()) {
            r.error = "the game went another way than recorded: " + how;
            r.status = 4;
            return r;
        }
    }
    r.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
    r.simulatedSeconds = world.time.unscaledTime;
    r.frames = world.time.frameCount;
    r.done = ledger.Done();
    if (r.done) r.doneAt = ledger.Timeline().empty() ? 0.0 : ledger.Timeline().back().time;
    // Stalled: the run ends in a stretch without purchases, with something left.
    r.stalled = !r.done && world.time.unscaledTime - ledger.LastPurchaseAt() >= o.stallSeconds;
    r.timeline = ledger.Timeline();
    r.left = ledger.Left();
    r.tutorialEndedAt = ledger.TutorialEndedAt();
    r.boughtShare = ledger.BoughtShare();
    if (progress) {
        progress({r.simulatedSeconds, o.seconds, Wallet::Amount(), TutorialStep::Index(), r.boughtShare,
                  r.wallSeconds > 0 ? static_cast<double>(r.frames) / r.wallSeconds : 0.0});
    }

    nlohmann::ordered_json& run = r.summary["run"];
    run["simulated_seconds"] = r.simulatedSeconds;
    run["frames"] = r.frames;
    run["wall_seconds"] = r.wallSeconds;
    run["frames_per_wall_second"] = r.wallSeconds > 0 ? static_cast<double>(r.frames) / r.wallSeconds : 0.0;
    run["stopped"] = r.stopped;
    run["purchases"] = r.timeline.size();
    run["tutorial_ended_at"] =
        r.tutorialEndedAt ? nlohmann::ordered_json(*r.tutorialEndedAt) : nlohmann::ordered_json();
    SimSummary(world, player).Write(r.summary);
    nlohmann::ordered_json& saved = r.summary["saved_game"];
    saved["bought_share"] = r.boughtShare;
    saved["done"] = r.done;
    saved["data_folder"] = r.dataDir;
    saved["continued"] = r.heldGame;
    saved["saved"] = r.saved;
    if (r.stalled) {
        r.summary["stalled"] = {{"since", ledger.LastPurchaseAt()}, {"left", LeftJson(r.left)}};
    }
    if (!r.saved) {
        r.error = "the game could not be saved in " + r.dataDir + " (the log says why)";
    } else if (!recorded) {
        r.error = recordError;
        r.status = 1;
    }
    return r;
}

std::string Clock(double seconds) {
    // Has to come before the rounding, which has no defined result for NaN.
    if (std::isnan(seconds)) return "-";
    char buf[32];
    // Rounded before it is split, so the carry reaches the minutes and hours: 3599.6 gives
    // 1:00:00, not 0:59:60.
    const long long t = static_cast<long long>(std::llround(seconds));
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", t / 3600, t / 60 % 60, t % 60);
    return buf;
}

// Keys keep the order in which they are added: the seed, the summary's groups, then the share and
// the timeline.
nlohmann::ordered_json SummaryJson(const GameResult& r, std::uint64_t seed) {
    nlohmann::ordered_json out;
    out["seed"] = seed;
    for (auto& [key, value] : r.summary.items()) out[key] = value;
    out["bought_share"] = r.boughtShare;
    out["timeline"] = TimelineJson(r.timeline);
    return out;
}

void PrintTable(const GameResult& r, std::ostream& out) {
    out << "simulated " << Clock(r.simulatedSeconds) << " (" << r.frames << " frames) in " << r.wallSeconds
              << " s wall time, stopped at " << r.stopped << "\n";
    out << "data folder: " << r.dataDir << (r.heldGame ? " (continued the saved game)" : " (a new game)")
              << "\n\n";
    char buf[256];
    std::snprintf(buf, sizeof buf, "%10s  %-40s %-12s %10s\n", "time", "purchase", "kind", "price");
    out << buf;
    for (const auto& b : r.timeline) {
        const std::string price = b.video ? "video" : "$" + std::to_string(b.price);
        std::snprintf(buf, sizeof buf, "%10s  %-40s %-12s %10s\n", Clock(b.time).c_str(), b.what.c_str(),
                      std::string(PurchaseLedger::KindName(b.kind)).c_str(), price.c_str());
        out << buf;
    }
    if (r.timeline.empty()) out << "  (nothing bought in this run)\n";
    if (!r.tutorialEndedAt)
        out << "the tutorial has not ended\n";
    else if (*r.tutorialEndedAt == 0)
        out << "the tutorial was over before this run\n";
    else
        out << "the tutorial ended at " << Clock(*r.tutorialEndedAt) << "\n";
    out << static_cast<int>(r.boughtShare * 100 + 0.5) << "% of everything bought"
              << (r.done ? ", nothing left\n" : ", " + std::to_string(r.left.size()) + " left\n");
    if (r.stalled) {
        // RunGame writes this entry exactly when it sets `stalled`, so the lookup finds it; the
        // two have to stay together.
        out << "stalled: no purchase since " << Clock(r.summary["stalled"]["since"].get<double>()) << "; left:\n";
        for (const auto& l : r.left) out << "  " << l.what << ": " << l.why << "\n";
    }
    // `r` is const, so a lookup cannot add a missing group. Both exist only in a result whose run
    // got past the loop, not in one returned early with an error.
    for (const char* group : {"run", "saved_game"}) {
        out << "\n" << group << ":\n";
        for (auto& [key, value] : r.summary[group].items()) out << "  " << key << ": " << value.dump() << "\n";
    }
}

nlohmann::ordered_json TimelineJson(const std::vector<PurchaseLedger::Bought>& timeline) {
    // Made an array at once, so that no purchases give [] rather than null.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& b : timeline) {
        nlohmann::ordered_json row;
        row["time"] = b.time;
        row["what"] = b.what;
        row["kind"] = PurchaseLedger::KindName(b.kind);
        // Readers must expect two types here: a number, or the text "video".
        row["price"] = b.video ? nlohmann::ordered_json("video") : nlohmann::ordered_json(b.price);
        rows.push_back(std::move(row));
    }
    return rows;
}

nlohmann::ordered_json LeftJson(const std::vector<PurchaseLedger::Open>& left) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& l : left) {
        nlohmann::ordered_json row;
        row["what"] = l.what;
        row["kind"] = PurchaseLedger::KindName(l.kind);
        row["why"] = l.why;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace orc::app
