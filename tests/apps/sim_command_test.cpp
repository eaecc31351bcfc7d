// `orchardine sim`, run as the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <nlohmann/json.hpp>

#include "support/run_command.hpp"
#include <build_paths.hpp>  // generated: where this checkout lives
#include "support/app_path.hpp"

using namespace orc::test;

namespace {
CommandResult Sim(const std::string& args) { return RunCommand(ShellQuote(orc::test::AppPath()) + " sim --json " + args); }
}  // namespace

// A game that could not be saved says so in the summary and the exit status, and logs each
// reason once rather than at every attempt.
TEST(SimCommand, AGameThatCannotBeSavedSaysSoAndFails) {
    TempFolder data("sim");
    CommandResult ok = Sim("--seconds 20 --data-dir " + ShellQuote(data.Path().string()));
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_TRUE(nlohmann::json::parse(ok.out).at("saved_game").at("saved").get<bool>());

    // A folder in which none of the save's temporary files can be made: a folder stands at each name.
    TempFolder blocked("sim-blocked");
    for (const char* name : {"FarmData.Tovra.tmp", "KitchenData.Tovra.tmp", "DiningData.Tovra.tmp", "settings.json.tmp"})
        std::filesystem::create_directory(blocked.File(name));
    const std::string dir = blocked.Path().string();
    CommandResult bad = Sim("--seconds 20 --data-dir " + ShellQuote(dir));
    EXPECT_EQ(bad.status, 3);
    EXPECT_FALSE(nlohmann::json::parse(bad.out).at("saved_game").at("saved").get<bool>());
    EXPECT_NE(bad.err.find("orchardine sim: the game could not be saved in " + dir), std::string::npos) << bad.err;
    std::size_t lines = 0, pos = 0;
    while ((pos = bad.err.find("save failed=> cannot create " + dir + "/KitchenData.Tovra.tmp", pos)) != std::string::npos)
        ++lines, ++pos;
    EXPECT_EQ(lines, 1u) << bad.err;

    // A folder in which no file can be made at all is refused before the game starts: nothing
    // played there could be kept.
    CommandResult none = Sim("--seconds 20 --data-dir /proc/self/fdinfo");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("orchardine sim: cannot lock the data folder"), std::string::npos) << none.err;
}

