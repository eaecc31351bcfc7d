// `orchardine play`, run as the program: in a window of SDL's off-screen driver, so no display is
// needed, and with no display at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <set>

#include "content/content.hpp"
#include "platform/game_object.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "play_view.hpp"
#include "scene/shipped_saves.hpp"
#include "support/run_command.hpp"
#include "support/stored_png.hpp"
#include "support/test_world.hpp"
#include "support/app_path.hpp"

using namespace orc::test;

namespace {

// Offline: the window's game never probes the real internet, which a test machine may not reach.
std::string Play(const std::string& environment, const std::string& args) {
    return environment + " " + ShellQuote(orc::test::AppPath()) + " play --offline " + args;
}

// The shipped game with every station bought, everyone hired and the tutorial done.
void WriteAllBought(const std::string& contentDir, const std::string& dataDir) {
    std::filesystem::create_directories(dataDir);
    orc::ShippedSaves saves = orc::ShippedSaves::Read(contentDir);
    saves.BuyEverything();
    saves.HireEveryone();
    ASSERT_EQ(saves.Write(dataDir), "");
    ASSERT_EQ(orc::WriteTutorialDone(dataDir), "");
}

struct Pixel {
    int r = 0, g = 0, b = 0;
};

Pixel At(const StoredPng& png, orc::Vec2 p) {
    const int x = std::clamp(static_cast<int>(p.x), 0, png.width - 1),
              y = std::clamp(static_cast<int>(p.y), 0, png.height - 1);
    const std::size_t at = (static_cast<std::size_t>(y) * png.width + x) * 3;
    return {png.rgb[at], png.rgb[at + 1], png.rgb[at + 2]};
}

// Distinct colours in the middle of the picture, away from the heads-up display.
std::size_t MiddleColours(const StoredPng& png) {
    std::set<std::uint32_t> colours;
    for (int y = png.height / 4; y < png.height * 3 / 4; ++y) {
        for (int x = png.width / 4; x < png.width * 3 / 4; ++x) {
            Pixel p = At(png, {static_cast<float>(x), static_cast<float>(y)});
            colours.insert(static_cast<std::uint32_t>(p.r) << 16 | p.g << 8 | p.b);
        }
    }
    return colours.size();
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

// The window lives in a module beside the program: without it `play` refuses in one line, before
// anything of the game is written.
TEST(PlayCommand, WithoutTheWindowModuleTellsSoInOneLine) {
    TempFolder folder("play-command");
    const std::string program = folder.File("orchardine"), data = folder.File("data");
    std::filesystem::copy_file(orc::test::AppPath(), program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    CommandResult r = RunCommand("SDL_VIDEODRIVER=offscreen " + ShellQuote(program) +
                                 " play --offline --frames 60 --data-dir " + ShellQuote(data));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("cannot load the window module"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(data));
}

// The headless commands never load the window, font or audio libraries.
TEST(PlayCommand, SimStartsWithoutTheWindowLibraries) {
    TempFolder folder("play-command");
    CommandResult r = RunCommand("LD_DEBUG=libs " + ShellQuote(orc::test::AppPath()) +
                                 " sim --offline --quiet --seconds 1 --data-dir " + ShellQuote(folder.File("data")));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.err.find("calling init"), std::string::npos) << "the loader said nothing of what it loaded";
    for (const char* library : {"libSDL2", "libfreetype", "libasound", "libpulse", "libX11"})
        EXPECT_EQ(r.err.find(library), std::string::npos) << library;
}

// A screenshot of each area of a game with everything bought: a busy picture, a different one
// for each area, with the heads-up display's buttons where the view says they are; the player's
// "Audio" setting is not written.
TEST(PlayCommand, AScreenshotOfEachAreaShowsItWithTheButtonsWhereTheViewPutsThem) {
    constexpr int kWidth = 640, kHeight = 400;
    const std::vector<std::string> areas = {"farm", "kitchen", "dining"};
    TempFolder folder("play-areas");
    TestWorld tw;
    tw.UseShippedContent();
    std::string runs;
    for (const std::string& area : areas) {
        const std::string data = folder.File(area);
        WriteAllBought(tw.ContentDir(), data);
        runs += Play("SDL_VIDEODRIVER=offscreen", "--frames 120 --width 640 --height 400 --area " + area +
                                                      " --data-dir " + ShellQuote(data) + " --screenshot " +
                                                      ShellQuote(folder.File(area + ".png"))) +
                " >/dev/null & ";
    }
    CommandResult r = RunCommand(runs + "wait %1 && wait %2 && wait %3");  // the three at once
    ASSERT_EQ(r.status, 0) << r.err;

    // The same game headless, at the same size and the same moment.
    WriteAllBought(tw.ContentDir(), tw.DataDir());
    orc::World& w = tw.Build();
    w.Step();
    w.RunFor(2);
    orc::app::PlayView view(w);
    view.Follow(0, kWidth, kHeight);
    const orc::app::ViewFrame& frame = view.Build();
    std::vector<const orc::app::ViewWidget*> buttons;
    for (const char* name : {"UI/MainCanvas/MapBtn", "UI/MainCanvas/UpgradeBtn", "UI/MainCanvas/SupportBtn"}) {
        const orc::Button* button = w.Find(name)->GetComponent<orc::Button>();
        auto picture = std::find_if(frame.widgets.begin(), frame.widgets.end(), [&](const orc::app::ViewWidget& wd) {
            return wd.button == button && wd.image && wd.fill.a == 255;
        });
        ASSERT_NE(picture, frame.widgets.end()) << name;
        buttons.push_back(&*picture);
    }

    std::vector<StoredPng> shots;
    for (const std::string& area : areas) {
        SCOPED_TRACE(area);
        shots.push_back(ReadStoredPng(ReadBytes(folder.File(area + ".png"))));
        const StoredPng& png = shots.back();
        ASSERT_EQ(png.error, "");
        ASSERT_EQ(png.width, kWidth);
        ASSERT_EQ(png.height, kHeight);
        EXPECT_GE(MiddleColours(png), 40u) << "stations, items, people and their names";
        for (const orc::app::ViewWidget* b : buttons) {
            // Inside the button, clear of its label: near its left edge, half way up.
            orc::Vec2 left = (b->p[0] + b->p[3]) * 0.5f, right = (b->p[1] + b->p[2]) * 0.5f;
            // The software renderer's triangles round colours a few steps off.
            Pixel p = At(png, left + (right - left) * 0.06f);
            EXPECT_NEAR(p.r, b->fill.r, 16);
            EXPECT_NEAR(p.g, b->fill.g, 16);
            EXPECT_NEAR(p.b, b->fill.b, 16);
        }
        const std::string settings(std::filesystem::path(folder.File(area)) / "settings.json");
        const std::vector<std::uint8_t> bytes = ReadBytes(settings);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("\"Audio\""), std::string::npos);
    }
    for (std::size_t i = 0; i < shots.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            std::size_t differ = 0;
            for (std::size_t at = 0; at < shots[i].rgb.size(); at += 3)
                differ += shots[i].rgb[at] != shots[j].rgb[at] || shots[i].rgb[at + 1] != shots[j].rgb[at + 1];
            EXPECT_GT(differ, shots[i].rgb.size() / 3 / 5) << areas[i] << " and " << areas[j] << " look alike";
        }
    }
}

