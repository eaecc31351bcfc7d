// Restarts of the shipped game from what a kill leaves on disk: a copy of the data folder taken at
// the end of a frame is exactly what a kill after that frame leaves. Each restart is played on by
// the bot, which must get the game going again.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "bot/bot.hpp"
#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "dining/dining_manager.hpp"
#include "dining/table.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "support/temp_folder.hpp"
#include "support/test_world.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;
namespace fs = std::filesystem;

namespace {

constexpr const char* kAreaFiles[] = {"FarmData.Tovra", "KitchenData.Tovra", "DiningData.Tovra"};

void CopyFolder(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from))
        fs::copy(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing | fs::copy_options::recursive);
}

void RemoveAreaFiles(const fs::path& folder) {
    for (const char* name : kAreaFiles) {
        fs::remove(folder / name);
        fs::remove(folder / (std::string(name) + ".bak"));
    }
}

void SetSavedStep(const fs::path& folder, int step) {
    Settings s((folder / "settings.json").string());
    Set(s, Keys::TutIndex, step);
    EXPECT_TRUE(s.Flush());
}

// A new game played by the bot; the data folder is copied at the end of the first frame whose save
// wrote each tutorial step (the first save of a step is made in the frame that entered it).
class StepSnapshots {
public:
    explicit StepSnapshots(int untilStep, double seconds = 1200) {
        test::TestWorld tw;
        tw.UseShippedContent();
        World& w = tw.Build();
        Bot bot(w);
        int saves = -1;
        while (w.time.time < seconds && (!TutorialManager::inst || TutorialManager::inst->TutorialIndex <= untilStep)) {
            bot.Tick();
            w.Step();
            if (w.GetSaves().Saves() == saves) continue;
            saves = w.GetSaves().Saves();
            const int step = Get(w.GetSettings(), Keys::TutIndex);
            if (byStep_.count(step)) continue;
            byStep_[step] = root_.Path() / std::to_string(step);
            CopyFolder(tw.DataDir(), byStep_[step]);
            secondsAt_[step] = w.time.time;
        }
    }
    bool Has(int step) const { return byStep_.count(step) > 0; }
    const fs::path& Folder(int step) const { return byStep_.at(step); }
    double SecondsAt(int step) const { return secondsAt_.at(step); }

private:
    test::TempFolder root_{"snapshots"};
    std::map<int, fs::path> byStep_;
    std::map<int, double> secondsAt_;
};

// A launch on a copy of `folder`, with the bot playing.
struct Restart {
    test::TestWorld tw;
    std::unique_ptr<Bot> bot;
    explicit Restart(const fs::path& folder, const std::function<void(const fs::path&)>& prepare = {}) {
        tw.UseShippedContent();
        CopyFolder(folder, tw.DataDir());
        if (prepare) prepare(tw.DataDir());
        tw.Build();
        bot = std::make_unique<Bot>(tw.world());
    }
    World& w() { return tw.world(); }
    int Step() const { return TutorialManager::inst->TutorialIndex; }
    // Plays until the tutorial passes `step`; whether it did within `seconds`.
    bool PlayPast(int step, double seconds) {
        return test::RunUntil(
            w(), [&] { return bot->Tick(), Step() > step; }, seconds);
    }
};

bool TableBought(int id) { return GameManager::DiningManager()->DiningTableUnlockPrice(id) <= 0; }

}  // namespace