// A value the game cannot run with is refused with one line naming the option and what it
// expects, before any game starts; a long number is not echoed whole.
TEST(SimCommand, BadArgumentsAreRefusedWithOneLineEach) {
    struct Case {
        std::string args, mentions;
    };
    const Case cases[] = {
        {"sim --seconds nan", "--seconds: expected a number from 0 to 31536000, got 'nan'"},
        {"sim --seconds 1e308", "--seconds: expected a number from 0 to 31536000"},
        {"sim --seconds 1" + std::string(300, '0'), "got '100000000000000000000000...'"},
        {"sim --seed -1", "--seed: expected a whole number"},
        {"sim --log-level loud", "--log-level: expected info, warning, error or off, got 'loud'"},
        {"sim --data-dir ''", "--data-dir: expected a path, got nothing"},
        {"bogus", "unknown subcommand 'bogus' (expected sim, play, save, replay, compare, report"},
        {"play --frames nan", "--frames: expected a number from 0 to"},
        {"play --seed -1", "--seed: expected a whole number"},
        {"play --log-level loud", "--log-level: expected info, warning, error or off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CommandResult r = RunCommand(ShellQuote(orc::test::AppPath()) + " " + c.args);
        EXPECT_EQ(r.status, 64) << "a wrong command line";
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("orchardine: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    }
}

// A full start: everything bought and every staff member hired; with nobody at the stick the
// staff serve, collect and earn alone. A folder that holds a game is not overwritten.
TEST(SimCommand, AFullStartWithAnIdlePlayerIsRunByTheStaffAndNeverOverwritesAGame) {
    TempFolder data("sim-full");
    const std::string dir = ShellQuote(data.Path().string());
    CommandResult r = Sim("--start full --player idle --seconds 240 --data-dir " + dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json all = nlohmann::json::parse(r.out);
    const nlohmann::json& s = all.at("run");
    EXPECT_EQ(s.at("player_distance_m").get<double>(), 0.0);
    EXPECT_GT(s.at("orders_served_by_waiters").get<int>(), 0);
    EXPECT_GT(s.at("customers_seated_at_bar").get<int>(), 0);
    const double dropped = s.at("supervisor_cash").get<double>();
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(s.at("cash_collected").get<double>(), 0.0) << "the player collected nothing";
    EXPECT_NEAR(all.at("saved_game").at("wallet").get<int>(), dropped, 1.0) << "the wallet is what the supervisor dropped";

    CommandResult again = Sim("--start full --seconds 1 --data-dir " + dir);
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("--start full needs a data folder without a game"), std::string::npos) << again.err;
}

// Everything bought at the start: --until done stops before the first frame, with nothing bought
// in the run and the whole share bought in the saved game.
TEST(SimCommand, UntilDoneOnAFullStartStopsAtOnce) {
    TempFolder data("sim-done");
    CommandResult r = Sim("--start full --until done --data-dir " + ShellQuote(data.Path().string()));
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json s = nlohmann::json::parse(r.out);
    EXPECT_EQ(s.at("run").at("frames").get<int>(), 0);
    EXPECT_EQ(s.at("run").at("stopped").get<std::string>(), "done");
    EXPECT_TRUE(s.at("timeline").empty());
    EXPECT_EQ(s.at("bought_share").get<double>(), 1.0);
    EXPECT_TRUE(s.at("saved_game").at("done").get<bool>());
}

// The progress line shows on a terminal's standard error (a pseudo-terminal through script(1))
// and nowhere else: not when standard error is a file, not with --quiet.
TEST(SimCommand, TheProgressLineShowsOnlyOnATerminal) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is not installed";
    TempFolder data("sim-progress");
    const std::string sim = ShellQuote(orc::test::AppPath()) + " sim --seconds 60 --data-dir " + ShellQuote(data.Path().string());
    struct Case {
        std::string command;
        bool shown;
    } cases[] = {
        {"script -qefc " + ShellQuote(sim + " >/dev/null") + " /dev/null", true},
        {"script -qefc " + ShellQuote(sim + " --quiet >/dev/null") + " /dev/null", false},
        {sim, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CommandResult r = RunCommand(c.command);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string all = r.out + r.err;
        EXPECT_EQ(all.find("% bought") != std::string::npos, c.shown) << all;
        EXPECT_EQ(all.find('\r') != std::string::npos, c.shown);
    }
}

// --new keeps the folder's game aside under a new name, never deletes it, and starts a new game.
TEST(SimCommand, NewKeepsTheOldGameAsideAndStartsOver) {
    TempFolder root("sim-new");
    const std::string dir = (root.Path() / "game").string();
    CommandResult first = Sim("--seconds 30 --data-dir " + ShellQuote(dir));
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_FALSE(nlohmann::json::parse(first.out).at("saved_game").at("continued").get<bool>());
    EXPECT_GT(nlohmann::json::parse(first.out).at("bought_share").get<double>(), 0.0);
    CommandResult again = Sim("--seconds 1 --data-dir " + ShellQuote(dir));
    EXPECT_TRUE(nlohmann::json::parse(again.out).at("saved_game").at("continued").get<bool>());

    CommandResult fresh = Sim("--new --seconds 1 --data-dir " + ShellQuote(dir));
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    const nlohmann::json s = nlohmann::json::parse(fresh.out);
    EXPECT_FALSE(s.at("saved_game").at("continued").get<bool>());
    EXPECT_EQ(s.at("bought_share").get<double>(), 0.0) << "a new game";
    const auto names = root.Names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "game");
    EXPECT_EQ(names[1].rfind("game.old-", 0), 0u) << names[1];
    EXPECT_TRUE(std::filesystem::exists(root.Path() / names[1] / "settings.json"));
    EXPECT_NE(fresh.err.find("kept as " + (root.Path() / names[1]).string()), std::string::npos) << fresh.err;
}

// The game's log lines on standard error begin with the simulated time of their frame.
TEST(SimCommand, LogLinesCarryTheSimulatedTime) {
    TempFolder data("sim-log");
    CommandResult r = Sim("--seconds 5 --log-level info --data-dir " + ShellQuote(data.Path().string()));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::regex timed(R"(\[(info|warning|error)\] \[t=[0-9]+\.[0-9]s\] \S.*)");
    std::istringstream lines(r.err);
    int timedLines = 0;
    for (std::string line; std::getline(lines, line);) timedLines += std::regex_match(line, timed) ? 1 : 0;
    EXPECT_GT(timedLines, 0) << r.err;
}

// Nobody at the stick of a new game buys nothing: after 30 simulated minutes without a purchase
// --until done stops, and the summary lists everything left, each with why.
TEST(SimCommand, UntilDoneStopsAStalledGameAndSaysWhatIsLeftAndWhy) {
    TempFolder data("sim-stall");
    CommandResult r = Sim("--until done --player idle --seconds 3600 --data-dir " + ShellQuote(data.Path().string()));
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json s = nlohmann::json::parse(r.out);
    EXPECT_EQ(s.at("run").at("stopped").get<std::string>(), "stalled");
    EXPECT_DOUBLE_EQ(s.at("run").at("simulated_seconds").get<double>(), 1800.0);
    const nlohmann::json& left = s.at("stalled").at("left");
    EXPECT_GT(left.size(), 20u);
    for (const auto& l : left) EXPECT_FALSE(l.at("why").get<std::string>().empty()) << l.dump();
    EXPECT_NE(r.out.find("locked behind the tutorial"), std::string::npos);
}

// Content the game cannot be built from ends the program with status 2 and one line naming the
// file and the place in it, as every content error does: a number no double holds (once an
// uncaught exception), a scene file listed twice, a floor that gives no navigation mesh.
TEST(SimCommand, ContentThatBuildsNoGameEndsWithAContentError) {
    struct Case {
        std::string file, from, to, mentions;
    };
    const Case cases[] = {
        {"dining_data.json", R"("unlockPrice": 150)", R"("unlockPrice": )" + std::string(5000, '9'),
         "dining_data.json: at /diningData/tablesUnlockPrice/1/unlockPrice: expected a number within the range of a double"},
        {"game.json", R"("scene/diagnostics.json")", R"("scene/diagnostics.json", "scene/map.json")",
         "game.json: at /scene/14: expected each content file listed once"},
        {"scene/map.json", R"("cellSize": 0.25)", R"("cellSize": 10)",
         "map.json: at /objects/1/components/0: expected floors, obstacles and cell sizes that give a navigation mesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder root("sim-content");
        const std::filesystem::path content = root.Path() / "content";
        std::filesystem::copy(ORCHARDINE_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        std::string text = ReadText((content / c.file).string());
        ASSERT_NE(text.find(c.from), std::string::npos);
        WriteBytes((content / c.file).string(), text.replace(text.find(c.from), c.from.size(), c.to));
        CommandResult r = Sim("--seconds 5 --content " + ShellQuote(content.string()) + " --data-dir " +
                              ShellQuote((root.Path() / "data").string()));
        EXPECT_EQ(r.status, 2) << r.err.substr(0, 600);
        EXPECT_NE(r.err.find("orchardine sim: content error: "), std::string::npos) << r.err.substr(0, 600);
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err.substr(0, 600);
        EXPECT_LT(r.err.size(), 2000u);
    }
}
