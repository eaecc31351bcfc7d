// `orchardine sim`: the default game, headless, at a fixed 60 frames per simulated second; with
// --games, balance runs of many fresh games.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "balance_runs.hpp"
#include "command_checks.hpp"
#include "commands.hpp"
#include "game_launch.hpp"
#include "game_plot.hpp"
#include "network_choice.hpp"
#include "platform/log.hpp"
#include "platform/paths.hpp"
#include "progress_line.hpp"
#include "run_game.hpp"

namespace orc::app {
namespace {

struct SimOptions {
    RunOptions game;
    bool secondsGiven = false;
    bool json = false;
    bool quiet = false;
    bool fresh = false;  // --new: the folder's game is set aside and a new one starts
    std::string until = "time";
    std::string plotFile;
    std::string csvFile;
    std::string logLevel = "warning";
    int games = 0;  // balance runs when above 0
    int threads = 1;
    std::string shard;  // "K/M"
};

// The longest a game runs with --until done and no --seconds: a simulated day.
constexpr double kDoneCap = 86400;

int RunSim(SimOptions o) {
    SetLogLevel(o.logLevel);
    const StopSignals stop;
    if (o.until == "done") {
        o.game.untilDone = true;
        if (!o.secondsGiven) o.game.seconds = kDoneCap;
    }
    if (o.games > 0) {
        // A balance game plays until everything is bought: a day at most unless told.
        if (!o.secondsGiven) o.game.seconds = kDoneCap;
        BalanceOptions b{.game = o.game, .games = o.games, .threads = o.threads, .json = o.json,
                         .csvFile = o.csvFile, .plotFile = o.plotFile};
        if (!o.shard.empty()) {
            ParseShard(o.shard, b.shard, b.shards);
            if (b.shards > o.games) {
                std::cerr << "orchardine sim: --shard " << o.shard << ": a run of " << o.games
                          << " games has at most " << o.games << " shards; use --shard K/" << o.games << " or fewer\n";
                return kUsageStatus;
            }
        }
        return RunBalance(b, std::cout);
    }
    const std::string folder = o.game.dataDir.empty() ? DefaultDataFolder() : o.game.dataDir;
    o.game.dataDir = folder;
    if (o.fresh && HoldsGame(folder)) {
        // Never from under a game playing there: the folder moves aside with its lock held.
        FileLock lock;
        std::string error;
        if (!LockDataFolder(folder, lock, error)) {
            std::cerr << "orchardine sim: --new: " << error << "\n";
            return 1;
        }
        const SetAside aside = SetGameAside(folder);
        if (!aside.error.empty()) {
            std::cerr << "orchardine sim: --new: " << aside.error << "\n";
            return 1;
        }
        std::cerr << "orchardine sim: the game in " << folder << " is kept as " << aside.movedTo << "\n";
    }
    const bool progress = ProgressWanted(o.quiet, STDERR_FILENO);
    o.game.lastOfProcess = true;
    GameResult r = RunGame(o.game, progress ? [](const RunProgress& p) { DrawProgress(p, false); }
                                            : std::function<void(const RunProgress&)>{});
    if (progress) EndStatusLine();
    if (r.status == 1 || r.status == 2) {
        if (!r.error.empty()) std::cerr << "orchardine sim: " << r.error << "\n";
        return r.status;
    }
    if (!o.plotFile.empty()) {
        if (const std::string error = WriteOutputFile(o.plotFile, PlotGame(r), "plot"); !error.empty()) {
            std::cerr << "orchardine sim: " << error << "\n";
            if (r.status == 0) r.status = kFileStatus;
        }
    }
    if (o.json)
        std::cout << SummaryJson(r, o.game.seed).dump() << "\n";
    else
        PrintTable(r, std::cout);
    if (r.status != 0 && !r.error.empty()) std::cerr << "orchardine sim: " << r.error << "\n";
    return StopSignals::ExitStatus(r.signal, r.status);
}

}  // namespace

void AddSimCommand(CLI::App& app, int& status) {
    auto opts = std::make_shared<SimOptions>();
    RunOptions& g = opts->game;
    auto* sim = app.add_subcommand("sim", "Run the default game headless at 60 frames per simulated second");
    // A simulated year at most: more is a typing slip, and its frame count would not fit.
    sim->add_option("--seconds", g.seconds, "Simulated seconds to run; with --until done or --games, a day unless given")
        ->check(FiniteNumber(0, 31536000))
        ->each([opts](const std::string&) { opts->secondsGiven = true; });
    sim->add_option("--until", opts->until,
                    "time: run --seconds; done: stop once nothing is left to buy (or at --seconds)")
        ->check(CLI::IsMember({"time", "done"}));
    sim->add_option("--seed", g.seed, "Seed of the world's random generator (the first game's with --games)")
        ->check(SeedNumber());
    sim->add_option("--data-dir", g.dataDir,
                    "Folder of the save files and settings (default: the user's data folder, whose game is continued)")
        ->check(NonEmptyPath());
    sim->add_flag("--new", opts->fresh,
                  "Start a new game: a game in the data folder is kept aside, renamed with the time");
    sim->add_option("--content", g.contentDir, "Content folder (default: the shipped content)")->check(NonEmptyPath());
    sim->add_flag("--json", opts->json, "Print the summary as one JSON object (with --games, one line per game)");
    sim->add_flag("--quiet", opts->quiet, "No progress line on the terminal");
    sim->add_option("--plot", opts->plotFile,
                    "Write money and customers over simulated time as an SVG image (with --games, the games' money "
                    "as a band)")
        ->check(NonEmptyPath());
    auto* csv = sim->add_option("--csv", opts->csvFile, "With --games: write the table as CSV, times in simulated seconds")
                    ->check(NonEmptyPath());
    sim->add_option("--start", g.start,
                    "new: the game in the data folder (a new one if empty); full: everything bought and every staff "
                    "member hired, into an empty data folder")
        ->check(CLI::IsMember({"new", "full"}));
    sim->add_option("--player", g.player,
                    "bot: the built-in bot plays; idle: nobody touches the stick, the staff run the place")
        ->check(CLI::IsMember({"bot", "idle"}));
    sim->add_option("--record", g.recordFile, "Write the game's inputs to this file, for orchardine replay")
        ->check(NonEmptyPath());
    auto* games = sim->add_option("--games", opts->games,
                                  "Balance runs: play this many fresh games in temporary folders, seeds from --seed "
                                  "on, each until everything is bought (a simulated day at most, or --seconds)")
                      ->check(CLI::Range(1, 100000))
                      ->default_str("");  // no balance run
    sim->add_option("--threads", opts->threads, "Games played at once with --games (one world per thread)")
        ->check(CLI::Range(1, 256));
    auto* shard = sim->add_option("--shard", opts->shard,
                                  "With --games: play only the K-th of M slices of the run's seeds (K/M), for a batch "
                                  "scheduler; orchardine report merges the slices' --json lines")
                      ->check(ShardText());
    csv->needs(games);
    shard->needs(games);
    sim->add_option("--log-level", opts->logLevel, "Lowest log level on standard error: info, warning, error, off")
        ->check(LogLevelName());
    // Balance runs play in temporary folders of their own.
    for (const char* single : {"--data-dir", "--new", "--record"}) games->excludes(sim->get_option(single));
    AddSimNetworkOptions(*sim, g.network);
    // Not given, no probe fails.
    if (CLI::Option* flaky = sim->get_option_no_throw("--flaky")) flaky->default_str("0");
    sim->callback([opts, &status] { status = RunSim(*opts); });
}

}  // namespace orc::app
