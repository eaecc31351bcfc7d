// `orchardine replay FILE`: plays a recorded game's inputs back to the same game, headless: the
// recorded data folder's files into an empty folder, the world built with the recorded seed from
// content that must hash as the recorded one, then the stick, the touch and the presses frame by
// frame. Without the bot: the recording is all the player there is.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "command_checks.hpp"
#include "commands.hpp"
#include "content/content.hpp"
#include "game_launch.hpp"
#include "input_recording.hpp"
#include "platform/log.hpp"
#include "run_game.hpp"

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

// Whether `dir` holds anything but its lock file.
bool HoldsAnything(const std::string& dir, std::error_code& ec) {
    namespace fs = std::filesystem;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() != kDataFolderLock) return true;
    return false;
}

// An empty folder holding the recorded files, locked for the replay: a replay never overwrites a
// game, nor plays in a folder another program plays in.
bool PrepareDataFolder(std::string& dir, const Recording& rec, FileLock& lock, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (dir.empty()) {
        std::string pattern = (fs::temp_directory_path(ec) / "orchardine-replay-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data())) {
            error = "cannot create a temporary data folder";
            return false;
        }
        dir = pattern;
    }
    if (!LockDataFolder(dir, lock, error)) return false;
    if (HoldsAnything(dir, ec) || ec) {
        // A folder refused is left as it was found.
        if (lock.MadeFile()) lock.ReleaseAndRemove();
        error = "the data folder " + dir +
                " is not empty; a replay starts from the recorded files in an empty folder: give an empty one, or "
                "leave out --data-dir for a new temporary one";
        return false;
    }
    for (const RecordedFile& f : rec.files) {
        // The lock is the running program's own, never a recorded file's.
        if (f.name == kDataFolderLock) continue;
        const std::string path = (fs::path(dir) / f.name).string();
        if (std::string e = WriteFileAtomically(path, f.bytes); !e.empty()) {
            error = e;
            return false;
        }
    }
    return true;
}

int RunReplay(const ReplayOptions& o) {
    SetLogLevel(o.logLevel);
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
                          " holds (hash " + contentHash + "): give the folder it was recorded with, --content DIR",
                      2);
    std::string dataDir = o.dataDir;
    FileLock folderLock;
    if (!PrepareDataFolder(dataDir, rec, folderLock, error)) return Refuse(error, 1);

    RunOptions game;
    game.seed = rec.seed;
    game.dataDir = dataDir;
    game.contentDir = contentDir;
    game.player = rec.player;
    game.network = rec.network;
    game.replay = &rec;
    game.folderLocked = true;
    const StopSignals stop;
    GameResult r = RunGame(game);
    if (r.status == 4) return Refuse(r.error, 4);
    if (r.status == 1 || r.status == 2) return Refuse(r.error, r.status);
    // The summary `orchardine sim` prints for the recorded game.
    if (o.json) {
        std::cout << SummaryJson(r, rec.seed).dump() << "\n";
        if (o.dataDir.empty()) std::cerr << "orchardine replay: the replayed game's files are in " << dataDir << "\n";
    } else {
        std::cout << "replayed " << o.file << "\n";
        PrintTable(r, std::cout);
    }
    if (r.status != 0) return StopSignals::ExitStatus(r.signal, Refuse(r.error, r.status));
    return StopSignals::ExitStatus(r.signal, 0);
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
