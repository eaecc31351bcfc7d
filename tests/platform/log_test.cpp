#include "platform/log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/save_set.hpp"
#include "scene/shipped_saves.hpp"
#include "support/shipped_game.hpp"
#include "support/test_world.hpp"

using namespace orc;

namespace {
std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}
}  // namespace

// A warning or error met again and again is written the first time and then at its 10th, 100th...
// time with the count; info lines and distinct texts are all written.
TEST(Log, RepeatedWarningsAndErrorsAreWrittenOnceThenAtEachPowerOfTen) {
    LogCapture log;
    for (int i = 0; i < 1000; ++i) {
        LogWarning("no receiver for IdleCompleted");
        LogError("cannot write the file");
        Log("bot: serve");
    }
    LogWarning("another warning");
    const std::vector<std::string> expectedWarnings{
        "no receiver for IdleCompleted", "no receiver for IdleCompleted (repeated 10 times)",
        "no receiver for IdleCompleted (repeated 100 times)", "no receiver for IdleCompleted (repeated 1000 times)"};
    std::vector<std::string> warnings;
    int errors = 0, infos = 0, others = 0;
    for (const std::string& line : log.Written()) {
        if (line.starts_with("no receiver")) warnings.push_back(line);
        errors += line.starts_with("cannot write the file");
        infos += line == "bot: serve";
        others += line == "another warning";
    }
    EXPECT_EQ(warnings, expectedWarnings);
    EXPECT_EQ(errors, 4);
    EXPECT_EQ(infos, 1000);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(log.Lines().size(), 3001u) << "the capture holds every line logged";
}

// The counts are kept for a bounded number of texts: past it they start afresh, and every text is
// still counted by its own words, however many came before it; a text too long to keep is written
// every time.
TEST(Log, ManyDistinctTextsAreEachCountedAndTheCountsStayBounded) {
    LogCapture log;
    const int texts = 3000;  // several times what the counts keep
    for (int i = 0; i < texts; ++i) {
        const std::string text = "seat " + std::to_string(i) + " has no table";
        LogWarning(text);
        LogWarning(text);  // the second time is only counted
    }
    EXPECT_EQ(log.Written().size(), static_cast<std::size_t>(texts));
    EXPECT_EQ(log.Written().back(), "seat 2999 has no table");
    const std::string huge(100000, 'x');
    LogWarning(huge);
    LogWarning(huge);
    EXPECT_EQ(log.Written().size(), static_cast<std::size_t>(texts) + 2);
}

// A thread that plays game after game (a balance run's) counts each game's repeats alone: a
// warning the second game meets once is written once, plainly, whatever the first game logged.
TEST(Log, EachGameOnAThreadCountsItsRepeatsAlone) {
    LogCapture log;
    const double clock = 0;
    SetLogClock(&clock, "seed 1");
    for (int i = 0; i < 9; ++i) LogWarning("Resetting worker state=> Worker 1");
    SetLogClock(nullptr);
    SetLogClock(&clock, "seed 2");
    LogWarning("Resetting worker state=> Worker 1");
    SetLogClock(nullptr);
    EXPECT_EQ(log.Written(), (std::vector<std::string>{"Resetting worker state=> Worker 1", "Resetting worker state=> Worker 1"}));
}

// Each capture counts afresh, so a test sees the first line of a fault a test before it met too.
TEST(Log, ACaptureStartsTheCountsAfresh) {
    for (int round = 0; round < 2; ++round) {
        LogCapture log;
        LogError("settings not saved");
        LogError("settings not saved");
        EXPECT_EQ(log.Written(), std::vector<std::string>{"settings not saved"});
    }
}

// A game whose data folder refuses every write plays on and says so, without a line per frame:
// ten minutes of the staff at work with every save failing write each distinct line once.
TEST(Log, AGameInAFolderThatRefusesWritesLogsEachFaultOnce) {
    test::TestWorld tw;
    test::UseShippedGameEveryoneHired(tw);
    // A folder in place of each file's temporary copy: every write fails, even for root.
    for (const std::string& name : FileNames(tw.DataDir()))
        std::filesystem::create_directory(tw.DataDir() + "/" + name + ".tmp");
    std::filesystem::create_directory(tw.DataDir() + "/settings.json.tmp");
    LogCapture log;
    World& w = tw.Build();
    w.RunFor(600);
    w.SetApplicationPause(true);
    EXPECT_TRUE(w.GetSaves().LastSaveFailed());
    EXPECT_TRUE(log.Contains("settings not saved")) << "the failure is reported";
    std::map<std::string, int> seen;
    for (const std::string& line : log.Written()) ++seen[line];
    for (const auto& [line, n] : seen) EXPECT_EQ(n, 1) << line;
}

namespace {
// An argument that counts how many times it was turned into text.
struct CountedArg {
    int* formatted;
};
}  // namespace

template <>
struct fmt::formatter<CountedArg> : fmt::formatter<std::string_view> {
    auto format(const CountedArg& a, fmt::format_context& ctx) const {
        ++*a.formatted;
        return fmt::formatter<std::string_view>::format("arg", ctx);
    }
};

// Without a capture, a line below the level written builds no text; with one it is built, since
// the capture receives every line.
TEST(Log, ALineOfADisabledLevelIsNotFormatted) {
    int formatted = 0;
    SetLogLevel("error");
    Log("bot: {}", CountedArg{&formatted});
    LogWarning("no {}", CountedArg{&formatted});
    EXPECT_EQ(formatted, 0);
    {
        LogCapture log;
        LogWarning("no {}", CountedArg{&formatted});
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"no arg"});
    }
    SetLogLevel("warning");
    EXPECT_EQ(formatted, 1);
}

// Formatted lines are counted as repeats by their text, short or longer than any inline buffer.
TEST(Log, FormattedRepeatsAreCountedByTheirText) {
    for (const std::size_t length : {std::size_t{8}, std::size_t{2000}}) {
        LogCapture log;
        const std::string name(length, 'x');
        for (int i = 0; i < 10; ++i) LogWarning("cannot find {}", name);
        EXPECT_EQ(log.Written(), (std::vector<std::string>{"cannot find " + name, "cannot find " + name + " (repeated 10 times)"}));
    }
}
