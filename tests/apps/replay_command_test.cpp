// `orchardine sim --record` and `orchardine replay`, run as the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "content/content.hpp"
#include "input_recording.hpp"
#include "platform/engine.hpp"
#include "support/run_command.hpp"
#include <build_paths.hpp>  // generated: where this checkout lives

using namespace orc::test;

namespace {

const std::string kApp = ShellQuote(ORCHARDINE_APP_PATH);

// The summary without the keys that measure the machine rather than the game, and the paths,
// which name the data folder.
nlohmann::json GameSummary(const std::string& out) {
    nlohmann::json s = nlohmann::json::parse(out);
    s["run"].erase("wall_seconds");
    s["run"].erase("frames_per_wall_second");
    s["saved_game"].erase("event_files");
    s["saved_game"].erase("data_folder");
    // The replay continues the recorded files; the recorded run may have begun on an empty folder.
    s["saved_game"].erase("continued");
    return s;
}

// The save files of a data folder: its regular files. The analytics folder beside them holds
// events stamped with the wall clock and the launch's session, which no replay repeats.
std::vector<std::string> SaveFileNames(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const std::string& name : folder.Names())
        if (std::filesystem::is_regular_file(folder.File(name))) names.push_back(name);
    return names;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

}  // namespace

// A bot's game recorded in sim and replayed headless, without the bot, is the same game: the same
// summary and the same save files, byte for byte. Once from an empty data folder, once from a
// folder holding a game (the starting files travel in the recording), with the panel presses of
// a bought-out restaurant.
TEST(ReplayCommand, ARecordedGameReplaysToTheSameSummaryAndSaveFiles) {
    struct Case {
        std::string simArgs;
        bool presses;  // the bot presses buttons in this game
    };
    const Case cases[] = {
        {"--seconds 60 --seed 3", false},
        {"--seconds 180 --start full", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.simArgs);
        TempFolder played("rec-played"), replayed("rec-replayed"), files("rec-file");
        const std::string recording = files.File("game.rec");
        CommandResult sim = RunCommand(kApp + " sim --json --log-level off " + c.simArgs + " --data-dir " +
                                       ShellQuote(played.Path().string()) + " --record " + ShellQuote(recording));
        ASSERT_EQ(sim.status, 0) << sim.err;
        EXPECT_EQ(ReadText(recording).find("[\"press\",") != std::string::npos, c.presses);

        CommandResult replay = RunCommand(kApp + " replay --json --log-level off " + ShellQuote(recording) +
                                          " --data-dir " + ShellQuote(replayed.Path().string()));
        ASSERT_EQ(replay.status, 0) << replay.err;
        EXPECT_EQ(GameSummary(replay.out), GameSummary(sim.out));
        ASSERT_EQ(SaveFileNames(replayed), SaveFileNames(played));
        ASSERT_FALSE(SaveFileNames(played).empty());
        // A last good copy (".bak") holds whichever save the writer thread wrote before the last
        // one: saves handed over while it was busy are merged, so which one that was is the disk's
        // pace, not the game's. Its presence is compared above.
        for (const std::string& name : SaveFileNames(played)) {
            if (name.ends_with(".bak")) continue;
            EXPECT_EQ(ReadText(replayed.File(name)), ReadText(played.File(name))) << name;
        }
    }
}

