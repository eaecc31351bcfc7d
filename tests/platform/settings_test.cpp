#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine.hpp"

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
    EXPECT_TRUE(fs::exists(dir.path / "settings.json"));
}
