#include "game_launch.hpp"

#include <filesystem>
#include <iostream>
#include <vector>

#include "platform/paths.hpp"
#include "scene/scene_builder.hpp"

namespace orc::app {

bool LockDataFolder(const std::string& dataDir, FileLock& lock, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        error = "cannot create the data folder " + dataDir + ": " + ec.message();
        return false;
    }
    std::string why;
    switch (lock.Take(dataDir + "/" + std::string(kDataFolderLock), why)) {
        case FileLock::Result::Locked: return true;
        case FileLock::Result::Busy:
            error = "the data folder " + dataDir +
                    " is in use by another orchardine program; let it end first, or choose another --data-dir";
            return false;
        case FileLock::Result::Failed: break;
    }
    error = "cannot lock the data folder: " + why;
    return false;
}

LaunchedGame LaunchGame(std::string_view command, const LaunchOptions& o, int& status) {
    LaunchedGame game;
    game.dataDir = o.dataDir.empty() ? DefaultDataFolder() : o.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(game.dataDir, ec);
    if (ec) {
        std::cerr << "orchardine " << command << ": cannot create the data folder " << game.dataDir << ": " << ec.message()
                  << "\n";
        status = 1;
        return game;
    }
    auto world = std::make_unique<World>(WorldOptions{.seed = o.seed, .dataFolder = game.dataDir});
    try {
        game.content = BuildWorld(*world, o.contentDir.empty() ? Content::DefaultDir() : o.contentDir);
    } catch (const ContentError& e) {
        std::cerr << "orchardine " << command << ": content error: " << e.what() << "\n";
        status = 2;
        return game;
    }
    // Handed over only once the content is built, so a content error returns a null world and the
    // half-built one is destroyed on the way out.
    game.world = std::move(world);
    status = 0;
    return game;
}

void KeepUntilExit(std::shared_ptr<Content> content) {
    static auto* kept = new std::vector<std::shared_ptr<Content>>;  // never freed, on purpose
    kept->push_back(std::move(content));
}

}  // namespace orc::app