// A recording that would not give the recorded game is refused before anything is played or
// written, with a line saying why and where; a game that goes another way than recorded stops
// where it does.
TEST(ReplayCommand, RefusesOtherContentACutShortOrCorruptRecordingAndAnUnknownVersion) {
    TempFolder work("rec-refusals");
    const std::string good = work.File("good.rec");
    CommandResult sim = RunCommand(kApp + " sim --json --log-level off --seconds 2 --data-dir " +
                                   ShellQuote(work.File("played")) + " --record " + ShellQuote(good));
    ASSERT_EQ(sim.status, 0) << sim.err;
    const std::string text = ReadText(good);
    const std::size_t endLine = text.rfind("[\"end\"");
    ASSERT_NE(endLine, std::string::npos);
    const std::size_t thirdLine = text.find('\n', text.find('\n') + 1) + 1;
    const std::string endLineNumber = std::to_string(std::count(text.begin(), text.begin() + endLine, '\n') + 1);

    // The shipped content with one byte more in one file.
    const std::string otherContent = work.File("content");
    std::filesystem::copy(orc::Content::DefaultDir(), otherContent, std::filesystem::copy_options::recursive);
    WriteBytes(otherContent + "/game.json", ReadText(otherContent + "/game.json") + " ");

    struct Case {
        std::string name, recording, args, says;
        int status;
        bool played = false;  // refused only once the game ran
    };
    const Case cases[] = {
        {"other content", text, "--content " + ShellQuote(otherContent), "was recorded with other content", 2},
        {"no end line", text.substr(0, endLine), "", "cut short at frame 120: the end line is missing", 2},
        {"cut mid-line", text.substr(0, endLine + 4), "",
         "line " + endLineNumber + ", frame 120: the last line is cut short", 2},
        {"garbage", text.substr(0, thirdLine) + "[\"stick\",0,0\n" + text.substr(thirdLine), "",
         "line 3, frame 1: not valid JSON", 2},
        {"a push off the stick", text.substr(0, thirdLine) + "[\"stick\",3,0,1,1]\n" + text.substr(thirdLine), "",
         "line 3, frame 1: the stick's push lies outside the stick", 2},
        {"frames miscounted", Replace(text, "[\"end\",120,", "[\"end\",119,"), "",
         "counts 119 frames, the recording holds 120", 2},
        {"newer version", Replace(text, "{\"orchardine_recording\":1,", "{\"orchardine_recording\":2,"), "",
         "recording format version 2; this program reads version 1", 2},
        {"a data file outside the folder",
         Replace(Replace(text, "\"files\":0}", "\"files\":1}"), "\n", "\n[\"file\",\"../escaped\",\"AAAA\"]\n"), "",
         "line 2, frame 0: a data file's name is not a plain file name", 2},
        {"a press of a button the game lacks",
         text.substr(0, thirdLine) + "[\"press\",[\"UI\",\"NoSuchBtn\"]]\n" + text.substr(thirdLine), "",
         "the game went another way than recorded: at frame 1 the button [\"UI\",\"NoSuchBtn\"] is not there", 4, true},
        {"a folder holding a game", text, "--data-dir " + ShellQuote(work.File("played")), "is not empty", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = work.File("case.rec");
        WriteBytes(file, c.recording);
        TempFolder data("rec-refused");
        const std::string args = c.args.find("--data-dir") == std::string::npos
                                     ? c.args + " --data-dir " + ShellQuote(data.Path().string())
                                     : c.args;
        CommandResult r = RunCommand(kApp + " replay --json " + ShellQuote(file) + " " + args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("orchardine replay: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(data.Names().empty(), !c.played);
        EXPECT_FALSE(std::filesystem::exists(work.Path().parent_path() / "escaped"));
    }
}

// A press is kept by the pressed object's place in the tree, told apart from same-named siblings.
TEST(ReplayCommand, AButtonIsFoundAgainByItsPlaceAmongSameNamedObjects) {
    orc::World w;
    orc::GameObject* canvas = w.CreateObject("Canvas");
    w.CreateObject("Canvas");  // a second root of that name
    orc::GameObject* rows[3];
    for (orc::GameObject*& row : rows) row = w.CreateObject("Row", canvas);
    auto* buy = w.CreateObject("Buy", rows[2])->AddComponent<orc::Button>();
    w.CreateObject("Buy", rows[1])->AddComponent<orc::Button>();
    const std::string path = orc::app::WidgetPath(*buy);
    EXPECT_EQ(path, R"(["Canvas",["Row",2],"Buy"])");
    EXPECT_EQ(orc::app::FindWidget(w, path), buy);
    EXPECT_EQ(orc::app::FindWidget(w, R"(["Canvas",["Row",3],"Buy"])"), nullptr);
    EXPECT_EQ(orc::app::FindWidget(w, R"([["Canvas",1],"Row","Buy"])"), nullptr);
}
