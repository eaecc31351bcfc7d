#include "platform/save_set.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "support/temp_folder.hpp"

using namespace orc;

namespace {
// A file of the save set that records when it was asked to write, and can be made to fail.
struct FakeFile : SavedFile {
    std::vector<std::string>* journal = nullptr;
    std::string name;
    bool fail = false;
    bool WriteSave() override {
        journal->push_back(name + (fail ? " failed" : ""));
        return !fail;
    }
};

struct SaveSetTest : ::testing::Test {
    test::TempFolder dir{"saves"};
    World w{{.seed = 1, .dataFolder = dir.Path().string()}};
    std::vector<std::string> journal;
    FakeFile farm, kitchen;
    SaveSetTest() {
        farm.journal = kitchen.journal = &journal;
        farm.name = "farm";
        kitchen.name = "kitchen";
        w.GetSaves().Add(&farm);
        w.GetSaves().Add(&kitchen);
    }
    ~SaveSetTest() override {
        w.GetSaves().Remove(&farm);
        w.GetSaves().Remove(&kitchen);
    }
    int SettingsWrites() { return w.GetSaves().Saves(); }
    std::string OnDisk() const { return test::ReadText(dir.File("settings.json")); }
};
}  // namespace

TEST_F(SaveSetTest, TheFilesAreWrittenBeforeTheSettingsInTheFrameOfAPurchase) {
    w.GetSettings().SetInt("TutIndex", 5);
    w.GetSaves().SaveAtFrameEnd();
    EXPECT_TRUE(journal.empty()) << "nothing before the frame ends";
    w.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"farm", "kitchen"}));
    EXPECT_NE(OnDisk().find("\"TutIndex\": 5"), std::string::npos);
    w.Step();
    EXPECT_EQ(journal.size(), 2u) << "nothing changed: nothing written";
}

// Money moving every frame is written at most every minInterval real seconds, the first change
// at once; an urgent save in between is not held back.
TEST_F(SaveSetTest, MoneyMovingEveryFrameIsSavedAtABoundedRate) {
    for (int f = 0; f < 60; ++f) {
        w.GetSettings().SetFloat("Currency_1", static_cast<float>(f));
        w.Step();
    }
    EXPECT_EQ(SettingsWrites(), 2) << "one second at 60 frames: at 0 s and 0.5 s";
    EXPECT_EQ(OnDisk().find("\"float\": 59.0"), std::string::npos) << "the last second's change waits";
    w.GetSaves().SaveAtFrameEnd();
    w.Step();
    EXPECT_EQ(SettingsWrites(), 3);
    EXPECT_NE(OnDisk().find("\"float\": 59.0"), std::string::npos);
    w.SetApplicationPause(true);
    EXPECT_EQ(SettingsWrites(), 4) << "a pause saves at once";
}

// A file that cannot be written keeps the settings from being written, so they never describe
// more than the files hold; the failure is logged once, and the save is tried again until it
// goes through.
TEST_F(SaveSetTest, AFailingFileHoldsTheSettingsBackAndIsTriedAgain) {
    kitchen.fail = true;
    LogCapture log;
    w.GetSettings().SetInt("TutIndex", 6);
    w.GetSaves().SaveAtFrameEnd();
    w.RunFor(2);
    EXPECT_FALSE(std::filesystem::exists(dir.File("settings.json")));
    EXPECT_TRUE(w.GetSaves().LastSaveFailed());
    EXPECT_GE(w.GetSaves().FailedSaves(), 4);
    EXPECT_EQ(log.Count("game not saved; trying again=>"), 1);
    kitchen.fail = false;
    w.RunFor(0.6);
    w.GetSaves().WaitForWriter();  // the retry went to the writer thread,
    w.Step();                      // and is told at the next frame end
    EXPECT_FALSE(w.GetSaves().LastSaveFailed());
    EXPECT_EQ(log.Count("game saved again=>"), 1);
    EXPECT_NE(OnDisk().find("\"TutIndex\": 6"), std::string::npos);
    EXPECT_EQ(journal.back(), "kitchen");
}

// A file that refuses its part of a save does not keep the files after it from being saved; only
// the settings wait.
TEST_F(SaveSetTest, AFileThatRefusesDoesNotKeepTheFilesAfterItFromBeingSaved) {
    farm.fail = true;
    LogCapture log;
    w.GetSettings().SetInt("TutIndex", 7);
    EXPECT_FALSE(w.GetSaves().SaveNow());
    EXPECT_EQ(journal, (std::vector<std::string>{"farm failed", "kitchen"}));
    EXPECT_FALSE(std::filesystem::exists(dir.File("settings.json")));
    EXPECT_EQ(log.Count("game not saved; trying again=>"), 1);
}
