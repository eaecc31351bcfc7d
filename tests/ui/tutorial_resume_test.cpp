// Restarts of the shipped game from what a kill leaves on disk: a copy of the data folder taken at
// the end of a frame is exactly what a kill after that frame leaves. Each restart is played on by
// the bot, which must get the game going again.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "bot/bot.hpp"
#include "cash/cash_collect.hpp"
#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "dining/dining_manager.hpp"
#include "dining/table.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/save_journal.hpp"
#include "platform/save_set.hpp"
#include "platform/settings.hpp"
#include "support/killed_copy.hpp"
#include "support/temp_folder.hpp"
#include "support/test_world.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;
namespace fs = std::filesystem;

namespace {

constexpr const char* kAreaFiles[] = {"FarmData.Tovra", "KitchenData.Tovra", "DiningData.Tovra"};

void CopyFolder(const fs::path& from, const fs::path& to) { test::CopyAsAKillLeavesIt(from, to); }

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
            w.GetSaves().WaitForDisk();  // the writer thread is done with the folder while it is copied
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

// What a kill leaves when it comes between the area files of the save round that holds table 1's
// purchase and that round's settings: the folder, copied by the save's hook at that moment. A
// writer that comes to the round after newer ones were handed over places the newest: the first
// round placed from the purchase on holds it.
namespace {
fs::path gameFolder, killedFolder;
std::atomic<int> purchaseRound{0};
std::atomic<bool> copying{false}, copied{false};
void CopyAtThePurchasesSettings(int round) {
    if (purchaseRound.load() == 0 || round < purchaseRound.load() || copying.exchange(true)) return;
    CopyFolder(gameFolder, killedFolder);
    copied = true;
}
}  // namespace

// A kill after the dining file took table 1's purchase but before the settings did: the save
// journal holds the purchase's round (or a newer one), which the restart puts in place and reads
// whole (table 1 bought, with the wallet of that round). With the journal lost, the restart reads
// the round before it whole (table 1 not bought, the wallet that pays for it, step 4). Either way
// it goes on. Settings of an older version (which kept no journal) name no round: the areas are
// then read as they are, one purchase ahead of the step, which goes on as the purchase's report
// would have taken it.
TEST(TutorialResume, AKillBetweenTheAreaFilesAndTheSettingsLosesNothingAndGoesOn) {
    test::TempFolder root("kill-at-settings");
    killedFolder = root.Path() / "killed";
    std::map<int, float> walletOfRound;
    {
        test::TestWorld tw;
        tw.UseShippedContent();
        World& w = tw.Build();
        gameFolder = tw.DataDir();
        purchaseRound = 0;
        copying = copied = false;
        w.GetSaves().ObserveRounds([&](int round) {
            walletOfRound[round] = Get(w.GetSettings(), Keys::Currency_1);
            if (purchaseRound.load() == 0 && TableBought(1)) purchaseRound = round;
        });
        SaveSet::SetBeforeCommit(&CopyAtThePurchasesSettings);
        Bot bot(w);
        const bool bought = test::RunUntil(w, [&] { return bot.Tick(), copied.load(); }, 600);
        SaveSet::SetBeforeCommit(nullptr);
        w.GetSaves().ObserveRounds({});
        ASSERT_TRUE(bought) << "the bot never bought table 1";
    }
    // The round the killed folder's settings hold: the last one on disk before the purchase's (rounds
    // handed over while the writer was busy go to disk with the next).
    const int before = Settings((killedFolder / "settings.json").string()).GetInt(std::string(SaveSet::kRoundKey));
    ASSERT_LT(before, purchaseRound.load());
    ASSERT_TRUE(walletOfRound.count(before));
    SaveJournal::Round journaled;
    std::string why;
    const std::vector<std::uint8_t> journal = test::ReadBytes((killedFolder / SaveJournal::kFileName).string());
    ASSERT_TRUE(SaveJournal::ReadNewest(journal, journaled, why)) << why;
    ASSERT_GE(journaled.round, purchaseRound.load());
    ASSERT_TRUE(walletOfRound.count(journaled.round));
    {
        SCOPED_TRACE("killed at the purchase round's settings, the journal holding it");
        Restart r(killedFolder);
        r.w().Step();
        EXPECT_TRUE(TableBought(1));
        EXPECT_EQ(Get(r.w().GetSettings(), Keys::Currency_1), walletOfRound[journaled.round]) << "the wallet of its round";
        EXPECT_TRUE(r.PlayPast(13, 600)) << "stuck at step " << r.Step();
    }
    const auto lostJournal = [](const fs::path& f) { fs::remove(f / SaveJournal::kFileName); };
    {
        SCOPED_TRACE("killed at the purchase round's settings, the journal lost");
        Restart r(killedFolder, lostJournal);
        r.w().Step();
        EXPECT_FALSE(TableBought(1));
        EXPECT_EQ(r.Step(), 4);
        EXPECT_EQ(Get(r.w().GetSettings(), Keys::Currency_1), walletOfRound[before]) << "the wallet of the round before";
        EXPECT_GE(UIManager::inst->Currency1() + Get(r.w().GetSettings(), Keys::StartCurrency_1),
                  GameManager::DiningManager()->DiningTableUnlockPrice(1))
            << "table 1 is paid for again from what the round holds";
        EXPECT_TRUE(r.PlayPast(13, 600)) << "stuck at step " << r.Step();
    }
    {
        SCOPED_TRACE("the same files under settings of an older version");
        Restart r(killedFolder, [&](const fs::path& f) {
            lostJournal(f);
            Settings s((f / "settings.json").string());
            for (const char* name : {"FarmData", "KitchenData", "DiningData"}) s.DeleteKey(SaveSet::HashKey(name));
            s.DeleteKey(SaveSet::kRoundKey);
            EXPECT_TRUE(s.Flush());
        });
        r.w().Step();
        EXPECT_TRUE(TableBought(1));
        // At least the step after table 1's: the round the writer was placing may hold a later
        // purchase too.
        EXPECT_GE(r.Step(), 5);
        EXPECT_EQ(Get(r.w().GetSettings(), Keys::Currency_1), walletOfRound[before]) << "the wallet as saved";
        EXPECT_TRUE(r.PlayPast(13, 600)) << "stuck at step " << r.Step();
    }
}

// Before the first income the start pile and the wallet are all the player has for table 1, maker 1
// and apple source 1, which they pay for exactly. A restart keeps the pile as it was saved, shown
// bundle by bundle; when the areas lost a purchase (their files gone), the pile is refilled by
// exactly what is then missing, no more. Either way the first stations get bought.
TEST(TutorialResume, AnEarlyRestartKeepsTheStartPileThatPaysForTheFirstStations) {
    const StepSnapshots snaps(7);
    struct Case {
        int step;
        std::optional<std::pair<float, float>> pileAndWallet;  // set in the saved settings; none: as saved
        bool areasLost;
    };
    const Case cases[] = {
        {3, std::pair{30.0f, 0.0f}, false}, {3, std::pair{18.0f, 12.0f}, false}, {3, std::pair{2.0f, 28.0f}, false},
        {4, std::nullopt, false},           {5, std::nullopt, false},            {6, std::nullopt, false},
        {5, std::nullopt, true},            {6, std::nullopt, true},             {7, std::nullopt, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(snaps.Has(c.step)) << "the bot's game never saved step " << c.step;
        SCOPED_TRACE("saved step " + std::to_string(c.step) + (c.pileAndWallet ? ", pile " + std::to_string(c.pileAndWallet->first) : "") +
                     (c.areasLost ? ", area files lost" : ""));
        float pile = 0, wallet = 0;
        Restart r(snaps.Folder(c.step), [&](const fs::path& f) {
            if (c.areasLost) RemoveAreaFiles(f);
            Settings s((f / "settings.json").string());
            if (c.pileAndWallet) {
                Set(s, Keys::StartCurrency_1, c.pileAndWallet->first);
                Set(s, Keys::Currency_1, c.pileAndWallet->second);
                EXPECT_TRUE(s.Flush());
            }
            pile = Get(s, Keys::StartCurrency_1);
            wallet = Get(s, Keys::Currency_1);
        });
        r.w().Step();
        // Nothing is held when the area files are lost: the three stations are to be paid again.
        const float expectedPile = c.areasLost && wallet + pile < 30 ? 30 - wallet : pile;
        CashCollect* startPile = r.w().FindComponent<CashCollect>();
        ASSERT_NE(startPile, nullptr);
        EXPECT_EQ(Get(r.w().GetSettings(), Keys::StartCurrency_1), expectedPile);
        EXPECT_EQ(startPile->CashAmount, expectedPile) << "the pile shows what it holds";
        const auto shown = std::count_if(startPile->cashes.begin(), startPile->cashes.end(),
                                         [](const GameObject* b) { return b && b->ActiveSelf(); });
        EXPECT_EQ(shown > 0, expectedPile > 0) << shown << " bundles shown";
        EXPECT_EQ(UIManager::inst->Currency1(), static_cast<int>(wallet));
        // No income yet: what the player has is what the first stations still cost.
        const int stillToPay = GameManager::DiningManager()->DiningTableUnlockPrice(1) +
                               GameManager::KitchenManager()->MakerUnlockPrice(1) +
                               GameManager::FarmManager()->ItemSourceUnlockPrice(0, 1);
        EXPECT_EQ(wallet + expectedPile, static_cast<float>(stillToPay));
        EXPECT_TRUE(r.PlayPast(TutSteps::AppleSource1Bought, 600))
            << "stuck at step " << r.Step() << " with " << UIManager::inst->Currency1() << " in the wallet";
    }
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
