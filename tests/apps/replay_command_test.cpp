// `orchardine sim --record` and `orchardine replay`, run as the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "bot/purchase_ledger.hpp"
#include "content/content.hpp"
#include "game_launch.hpp"
#include "input_recording.hpp"
#include "platform/engine.hpp"
#include "recorded_network.hpp"
#include "services/internet_check.hpp"
#include "support/run_command.hpp"
#include "window_hand.hpp"
#include "support/app_path.hpp"

using namespace orc::test;

namespace {

const std::string kApp = ShellQuote(orc::test::AppPath());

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
// events stamped with the wall clock and the launch's session, which no replay repeats; the lock
// file is the program's, left by whichever command held the folder.
std::vector<std::string> SaveFileNames(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const std::string& name : folder.Names())
        if (name != "orchardine.lock" && std::filesystem::is_regular_file(folder.File(name))) names.push_back(name);
    return names;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The save files of two data folders are the same, byte for byte (but the last good copies, see
// below), and there are some.
void ExpectSameSaves(const TempFolder& played, const TempFolder& replayed) {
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

// The lines of a recording's text.
std::vector<std::string> RecordingLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::string RecordingText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// `orchardine replay` of a recording's text, from a file in `work`, into a new empty data folder;
// what the folder holds afterwards in `left`.
CommandResult ReplayText(const TempFolder& work, const std::string& recording, const std::string& args,
                         std::vector<std::string>* left = nullptr) {
    const std::string file = work.File("case.rec");
    WriteBytes(file, recording);
    TempFolder data("rec-case-data");
    CommandResult r =
        RunCommand(kApp + " replay " + args + " " + ShellQuote(file) + " --data-dir " + ShellQuote(data.Path().string()));
    if (left) *left = data.Names();
    return r;
}

// A window's game of the shipped content in an empty `dataDir`, its hand recorded into `file` as
// `play` records it: the test gives the polls and steps the frames.
struct RecordedWindowGame {
    RecordedWindowGame(const std::string& file, const std::string& dataDir, std::uint64_t seed,
                       orc::app::NetworkChoice::Kind network, int width, int height) {
        if (!recorder.Begin(file,
                            {.seed = seed,
                             .contentDir = orc::Content::DefaultDir(),
                             .dataDir = dataDir,
                             .player = "person",
                             .network = {.kind = network},
                             .window = true},
                            error))
            return;
        int status = 0;
        game = orc::app::LaunchGame("test", {.seed = seed, .dataDir = dataDir, .contentDir = ""}, status);
        if (!game.world) return;
        hand = std::make_unique<orc::app::WindowHand>(*game.world);
        hand->Resize(width, height);
        hand->Record(&recorder);
        ledger = std::make_unique<orc::PurchaseLedger>(*game.world);
        dataFolder = dataDir;
    }
    bool Ok() const { return hand != nullptr; }
    orc::World& world() { return *game.world; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            hand->Apply();
            game.world->Step();
            ledger->Observe();
        }
    }
    // Ends the game as leaving it does, then the recording with what the game came to.
    bool Finish() {
        game.world->SetApplicationPause(true);
        orc::app::GameOutcome outcome;
        return orc::app::OutcomeOf(*game.world, *ledger, dataFolder, outcome, error) &&
               recorder.Finish({}, outcome, error);
    }

    orc::app::InputRecorder recorder;
    orc::app::LaunchedGame game;
    std::unique_ptr<orc::app::WindowHand> hand;
    std::unique_ptr<orc::PurchaseLedger> ledger;  // what the game bought, for the recording's end
    std::string dataFolder;
    std::string error;
};

// A bot's game in the window, recorded: `play --bot` under SDL's off-screen driver, fast, without
// a network.
CommandResult RecordWindowGame(const std::string& dataDir, const std::string& recording, const std::string& args) {
    return RunCommand("SDL_VIDEODRIVER=offscreen " + kApp + " play --offline --bot --fast --log-level off " + args +
                      " --data-dir " + ShellQuote(dataDir) + " --record " + ShellQuote(recording));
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
        ExpectSameSaves(played, replayed);
    }
}

// A recording keeps what the game came to, so a replay that comes to anything else stops with exit
// status 4 and says what differs: whether the header's seed was changed, a starting file, or what
// the recording says the game came to (a purchase, the wallet, a saved file's hash).
TEST(ReplayCommand, ARecordingChangedAnywhereIsCaughtAsAnotherGame) {
    TempFolder work("rec-changed");
    const std::string played = work.File("played"), good = work.File("good.rec");
    // A game to go on with, so that the recording starts from files of its own.
    ASSERT_EQ(RunCommand(kApp + " sim --log-level off --seconds 6 --seed 3 --data-dir " + ShellQuote(played)).status, 0);
    CommandResult sim = RunCommand(kApp + " sim --json --log-level off --seconds 120 --seed 3 --data-dir " +
                                   ShellQuote(played) + " --record " + ShellQuote(good));
    ASSERT_EQ(sim.status, 0) << sim.err;
    std::vector<std::string> lines = RecordingLines(ReadText(good));
    ASSERT_FALSE(lines.empty());
    const std::size_t endAt = lines.size() - 1;
    const nlohmann::json end = nlohmann::json::parse(lines[endAt]);
    ASSERT_EQ(end.size(), 4u) << lines[endAt];
    const nlohmann::json& outcome = end[3];
    ASSERT_FALSE(outcome["purchases"].empty()) << lines[endAt];
    EXPECT_EQ(outcome["purchases"].size(), nlohmann::json::parse(sim.out)["run"]["purchases"]);
    EXPECT_TRUE(outcome["files"].contains("settings.json") && outcome["files"].contains("FarmData.Tovra")) << lines[endAt];

    auto changedEnd = [&](const std::function<void(nlohmann::json&)>& change) {
        std::vector<std::string> copy = lines;
        nlohmann::json e = end;
        change(e[3]);
        copy[endAt] = e.dump();
        return RecordingText(copy);
    };
    // The starting settings with more money in the wallet.
    std::vector<std::string> richer = lines;
    bool found = false;
    for (std::string& line : richer) {
        if (!line.starts_with("[\"file\",\"settings.json\",")) continue;
        nlohmann::json file = nlohmann::json::parse(line);
        std::string bytes;
        ASSERT_TRUE(orc::app::FromBase64(file[2].get<std::string>(), bytes));
        nlohmann::json settings = nlohmann::json::parse(bytes);
        settings["Currency_1"]["float"] = settings["Currency_1"]["float"].get<double>() + 500;
        file[2] = orc::app::ToBase64(settings.dump(1));
        line = file.dump();
        found = true;
    }
    ASSERT_TRUE(found) << "the recording holds the starting settings";

    struct Case {
        std::string name, recording, says;
    };
    const std::string text = RecordingText(lines);
    const Case cases[] = {
        {"another seed", Replace(text, "\"seed\":3,", "\"seed\":4,"), ""},
        {"a starting file changed", RecordingText(richer), ""},
        {"a purchase a frame later", changedEnd([](nlohmann::json& o) { o["purchases"][0][0] = o["purchases"][0][0].get<int>() + 1; }),
         "purchase 1 was "},
        {"a purchase more", changedEnd([](nlohmann::json& o) { o["purchases"].push_back({7000, "Table4"}); }),
         "the recorded game made "},
        {"another wallet", changedEnd([](nlohmann::json& o) { o["wallet"] = o["wallet"].get<int>() + 1; }),
         "the wallet ended at "},
        {"a saved file's hash changed",
         changedEnd([](nlohmann::json& o) { o["files"]["FarmData.Tovra"] = "0123456789abcdef"; }),
         "the saved FarmData.Tovra hashes "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult r = ReplayText(work, c.recording, "--json --log-level off");
        EXPECT_EQ(r.status, 4) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("orchardine replay: the game went another way than recorded: " + c.says), std::string::npos)
            << r.err;
    }
    // Unchanged, it is the same game.
    TempFolder data("rec-unchanged");
    CommandResult same = RunCommand(kApp + " replay --json --log-level off " + ShellQuote(good) + " --data-dir " +
                                    ShellQuote(data.Path().string()));
    EXPECT_EQ(same.status, 0) << same.err;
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
        {"other content", text, "--content " + ShellQuote(otherContent),
         "): give the folder it was recorded with, --content DIR", 2},
        {"no end line", text.substr(0, endLine), "", "cut short at frame 120: the end line is missing", 2},
        {"cut mid-line", text.substr(0, endLine + 4), "",
         "line " + endLineNumber + ", frame 120: the last line is cut short", 2},
        {"garbage", text.substr(0, thirdLine) + "[\"stick\",0,0\n" + text.substr(thirdLine), "",
         "line 3, frame 1: not valid JSON", 2},
        {"a push off the stick", text.substr(0, thirdLine) + "[\"stick\",3,0,1,1]\n" + text.substr(thirdLine), "",
         "line 3, frame 1: the stick's push lies outside the stick", 2},
        {"frames miscounted", Replace(text, "[\"end\",120,", "[\"end\",119,"), "",
         "counts 119 frames, the recording holds 120", 2},
        {"newer version", Replace(text, "{\"orchardine_recording\":1,", "{\"orchardine_recording\":3,"), "",
         "recording format version 3; this program reads versions 1 and 2", 2},
        {"a data file outside the folder",
         Replace(Replace(text, "\"files\":0}", "\"files\":1}"), "\n", "\n[\"file\",\"../escaped\",\"AAAA\"]\n"), "",
         "line 2, frame 0: a data file's name is not a plain file name", 2},
        {"a press of a button the game lacks",
         text.substr(0, thirdLine) + "[\"press\",[\"UI\",\"NoSuchBtn\"]]\n" + text.substr(thirdLine), "",
         "the game went another way than recorded: at frame 1 the button [\"UI\",\"NoSuchBtn\"] is not there", 4, true},
        {"a folder holding a game", text, "--data-dir " + ShellQuote(work.File("played")),
         "is not empty; a replay starts from the recorded files in an empty folder: give an empty one, or leave out "
         "--data-dir",
         1},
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

// The bot's game in the window, through the screen, recorded as the window received its hand and
// replayed headless: the replay builds the view again, its clicks press the same buttons, and the
// game ends the same, byte for byte. The recording says the game ran without a network, and holds
// pointer events and the buttons they pressed, no presses by name.
TEST(ReplayCommand, AWindowGameReplaysFromItsHandToTheSameGame) {
    TempFolder played("win-played"), replayed("win-replayed"), files("win-file");
    const std::string recording = files.File("game.rec");
    CommandResult play = RecordWindowGame(played.Path().string(), recording, "--seconds 2400 --width 900 --height 600");
    ASSERT_EQ(play.status, 0) << play.err;
    const std::string text = ReadText(recording);
    const nlohmann::json header = nlohmann::json::parse(text.substr(0, text.find('\n')));
    EXPECT_EQ(header["orchardine_recording"], 2);
    EXPECT_EQ(header["network"], "none");
    EXPECT_EQ(header["player"], "bot");
    EXPECT_NE(text.find("\n[\"size\",900,600]\n"), std::string::npos);
    EXPECT_NE(text.find("\n[\"hand\",\"press\","), std::string::npos);
    EXPECT_NE(text.find("\n[\"pressed\",[\"UI\""), std::string::npos) << "the tutorial's buttons, clicked";
    EXPECT_EQ(text.find("\n[\"press\","), std::string::npos);
    EXPECT_EQ(text.find("\n[\"stick\","), std::string::npos);

    CommandResult replay = RunCommand(kApp + " replay --json --log-level off " + ShellQuote(recording) +
                                      " --data-dir " + ShellQuote(replayed.Path().string()));
    ASSERT_EQ(replay.status, 0) << replay.err;
    const nlohmann::json summary = nlohmann::json::parse(replay.out);
    EXPECT_EQ(summary["run"]["frames"], 2400 * 60);
    EXPECT_GE(summary["run"]["purchases"].get<int>(), 10);
    ExpectSameSaves(played, replayed);
}

// A person's hand in the window, as polls reach the game: a touch held, the keys walking, a drag of
// the stick, a click on a button, the window turned upright halfway. Replayed, it is the same game,
// and a click that lands elsewhere than recorded stops the replay where it does.
TEST(ReplayCommand, APersonsHandReplaysToTheSameGameAndAMovedClickIsCaught) {
    TempFolder played("hand-played"), replayed("hand-replayed"), files("hand-file");
    const std::string recording = files.File("hand.rec");
    {
        RecordedWindowGame g(recording, played.Path().string(), 9, orc::app::NetworkChoice::Kind::None, 1000, 640);
        ASSERT_TRUE(g.Ok()) << g.error;
        using Kind = orc::app::PointerEvent::Kind;
        auto poll = [&](std::vector<orc::app::PointerEvent> pointer, orc::Vec2 keys = {}) {
            orc::app::WindowInput in;
            in.pointer = std::move(pointer);
            in.keyStick = keys;
            return g.hand->Take(in).size();
        };
        auto frames = [&](int n) { g.Frames(n); };
        frames(150);  // past the splash
        poll({{Kind::Press, {500, 450}}});
        frames(20);
        poll({{Kind::Release, {500, 450}}});
        frames(10);
        poll({}, {1, 0});
        frames(90);
        poll({}, {0, 1});
        frames(60);
        poll({}, {0, 0});
        poll({{Kind::Press, {480, 420}}, {Kind::Drag, {520, 380}}});
        frames(40);
        poll({{Kind::Drag, {420, 440}}});
        frames(40);
        poll({{Kind::Release, {420, 440}}});
        frames(5);
        const orc::Button* support = g.world().Find("UI/MainCanvas/SupportBtn")->GetComponent<orc::Button>();
        const std::optional<orc::Vec2> at = g.hand->Look().ClickPoint(support);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(poll({{Kind::Press, *at}, {Kind::Release, *at}}), 1u);
        frames(30);
        g.hand->Resize(640, 1000);
        frames(600);
        ASSERT_TRUE(g.Finish()) << g.error;
    }
    CommandResult replay = RunCommand(kApp + " replay --json --log-level off " + ShellQuote(recording) +
                                      " --data-dir " + ShellQuote(replayed.Path().string()));
    ASSERT_EQ(replay.status, 0) << replay.err;
    ExpectSameSaves(played, replayed);
    const std::string text = ReadText(recording);
    EXPECT_NE(text.find("\n[\"keys\",1,0]\n"), std::string::npos);
    EXPECT_NE(text.find("\n[\"size\",640,1000]\n"), std::string::npos);

    // The click on the support button moved to the wallet's panel, where it presses nothing.
    std::vector<std::string> lines = RecordingLines(text);
    auto pressed = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("[\"pressed\""); });
    ASSERT_NE(pressed, lines.end());
    *(pressed - 1) = "[\"hand\",\"press\",20,20,\"release\",20,20]";
    const std::string moved = files.File("moved.rec");
    WriteBytes(moved, RecordingText(lines));
    TempFolder again("hand-moved");
    CommandResult r = RunCommand(kApp + " replay --json --log-level off " + ShellQuote(moved) + " --data-dir " +
                                 ShellQuote(again.Path().string()));
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("the game went another way than recorded: at frame 415 the hand did not press "
                         "[\"UI\",\"MainCanvas\",\"SupportBtn\"], which the recording holds"),
              std::string::npos)
        << r.err;
}