// However the game ends, --screenshot keeps its last picture: at --seconds as at --frames. With
// --fast the frames run as fast as they can; --start full gives the bought-out restaurant, where
// --until done stops at once, and is refused on a folder that holds a game.
TEST(PlayCommand, FastGamesEndAtTheirSecondsOrWhenAllIsBoughtWithTheirLastPicture) {
    struct Case {
        std::string args, says;
        bool shot;
        int status = 0;
    };
    TempFolder folder("play-fast");
    const std::string held = folder.File("held");
    WriteAllBought(orc::Content::DefaultDir(), held);
    const Case cases[] = {
        {"--bot --seconds 30", "simulated 0:00:30 (1800 frames)", true},
        {"--seconds 2", "stopped at time", true},
        {"--bot --start full --until done", "stopped at done; 0 bought, 100% of everything", true},
        {"--start full --data-dir " + ShellQuote(held), "--start full needs a data folder without a game", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        TempFolder run("play-fast-run");
        const std::string shot = run.File("end.png");
        const std::string data = c.args.find("--data-dir") == std::string::npos
                                     ? " --data-dir " + ShellQuote(run.File("data"))
                                     : std::string();
        CommandResult r = RunCommand(Play("SDL_VIDEODRIVER=offscreen", "--fast --width 400 --height 300 " + c.args +
                                                                         data + " --screenshot " + ShellQuote(shot)));
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
        EXPECT_EQ(std::filesystem::exists(shot), c.shot);
        if (!c.shot) continue;
        const StoredPng png = ReadStoredPng(ReadBytes(shot));
        EXPECT_EQ(png.error, "");
        EXPECT_EQ(png.width, 400);
        EXPECT_EQ(png.height, 300);
    }
}
