#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <climits>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.hpp"
#include "platform/safe_file.hpp"

using namespace orc;
namespace fs = std::filesystem;

namespace {
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("orchardine-settings-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};
}  // namespace

TEST(Settings, ValuesReadBackAtOnceAndPersistAtTheEndOfTheFrame) {
    TempDir dir;
    {
        World w({.seed = 1, .dataFolder = dir.path.string()});
        Settings& s = w.GetSettings();
        s.SetFloat("Currency_1", 12.75f);
        s.SetInt("TutIndex", 4);
        EXPECT_EQ(s.GetFloat("Currency_1"), 12.75f);
        EXPECT_EQ(s.GetInt("Currency_1", -1), -1);  // a float key does not read as an integer
        EXPECT_FALSE(fs::exists(dir.path / "settings.json"));
        w.Step();
        w.GetSaves().WaitForWriter();  // handed to the writer thread at the frame end
        EXPECT_TRUE(fs::exists(dir.path / "settings.json"));
        s.SetInt("TutIndex", 5);  // not flushed by a frame: the world's end writes it
    }
    World again({.seed = 1, .dataFolder = dir.path.string()});
    EXPECT_EQ(again.GetSettings().GetFloat("Currency_1"), 12.75f);
    EXPECT_EQ(again.GetSettings().GetInt("TutIndex"), 5);
    EXPECT_FALSE(again.GetSettings().HasKey("IsNewUser"));
    EXPECT_FALSE(fs::exists(dir.path / "settings.json.tmp"));
}

TEST(Settings, UnreadableFileIsKeptAsideNotOverwritten) {
    TempDir dir;
    {
        std::ofstream(dir.path / "settings.json") << "{\"Currency_1\": {\"float\": 3";  // cut short
    }
    LogCapture log;
    World w({.seed = 1, .dataFolder = dir.path.string()});
    EXPECT_FALSE(w.GetSettings().HasKey("Currency_1"));
    EXPECT_TRUE(log.Contains("kept it as"));
    ASSERT_TRUE(fs::exists(dir.path / "settings.json.unreadable-1"));
    std::ifstream kept(dir.path / "settings.json.unreadable-1");
    std::string content((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(content, "{\"Currency_1\": {\"float\": 3");
    w.GetSettings().SetInt("TutIndex", 3);
    w.Step();
    w.GetSaves().WaitForWriter();
    EXPECT_TRUE(fs::exists(dir.path / "settings.json"));
}

// The file is written as nlohmann::json::dump(1) writes the same store, and every value reads back
// exactly, whatever its kind and however often it was rewritten.
TEST(Settings, FileTextMatchesTheJsonLayoutAndEveryValueReadsBackExactly) {
    struct Case {
        const char* what;
        std::string key;
        bool isFloat;
        float f;
        int i;
    };
    const Case cases[] = {
        {"whole float", "Currency_1", true, 30.0f, 0},
        {"fraction", "StartCurrency_1", true, 0.1f, 0},
        {"large float", "Big", true, 3.4e38f, 0},
        {"tiny float", "Tiny", true, 1.5e-7f, 0},
        {"negative float", "Spent", true, -12.75f, 0},
        {"integer", "TutIndex", false, 0, 23},
        {"lowest integer", "Low", false, 0, INT32_MIN},
        {"quote, backslash and control characters in the key", "a\"b\\c\nd\x01\te\x7f", false, 0, 7},
    };
    TempDir dir;
    nlohmann::json expected = nlohmann::json::object();
    {
        World w({.seed = 1, .dataFolder = dir.path.string()});
        Settings& s = w.GetSettings();
        for (int round = 0; round < 3; ++round) {  // rewrites reuse the buffers; the last values stay
            const bool last = round == 2;
            for (const Case& c : cases) {
                if (c.isFloat) s.SetFloat(c.key, last ? c.f : static_cast<float>(round));
                else s.SetInt(c.key, last ? c.i : round);
            }
            w.GetSaves().SaveNow();
        }
        for (const Case& c : cases) {
            if (c.isFloat) expected[c.key] = {{"float", c.f}};
            else expected[c.key] = c.i;
        }
        std::ifstream in(dir.path / "settings.json");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, expected.dump(1));
    }
    World again({.seed = 1, .dataFolder = dir.path.string()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.isFloat) EXPECT_EQ(again.GetSettings().GetFloat(c.key, -1), c.f);
        else EXPECT_EQ(again.GetSettings().GetInt(c.key, -1), c.i);
    }
}

TEST(Settings, AnEmptyStoreIsWrittenAsAnEmptyObjectIntoAFolderMadeForIt) {
    TempDir dir;
    const fs::path folder = dir.path / "new" / "folder";
    {
        World w({.seed = 1, .dataFolder = folder.string()});
        w.GetSettings().SetInt("TutIndex", 3);
        w.GetSettings().DeleteAll();
        w.Step();
    }
    std::ifstream in(folder / "settings.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "{}");
}

// Whatever the store writes it reads back: a value that is not finite is refused where it is
// set, and a file an earlier version wrote with such a value (as null) loses that key only.
TEST(Settings, NonFiniteValuesAreRefusedAndAnOldFileWithNullLosesOnlyThatKey) {
    TempDir dir;
    {
        World w({.seed = 1, .dataFolder = dir.path.string()});
        LogCapture log;
        w.GetSettings().SetFloat("Currency_1", 5.0f);
        w.GetSettings().SetFloat("Currency_1", std::numeric_limits<float>::infinity());
        w.GetSettings().SetFloat("Currency_1", std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(w.GetSettings().GetFloat("Currency_1"), 5.0f);
        EXPECT_EQ(log.Count("settings key Currency_1 refused a value that is not a finite number=>"), 2);
    }
    std::ofstream(dir.path / "settings.json") << R"({"Currency_1": {"float": null}, "TutIndex": 12})";
    LogCapture log;
    World w({.seed = 1, .dataFolder = dir.path.string()});
    EXPECT_FALSE(w.GetSettings().HasKey("Currency_1"));
    EXPECT_EQ(w.GetSettings().GetInt("TutIndex"), 12);
    EXPECT_EQ(log.Count("settings key Currency_1 held no number; it reads as missing=>"), 1);
}

// Each write keeps the file it replaces as the last good copy; a file found unreadable is kept
// aside and the copy read in its place. A float beyond the float range, or nesting deeper than a
// settings file has, makes a file unreadable.
TEST(Settings, AnUnreadableFileFallsBackToTheLastGoodCopy) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"cut short", R"({"TutIndex": 9)"},
        {"float out of range", R"({"TutIndex": 9, "Currency_1": {"float": 1e39}})"},
        {"nested", std::string(50, '[') + std::string(50, ']')},
        // The parser's error quotes each skipped control character at length.
        {"stopped after a long run of carriage returns", std::string(100000, '\r') + "{("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        {
            World w({.seed = 1, .dataFolder = dir.path.string()});
            w.GetSettings().SetInt("TutIndex", 7);
            w.GetSaves().SaveNow();
            w.GetSettings().SetInt("TutIndex", 8);
            w.GetSaves().SaveNow();
        }
        std::ifstream copy(dir.path / "settings.json.bak");
        EXPECT_NE(std::string(std::istreambuf_iterator<char>(copy), {}).find("\"TutIndex\": 7"), std::string::npos);
        std::ofstream(dir.path / "settings.json") << c.text;
        LogCapture log;
        World w({.seed = 1, .dataFolder = dir.path.string()});
        EXPECT_EQ(w.GetSettings().GetInt("TutIndex"), 7);
        EXPECT_TRUE(fs::exists(dir.path / "settings.json.unreadable-1"));
        EXPECT_EQ(log.Count("settings read from the last good copy", true), 1);
        for (const std::string& line : log.Lines()) EXPECT_LT(line.size(), 800u) << "an excerpt of the reason";
    }
}

// Past the process's file-size limit a write fails and says so, leaving the old file whole, rather
// than the limit's signal ending the game.
TEST(Settings, AWritePastTheFileSizeLimitFailsWithoutEndingTheGame) {
    TempDir dir;
    const std::string file = (dir.path / "settings.json").string();
    ASSERT_EQ(WriteFileAtomically(file, "{}"), "");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string error = WriteFileAtomically(file, std::string(4096, ' '));
        ::_exit(error.find("File too large") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the error names the reason";
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{}");
    EXPECT_FALSE(fs::exists(file + ".tmp"));
}

// Room made for the keys a game will write changes nothing anyone can see: a key with room and no
// value reads as missing and stays out of the file, through sets, deletes and a delete of all.
TEST(Settings, RoomForKeysChangesNothingThatIsReadOrWritten) {
    TempDir dir;
    const fs::path plain = dir.path / "plain", roomy = dir.path / "roomy";
    for (const fs::path& p : {plain, roomy}) {
        fs::create_directories(p);
        std::ofstream(p / "settings.json") << R"({"TutIndex": 5, "Old": {"float": 1.5}})";
    }
    World a({.seed = 1, .dataFolder = plain.string()});
    World b({.seed = 1, .dataFolder = roomy.string()});
    const std::string_view keys[] = {"Currency_1", "TutIndex", "FireInterAd", "A key longer than any short string"};
    b.GetSettings().MakeRoomFor(keys);
    std::vector<std::string_view> read(std::begin(keys), std::end(keys));
    read.push_back("Old");
    auto text = [](const fs::path& p) {
        std::ifstream in(p / "settings.json");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    auto same = [&](const char* step) {
        SCOPED_TRACE(step);
        a.GetSaves().SaveNow();
        b.GetSaves().SaveNow();
        EXPECT_EQ(text(roomy), text(plain));
        for (std::string_view k : read) {
            SCOPED_TRACE(std::string(k));
            EXPECT_EQ(b.GetSettings().HasKey(k), a.GetSettings().HasKey(k));
            EXPECT_EQ(b.GetSettings().GetInt(k, -7), a.GetSettings().GetInt(k, -7));
            EXPECT_EQ(b.GetSettings().GetFloat(k, -7.5f), a.GetSettings().GetFloat(k, -7.5f));
        }
    };
    // Each step done to both stores by one function, so that the steps cannot differ.
    auto both = [&](auto&& step) {
        step(a.GetSettings());
        step(b.GetSettings());
    };
    same("loaded");
    EXPECT_EQ(b.GetSettings().GetInt("TutIndex"), 5);  // room never hides a value read from the file
    both([](Settings& s) { s.SetFloat("Currency_1", 12.5f); });
    both([](Settings& s) { s.SetInt("A key longer than any short string", 3); });
    same("set");
    both([](Settings& s) { s.DeleteKey("Currency_1"); });
    both([](Settings& s) { s.DeleteKey("FireInterAd"); });  // room only: nothing to delete
    same("deleted");
    both([](Settings& s) { s.SetInt("Currency_1", 4); });  // a deleted key comes back with another type
    same("set again");
    both([](Settings& s) { s.DeleteAll(); });
    same("all deleted");
    EXPECT_EQ(text(roomy), "{}");
    both([](Settings& s) { s.SetInt("FireInterAd", 1); });
    same("set after all were deleted");
}