// A window's recording that is not whole or not well formed is refused before anything is played,
// naming the line and the frame.
TEST(ReplayCommand, RefusesAWindowRecordingThatIsNotWellFormed) {
    TempFolder work("win-refusals");
    const std::string good = work.File("good.rec");
    CommandResult play = RecordWindowGame(work.File("played"), good, "--seconds 5");
    ASSERT_EQ(play.status, 0) << play.err;
    const std::vector<std::string> lines = RecordingLines(ReadText(good));
    ASSERT_GE(lines.size(), 4u);
    ASSERT_TRUE(lines[1].starts_with("[\"size\","));
    auto with = [&](std::size_t at, const std::string& line, bool replace) {
        std::vector<std::string> l = lines;
        if (replace) l[at] = line;
        else l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), line);
        return RecordingText(l);
    };
    struct Case {
        std::string name, recording, says;
    };
    const Case cases[] = {
        {"no size first", with(1, "[\"frames\",1]", true), "line 2, frame 0: expected the window's size first"},
        {"a tap", with(2, "[\"hand\",\"tap\",3,4]", false), "line 3, frame 0: a pointer event is not a press"},
        {"a pixel that is not one", with(2, "[\"hand\",\"press\",\"3\",4]", false),
         "line 3, frame 0: a pointer event's pixel is not a number"},
        {"a pressed button without a hand", with(2, "[\"pressed\",[\"UI\"]]", false),
         "line 3, frame 0: a pressed button without the hand that pressed it"},
        {"keys pushed half way", with(2, "[\"keys\",0.5,0]", false), "line 3, frame 0: the keys' push is not -1, 0 or 1"},
        {"a window of no size", with(1, "[\"size\",0,600]", true), "line 2, frame 0: expected [\"size\", width, height]"},
        {"a stick line", with(2, "[\"stick\",0,0,1,1]", false), "line 3, frame 0: expected a size, keys, hand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> left;
        const CommandResult r = ReplayText(work, c.recording, "--json", &left);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(left.empty());
    }
}

