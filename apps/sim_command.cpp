// `orchardine sim`: the default game, headless, at a fixed 60 frames per simulated second.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "command_checks.hpp"
#include "commands.hpp"
#include "game_launch.hpp"
#include "network_choice.hpp"
#include "content/content.hpp"
#include "platform/log.hpp"
#include "platform/paths.hpp"
#include "scene/shipped_saves.hpp"
#include "platform/world.hpp"
#include "bot/bot.hpp"
#include "sim_summary.hpp"

namespace orc::app {
namespace {

struct SimOptions {
    double seconds = 300;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string contentDir;
    bool json = false;
    std::string logLevel = "warning";
    std::string start = "new";   // "full": every price paid and every staff member hired
    std::string player = "bot";  // "idle": nobody at the stick
    NetworkChoice network;
};

// The records of a game with everything bought and every staff member hired, the tutorial over,
// written into an empty data folder. Refuses a folder that holds a game: it is not overwritten.
bool WriteFullStart(const std::string& dataDir, const std::string& contentDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dataDir, ec)) {
        const std::string name = e.path().filename().string();
        if (name == "settings.json" || e.path().extension() == ".Tovra") {
            std::cerr << "orchardine sim: --start full needs a data folder without a game; " << dataDir << " holds " << name
                      << "\n";
            return false;
        }
    }
    try {
        ShippedSaves saves = ShippedSaves::Read(contentDir.empty() ? Content::DefaultDir() : contentDir);
        saves.BuyEverything();
        saves.HireEveryone();
        std::string error = saves.Write(dataDir);
        if (error.empty()) error = WriteTutorialDone(dataDir);
        if (!error.empty()) {
            std::cerr << "orchardine sim: cannot write the full start: " << error << "\n";
            return false;
        }
    } catch (const ContentError& e) {
        std::cerr << "orchardine sim: content error: " << e.what() << "\n";
        return false;
    }
    return true;
}

void DrawProgress(double done, double total, bool final) {
    constexpr int kWidth = 40;
    int filled = total > 0 ? static_cast<int>(kWidth * done / total) : kWidth;
    std::fprintf(stderr, "\r[%-*.*s] %5.1f / %.0f s", kWidth, filled, "########################################", done,
                 total);
    if (final) std::fputc('\n', stderr);
    std::fflush(stderr);
}

int RunSim(const SimOptions& o) {
    SetLogLevel(o.logLevel);
    auto wallStart = std::chrono::steady_clock::now();
    int status = 0;
    const std::string folder = o.dataDir.empty() ? DefaultDataFolder() : o.dataDir;
    if (o.start == "full") {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (!WriteFullStart(folder, o.contentDir)) return 1;
    }
    LaunchedGame game = LaunchGame("sim", {.seed = o.seed, .dataDir = folder, .contentDir = o.contentDir}, status);
    if (!game.world) return status;
    World& world = *game.world;
    InstallSimNetwork(world, o.network);
    const std::string& dataDir = game.dataDir;
    Bot bot(world);
    bot.SetIdle(o.player == "idle");
    SimSummary summary(world, bot);
    const bool progress = !o.json && ::isatty(STDERR_FILENO);
    const long long frames = static_cast<long long>(o.seconds * world.Options().framesPerSecond + 0.5);
    const long long progressEvery = world.Options().framesPerSecond * 5;
    for (long long f = 0; f < frames; ++f) {
        bot.Tick();
        world.Step();
        if (progress && f % progressEvery == 0) DrawProgress(world.time.unscaledTime, o.seconds, false);
    }
    // Leaving the game is an application pause: the areas write their save files.
    world.SetApplicationPause(true);
    const bool saved = !world.GetSaves().LastSaveFailed();
    if (progress) DrawProgress(world.time.unscaledTime, o.seconds, true);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    nlohmann::ordered_json out;
    out["seed"] = o.seed;
    out["simulated_seconds"] = world.time.unscaledTime;
    out["frames"] = world.time.frameCount;
    out["wall_seconds"] = wall;
    out["frames_per_wall_second"] = wall > 0 ? static_cast<double>(world.time.frameCount) / wall : 0.0;
    summary.Write(out);
    out["saved"] = saved;
    if (o.json) {
        std::cout << out.dump() << "\n";
    } else {
        std::cout << "simulated " << world.time.unscaledTime << " s in " << world.time.frameCount << " frames, "
                  << wall << " s wall time (" << static_cast<long long>(out["frames_per_wall_second"].get<double>())
                  << " frames per wall second)\n";
        for (auto& [key, value] : out.items()) {
            if (key == "seed" || key == "simulated_seconds" || key == "frames" || key == "wall_seconds" ||
                key == "frames_per_wall_second")
                continue;
            std::cout << "  " << key << ": " << value.dump() << "\n";
        }
        std::cout << "  data folder: " << dataDir << "\n";
    }
    if (!saved) {
        std::cerr << "orchardine sim: the game could not be saved in " << dataDir << " (the log says why)\n";
        return 3;
    }
    return 0;
}

}  // namespace

void AddSimCommand(CLI::App& app, int& status) {
    auto opts = std::make_shared<SimOptions>();
    auto* sim = app.add_subcommand("sim", "Run the default game headless at 60 frames per simulated second");
    // A simulated year at most: more is a typing slip, and its frame count would not fit.
    sim->add_option("--seconds", opts->seconds, "Simulated seconds to run")->check(FiniteNumber(0, 31536000));
    sim->add_option("--seed", opts->seed, "Seed of the world's random generator")->check(SeedNumber());
    sim->add_option("--data-dir", opts->dataDir, "Folder of the save files and settings (default: the user's data folder)")
        ->check(NonEmptyPath());
    sim->add_option("--content", opts->contentDir, "Content folder (default: the shipped content)")->check(NonEmptyPath());
    sim->add_flag("--json", opts->json, "Print the summary as one JSON object");
    sim->add_option("--start", opts->start, "new: the game in the data folder (a new one if empty); full: everything bought and every staff member hired, into an empty data folder")
        ->check(CLI::IsMember({"new", "full"}));
    sim->add_option("--player", opts->player, "bot: the built-in bot plays; idle: nobody touches the stick, the staff run the place")
        ->check(CLI::IsMember({"bot", "idle"}));
    sim->add_option("--log-level", opts->logLevel, "Lowest log level on standard error: info, warning, error, off")
        ->check(LogLevelName());
    AddSimNetworkOptions(*sim, opts->network);
    sim->callback([opts, &status] { status = RunSim(*opts); });
}

}  // namespace orc::app
