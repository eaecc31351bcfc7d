// `orchardine play`, run as the program: in a window of SDL's off-screen driver, so no display is
// needed, and with no display at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <set>

#include "support/run_command.hpp"
#include "support/stored_png.hpp"

using namespace orc::test;

namespace {

std::string Play(const std::string& environment, const std::string& args) {
    return environment + " " + ShellQuote(ORCHARDINE_APP_PATH) + " play " + args;
}

}  // namespace

// Five seconds of the bot's play: the game is left as a person leaves it, so the three area
// files are in the data folder, and the last frame drawn is a picture of the game, not a blank.
TEST(PlayCommand, BotPlaysInAnOffscreenWindowAndLeavesTheSaves) {
    TempFolder folder("play-command");
    std::string data = folder.File("data"), shot = folder.File("last.png");
    CommandResult r = RunCommand(Play("SDL_VIDEODRIVER=offscreen", "--bot --frames 300 --width 640 --height 400" +
                                                                     (" --data-dir " + ShellQuote(data)) +
                                                                     " --screenshot " + ShellQuote(shot)));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"FarmData.Tovra", "KitchenData.Tovra", "DiningData.Tovra"}) {
        EXPECT_TRUE(std::filesystem::exists(data + "/" + name)) << name;
        EXPECT_GT(std::filesystem::file_size(data + "/" + name), 0u) << name;
    }

    const StoredPng png = ReadStoredPng(ReadBytes(shot));
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 400);
    std::set<std::uint32_t> colours;
    for (std::size_t at = 0; at + 3 <= png.rgb.size() && colours.size() < 16; at += 3)
        colours.insert(static_cast<std::uint32_t>(png.rgb[at]) << 16 | png.rgb[at + 1] << 8 | png.rgb[at + 2]);
    EXPECT_GE(colours.size(), 16u) << "floor, walls, zones, player and the heads-up display";
}

// No display: one line on standard error, exit status 1, and nothing of the game written.
TEST(PlayCommand, WithoutADisplayTellsSoInOneLine) {
    if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "a graphics device could give a display without X";
    TempFolder folder("play-command");
    std::string data = folder.File("data");
    CommandResult r = RunCommand(Play("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=",
                                      "--frames 60 --data-dir " + ShellQuote(data)));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(data));
}