namespace {

// A network whose answers the test hands over, as a real one's thread does: posted to the world,
// run at the start of its next frame.
class HandedNetwork final : public orc::WebRequests {
public:
    explicit HandedNetwork(orc::World& w) : world_(w) {}
    class Request final : public orc::WebRequest {
    public:
        explicit Request(HandedNetwork& n) : network_(n) {}
        bool Get(std::string_view, Completion done) override {
            if (done_) return false;
            done_ = std::move(done);
            network_.waiting_ = this;
            return true;
        }
        bool Busy() const override { return static_cast<bool>(done_); }
        Completion done_;

    private:
        HandedNetwork& network_;
    };
    std::unique_ptr<orc::WebRequest> NewRequest() override { return std::make_unique<Request>(*this); }
    // Answers the request waiting, if any.
    bool Answer(bool ok) {
        Request* r = std::exchange(waiting_, nullptr);
        if (!r) return false;
        orc::WebResult result;
        result.kind = ok ? orc::WebResult::Kind::Ok : orc::WebResult::Kind::ConnectionError;
        result.httpStatus = ok ? 200 : 0;
        world_.PostToMainThread([r, result] {
            orc::WebRequest::Completion done = std::move(r->done_);
            done(result);
        });
        return true;
    }

private:
    orc::World& world_;
    Request* waiting_ = nullptr;
};

}  // namespace