// From every saved step of the tutorial's first part, a restart goes on through the first loop:
// with the area files as the kill left them, and with the area files lost, when the tutorial goes
// back to what the cleared areas hold (and the start pile pays for it again when the wallet
// cannot).
TEST(TutorialResume, ARestartFromEveryEarlyStepGoesOnWithAndWithoutTheAreaFiles) {
    const StepSnapshots snaps(14);
    for (int step = 2; step <= 14; ++step) {
        // Steps the game never saves (2 lasts less than a frame with the bot; 9 is entered without
        // being saved, but older versions saved it at a restart) come from the next step's files.
        int from = step;
        while (!snaps.Has(from) && from < 14) ++from;
        ASSERT_TRUE(snaps.Has(from)) << "the bot's game never saved step " << from;
        for (bool withAreas : {true, false}) {
            SCOPED_TRACE("saved step " + std::to_string(step) + (withAreas ? ", area files kept" : ", area files lost"));
            Restart r(snaps.Folder(from), [&](const fs::path& f) {
                if (!withAreas) RemoveAreaFiles(f);
                if (step != from) SetSavedStep(f, step);
            });
            r.w().Step();
            if (withAreas) {
                EXPECT_LE(r.Step(), step);
                EXPECT_GE(r.Step(), step == 8 ? 7 : std::min(step, 9)) << "only the resume points go back";
            } else {
                EXPECT_LE(r.Step(), 4) << "nothing bought: back to the first purchase";
            }
            // The first loop ends at step 14, and step 14 with table 2's purchase.
            EXPECT_TRUE(r.PlayPast(std::max(step, 13), 600)) << "stuck at step " << r.Step() << " with "
                                                                << UIManager::inst->Currency1() << " in the wallet";
        }
    }
}

// A kill after the dining file took table 1's purchase but before the settings did: the restart
// finds the step at 4 with table 1 bought, and goes on as the purchase's report would have.
TEST(TutorialResume, AKillBetweenTheAreaFilesAndTheSettingsLosesNothingAndGoesOn) {
    const StepSnapshots snaps(5);
    ASSERT_TRUE(snaps.Has(4) && snaps.Has(5));
    const fs::path mixed = snaps.Folder(5).parent_path() / "mixed";
    CopyFolder(snaps.Folder(5), mixed);
    fs::copy_file(snaps.Folder(4) / "settings.json", mixed / "settings.json", fs::copy_options::overwrite_existing);
    Settings before((snaps.Folder(4) / "settings.json").string());

    Restart r(mixed);
    r.w().Step();
    EXPECT_TRUE(TableBought(1));
    EXPECT_EQ(r.Step(), 5);
    EXPECT_EQ(UIManager::inst->Currency1(), static_cast<int>(Get(before, Keys::Currency_1))) << "the wallet as saved";
    EXPECT_TRUE(r.PlayPast(13, 600)) << "stuck at step " << r.Step();
}

// An unreadable dining file at step 14: its last good copy is read in its place; without one the
// dining area starts from its defaults and the tutorial goes back to table 1.
TEST(TutorialResume, AnUnreadableAreaFileFallsBackToItsCopyOrTheTutorialFollowsTheDefaults) {
    const StepSnapshots snaps(14);
    ASSERT_TRUE(snaps.Has(14));
    for (bool withCopy : {true, false}) {
        SCOPED_TRACE(withCopy ? "with a last good copy" : "without");
        Restart r(snaps.Folder(14), [&](const fs::path& f) {
            test::WriteBytes((f / "DiningData.Tovra").string(), std::string("torn"));
            if (!withCopy) fs::remove(f / "DiningData.Tovra.bak");
        });
        r.w().RunFor(1.5);  // an area without a file loads its defaults a second after the start
        EXPECT_EQ(test::ReadText(r.tw.DataDir() + "/DiningData.Tovra.unreadable-1"), "torn");
        EXPECT_EQ(TableBought(1), withCopy);
        EXPECT_EQ(r.Step(), withCopy ? 14 : 4);
        EXPECT_TRUE(r.PlayPast(withCopy ? 14 : 5, 600)) << "stuck at step " << r.Step();
    }
}

// From every saved step of the tutorial's second part a restart plays on to its end, through the
// panels (the resume points 19 -> 18 and 21, 22 -> 20 included).
TEST(TutorialResume, ARestartFromEveryLaterStepGoesOnToTheEnd) {
    const StepSnapshots snaps(22, 3600);
    for (int step = 15; step <= 22; ++step) {
        if (!snaps.Has(step)) continue;  // a step the bot's game passes within a frame is never saved
        SCOPED_TRACE("saved step " + std::to_string(step));
        Restart r(snaps.Folder(step));
        EXPECT_TRUE(r.PlayPast(TutSteps::PlayerCapLevel2, 2400))
            << "stuck at step " << r.Step() << " with " << UIManager::inst->Currency1() << " in the wallet";
    }
    EXPECT_TRUE(snaps.Has(15) && snaps.Has(18) && snaps.Has(20)) << "the bot's game saved the steps it waits at";
}
