// `orchardine replay FILE`: plays a recorded game's inputs back to the same game, headless: the
// recorded data folder's files into an empty folder, the world built with the recorded seed from
// content that must hash as the recorded one, then the stick, the touch and the presses frame by
// frame. Without the bot: the recording is all the player there is.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "command_checks.hpp"
#include "commands.hpp"
#include "content/content.hpp"
#include "game_launch.hpp"
#include "input_recording.hpp"
#include "platform/joystick.hpp"
#include "platform/log.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "sim_summary.hpp"

namespace orc::app {
namespace {

struct ReplayOptions {
    std::string file;
    std::string dataDir;  // empty: a new temporary folder
    std::string contentDir;
    bool json = false;
    std::string logLevel = "warning";
};

int Refuse(const std::string& why, int status) {
    std::cerr << "orchardine replay: " << why << "\n";
    return status;
}

// An empty folder holding the recorded files: a replay never overwrites a game.
bool PrepareDataFolder(std::string& dir, const Recording& rec, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (dir.empty()) {
        std::string pattern = (fs::temp_directory_path(ec) / "orchardine-replay-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data())) {
            error = "cannot create a temporary data folder";
            return false;
        }
        dir = pattern;
    } else {
        fs::create_directories(dir, ec);
        if (ec) {
            error = "cannot create the data folder " + dir + ": " + ec.message();
            return false;
        }
        if (!fs::is_empty(dir, ec) || ec) {
            error =
                "the data folder " + dir + " is not empty; a replay starts from the recorded files in an empty folder";
            return false;
        }
    }
    for (const RecordedFile& f : rec.files) {
        const std::string path = (fs::path(dir) / f.name).string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
        out.close();
        if (out.fail()) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

int RunReplay(const ReplayOptions& o) {
    SetLogLevel(o.logLevel);
    const auto wallStart = std::chrono::steady_clock::now();
    Recording rec;
    std::string error;
    if (!ReadRecording(o.file, rec, error)) return Refuse(o.file + ": " + error, 2);
    const std::string contentDir = o.contentDir.empty() ? Content::DefaultDir() : o.contentDir;
    std::string contentHash;
    try {
        contentHash = Content::FolderHash(contentDir);
    } catch (const ContentError& e) {
        return Refuse(std::string("content error: ") + e.what(), 2);
    }
    if (contentHash != rec.contentHash)
        return Refuse(o.file + " was recorded with other content (hash " + rec.contentHash + ") than " + contentDir +
                          " holds (hash " + contentHash + ")",
                      2);
    std::string dataDir = o.dataDir;
    if (!PrepareDataFolder(dataDir, rec, error)) return Refuse(error, 1);

    int status = 0;
    LaunchedGame game = LaunchGame("replay", {.seed = rec.seed, .dataDir = dataDir, .contentDir = contentDir}, status);
    if (!game.world) return status;
    World& world = *game.world;
    Joystick* joystick = Joystick::Find(world);
    std::int64_t frame = 0;
    for (const Recording::Event& e : rec.events) {
        if (e.kind == Recording::Event::Kind::Press) {
            Button* button = FindWidget(world, rec.widgets[e.widget]);
            if (!button || !button->Press())
                return Refuse("the game went another way than recorded: at frame " + std::to_string(frame) +
                                  " the button " + rec.widgets[e.widget] +
                                  (button ? " cannot be pressed" : " is not there"),
                              4);
            continue;
        }
        if (!joystick && (e.axes.x != 0 || e.axes.y != 0))
            return Refuse("the recording pushes the stick at frame " + std::to_string(frame) + ", the game has none",
                          4);
        for (std::int64_t i = 0; i < e.frames; ++i, ++frame) {
            // Before every frame, as a player sets it: the game may have moved the stick itself.
            if (joystick) joystick->RestoreAxes(e.axes);
            world.pointer.held = e.touch;
            world.Step();
        }
    }
    // Leaving the game is an application pause: the areas write their save files.
    world.SetApplicationPause(true);
    const bool saved = !world.GetSaves().LastSaveFailed();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    // The keys and their order are the summary `orchardine sim` prints for the recorded game.
    nlohmann::ordered_json out;
    out["seed"] = rec.seed;
    out["simulated_seconds"] = world.time.unscaledTime;
    out["frames"] = world.time.frameCount;
    out["wall_seconds"] = wall;
    out["frames_per_wall_second"] = wall > 0 ? static_cast<double>(world.time.frameCount) / wall : 0.0;
    SimSummary(world, rec.playerStats).Write(out);
    out["saved"] = saved;
    if (o.json) {
        std::cout << out.dump() << "\n";
        if (o.dataDir.empty()) std::cerr << "orchardine replay: the replayed game's files are in " << dataDir << "\n";
    } else {
        std::cout << "replayed " << world.time.frameCount << " frames (" << world.time.unscaledTime << " s) of "
                  << o.file << " in " << wall << " s wall time\n";
        for (auto& [key, value] : out.items()) std::cout << "  " << key << ": " << value.dump() << "\n";
        std::cout << "  data folder: " << dataDir << "\n";
    }
    if (!saved) return Refuse("the game could not be saved in " + dataDir + " (the log says why)", 3);
    return 0;
}

}  // namespace

void AddReplayCommand(CLI::App& app, int& status) {
    auto opts = std::make_shared<ReplayOptions>();
    auto* replay = app.add_subcommand("replay", "Play a recorded game's inputs back to the same game, headless");
    replay->add_option("file", opts->file, "The recording (written by sim or play with --record)")
        ->required()
        ->check(NonEmptyPath());
    replay
        ->add_option("--data-dir", opts->dataDir,
                     "An empty folder for the game's files (default: a new temporary folder)")
        ->check(NonEmptyPath());
    replay
        ->add_option("--content", opts->contentDir,
                     "Content folder (default: the shipped content); must be the recorded one")
        ->check(NonEmptyPath());
    replay->add_flag("--json", opts->json, "Print the summary as one JSON object");
    replay->add_option("--log-level", opts->logLevel, "Lowest log level on standard error: info, warning, error, off")
        ->check(LogLevelName());
    replay->callback([opts, &status] { status = RunReplay(*opts); });
}

}  // namespace orc::app