// A window's game on the real internet keeps the answers to its probes at the frames they came:
// a probe that failed stopped the game for a while, and the replay, given the same answers at the
// same frames, stops it for as long and ends the same.
TEST(ReplayCommand, AWindowGameOnTheInternetReplaysWithTheAnswersItHad) {
    TempFolder played("net-played"), replayed("net-replayed"), files("net-file");
    const std::string recording = files.File("net.rec");
    int probes = 0, failures = 0;
    double paused = 0;
    {
        RecordedWindowGame g(recording, played.Path().string(), 4, orc::app::NetworkChoice::Kind::Internet, 800, 600);
        ASSERT_TRUE(g.Ok()) << g.error;
        auto handed = std::make_unique<HandedNetwork>(g.world());
        HandedNetwork& network = *handed;
        g.world().SetWebRequests(std::make_unique<orc::app::RecordingWebRequests>(std::move(handed), g.recorder));
        // The first probe fails after 17 frames, every later one is answered 5 frames after it asked.
        for (int f = 0; f < 60 * 40; ++f) {
            if (f == 17) EXPECT_TRUE(network.Answer(false));
            else if (f > 17 && f % 5 == 0) network.Answer(true);
            g.Frames(1);
        }
        probes = orc::InternetCheck::inst->ProbesAnswered();
        failures = orc::InternetCheck::inst->ProbesFailed();
        paused = orc::InternetCheck::inst->SecondsWithoutInternet();
        ASSERT_TRUE(g.Finish()) << g.error;
    }
    EXPECT_GT(probes, 5);
    EXPECT_EQ(failures, 1);
    EXPECT_GT(paused, 1.0);
    const std::string text = ReadText(recording);
    EXPECT_NE(text.find("\"network\":\"internet\""), std::string::npos);
    EXPECT_NE(text.find("\n[\"frames\",18]\n[\"answer\",0,\"connection\",0]\n"), std::string::npos);

    CommandResult replay = RunCommand(kApp + " replay --json --log-level off " + ShellQuote(recording) +
                                      " --data-dir " + ShellQuote(replayed.Path().string()));
    ASSERT_EQ(replay.status, 0) << replay.err;
    const nlohmann::json internet = nlohmann::json::parse(replay.out)["run"]["internet"];
    EXPECT_EQ(internet["probes"], probes);
    EXPECT_EQ(internet["failures"], failures);
    EXPECT_DOUBLE_EQ(internet["seconds_paused"].get<double>(), paused);
    ExpectSameSaves(played, replayed);
}
