#pragma once
// The default game's world over a data folder, as `sim` and `play` start it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "content/content.hpp"
#include "platform/safe_file.hpp"
#include "platform/world.hpp"

namespace orc::app {

// The lock file of a data folder. One program at a time plays in a folder: the one that holds
// this file's lock, for as long as it runs; a second one refuses at once instead of writing over
// the first's saves. The file stays in the folder; the lock goes when its holder ends, however it
// ends, so a kill leaves none behind.
inline constexpr std::string_view kDataFolderLock = "orchardine.lock";

// Takes the lock of `dataDir` (the folder made where missing) for `lock`'s life. False, with one
// line in `error`, when another program holds it or it cannot be taken.
bool LockDataFolder(const std::string& dataDir, FileLock& lock, std::string& error);

struct LaunchOptions {
    std::uint64_t seed = 1;
    std::string dataDir;     // empty: the user's data folder
    std::string contentDir;  // empty: the shipped content
};

struct LaunchedGame {
    std::string dataDir;
    std::unique_ptr<World> world;
    std::shared_ptr<Content> content;
};

// Creates the data folder and builds the world from the content; the caller holds the folder's
// lock (LockDataFolder) until the world has ended. On failure it prints one line naming `command`
// and returns no world, with `status` 1 (data folder) or 2 (content error).
LaunchedGame LaunchGame(std::string_view command, const LaunchOptions& o, int& status);

// Keeps `content` alive until the program exits: for the program's last game, whose parsed
// content (tens of thousands of small blocks) would otherwise be freed just before the exit
// returns them all at once. Still reachable at exit, so a leak checker does not count it.
void KeepUntilExit(std::shared_ptr<Content> content);

}  // namespace orc::app
