// The staff rows of the shipped upgrade panel: one per hired farm worker and waiter.
#include "ui/worker_unlock_ui.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "core/game_manager.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/engine.hpp"
#include "farm/worker.hpp"
#include "staff/unlock_npc.hpp"
#include "support/design_events.hpp"
#include "support/record_files.hpp"
#include "support/rewarded_videos.hpp"
#include "ui/panel_world.hpp"

using namespace orc;
using orc::test::PanelWorld;

namespace {
// Shipped ladders of worker 1 and waiter 1: speed rung 1 for $60, rung 2 on video, rung 3 for
// $540, rung 4 for $960; capacity rung 1 for $60, rung 2 for $240, rung 3 on video, rung 4 $960.
struct StaffRowTest : ::testing::Test {
    PanelWorld pw;
    test::DesignEvents events;

    FarmManager& farm() { return *GameManager::FarmManager(); }
    KitchenManager& kitchen() { return *GameManager::KitchenManager(); }
    PlayerUpgradePanel& panel() { return pw.player(); }
    // Hires through the hiring zone, paid in full, lets its fill play and opens the panel (on
    // the staff tab) so that the rows' buttons can be pressed.
    void Hire(UnlockNPC& zone) {
        zone.PayCash(zone.CashToUnlock());
        pw.w().RunFor(0.5);
        panel().UI_Upgrade_UpgradeBtn(false);
    }
    WorkerUnlockUI& Row(const std::vector<GameObject*>& rows, std::size_t i) {
        return *rows.at(i)->GetComponent<WorkerUnlockUI>();
    }
    WorkerUnlockUI& WorkerRow(std::size_t i = 0) { return Row(panel().unlockedWorkers, i); }
    static int Coloured(const std::vector<Image*>& bars, Color c) {
        int n = 0;
        for (const Image* b : bars) n += b->color == c ? 1 : 0;
        return n;
    }
    void SetWorkerSpeed(int lvl) {
        (*farm().GetInventoryData().laboursSpeedLvl)[0] = lvl;
        WorkerRow().ShowWorkerSpeedData();
    }
};

}  // namespace

TEST_F(StaffRowTest, AHireThroughItsZoneAddsARowOfItsKind) {
    pw.Launch({}, 0);
    EXPECT_TRUE(panel().unlockedWorkers.empty());
    EXPECT_TRUE(panel().unlockedWaiters.empty());

    Hire(*farm().Workers()->unlocks.at(0));
    ASSERT_EQ(panel().unlockedWorkers.size(), 1u);
    EXPECT_EQ(panel().unlockedWorkers[0]->Parent(), panel().staffUiParent);
    EXPECT_EQ(WorkerRow().nameTxt->text, "Worker 1");
    EXPECT_EQ(WorkerRow().charIcon->sprite, panel().workerSp);
    EXPECT_TRUE(WorkerRow().isworker);

    Hire(*kitchen().Waiters()->unlocks.at(0));
    ASSERT_EQ(panel().unlockedWaiters.size(), 1u);
    EXPECT_EQ(panel().unlockedWorkers.size(), 1u) << "rebuilt, not doubled";
    WorkerUnlockUI& waiter = Row(panel().unlockedWaiters, 0);
    EXPECT_EQ(waiter.nameTxt->text, "Waiter 1");
    EXPECT_EQ(waiter.charIcon->sprite, panel().waiterSp);
    EXPECT_FALSE(waiter.isworker);
    EXPECT_EQ(waiter.speedUpTxt->text, "$60");
}

// Level 1, a middle level and the top of a line: the marks reached are coloured, the button
// sells the next rung or reads "MAX" and does nothing.
TEST_F(StaffRowTest, ALineShowsTheLevelAndOffersTheNextRung) {
    pw.Launch({}, 0);
    Hire(*farm().Workers()->unlocks.at(0));
    WorkerUnlockUI& row = WorkerRow();
    const Color col = row.lvlupSpeedCol;

    EXPECT_EQ(Coloured(row.speedLvlBars, col), 1);
    EXPECT_EQ(Coloured(row.speedLvlBars, Color::White()), 4);
    EXPECT_EQ(row.speedUpTxt->text, "$60");
    EXPECT_FALSE(row.speedVideoBtn->ActiveSelf());
    EXPECT_EQ(row.speedUpBtn->ListenerCount(), 1);

    SetWorkerSpeed(2);
    EXPECT_EQ(Coloured(row.speedLvlBars, col), 2);
    EXPECT_EQ(row.speedUpTxt->text, "");
    EXPECT_TRUE(row.speedVideoBtn->ActiveSelf());

    SetWorkerSpeed(4);
    EXPECT_EQ(row.speedUpTxt->text, "$960");

    SetWorkerSpeed(5);
    EXPECT_EQ(Coloured(row.speedLvlBars, col), 5);
    EXPECT_EQ(row.speedUpTxt->text, "MAX");
    EXPECT_FALSE(row.speedVideoBtn->ActiveSelf());
    EXPECT_EQ(row.speedUpBtn->ListenerCount(), 0);
    row.UI_NPC_SpeedUp(0, false);
    EXPECT_EQ((*farm().GetInventoryData().laboursSpeedLvl)[0], 5) << "nothing beyond the ladder";
}

TEST_F(StaffRowTest, TooLittleMoneyBuysNothing) {
    pw.Launch({}, 0);
    Hire(*farm().Workers()->unlocks.at(0));
    const int wallet = PanelWorld::Wallet();
    ASSERT_LT(wallet, 60);
    LogCapture log;
    ASSERT_TRUE(WorkerRow().capUpBtn->Press());
    EXPECT_EQ(log.Count("Not enought amount=> "), 1);
    EXPECT_EQ(WorkerRow().CapLevel(), 1);
    EXPECT_EQ(PanelWorld::Wallet(), wallet);
    EXPECT_EQ(WorkerRow().capUpTxt->text, "$60");
}

// A bought level is paid, applied to the worker, reported, on disk at the frame's end and there
// again after a restart.
TEST_F(StaffRowTest, ABoughtLevelIsAppliedSavedAndSurvivesARestart) {
    World& w = pw.Launch({}, 1000);
    Hire(*farm().Workers()->unlocks.at(0));
    ASSERT_EQ(PanelWorld::Wallet(), 1000);
    events.sent.clear();
    ASSERT_TRUE(WorkerRow().capUpBtn->Press());
    EXPECT_EQ(PanelWorld::Wallet(), 940);
    EXPECT_EQ(WorkerRow().CapLevel(), 2);
    EXPECT_EQ(farm().GetWorkerByIndex(0)->pickCapacity, 4);
    EXPECT_EQ(WorkerRow().capUpTxt->text, "$240");
    EXPECT_EQ(Coloured(WorkerRow().capLvlBars, WorkerRow().lvlupCapCol), 2);
    EXPECT_EQ(events.sent, (std::vector<std::string>{"Map1:Labour:Worker:Capacity2"}));
    w.Step();
    const InventoryData onDisk = test::ReadRecordFile<InventoryData>(pw.dw.SavePath(farm().inventorySo.datName));
    EXPECT_EQ((*onDisk.laboursCapLvl)[0], 2);

    pw.Relaunch();
    ASSERT_EQ(panel().unlockedWorkers.size(), 1u);
    EXPECT_EQ(WorkerRow().CapLevel(), 2);
    EXPECT_EQ(WorkerRow().capUpTxt->text, "$240");
    EXPECT_EQ(farm().GetWorkerByIndex(0)->pickCapacity, 4);
}

// A video rung grants nothing without a video or with one closed early; an earned reward raises
// the level of the member it was asked for, even when a hire rebuilt the rows meanwhile.
TEST_F(StaffRowTest, AVideoRungIsGrantedOnlyByAReward) {
    pw.Launch({}, 0);
    Hire(*farm().Workers()->unlocks.at(0));
    SetWorkerSpeed(2);
    {
        // Without an ads service: the world's own is set aside.
        const test::NoRewardedVideos none;
        LogCapture log;
        ASSERT_TRUE(WorkerRow().speedUpBtn->Press());
        EXPECT_EQ(log.Count("no rewarded video ready=>"), 1);
        EXPECT_EQ(WorkerRow().SpeedLevel(), 2);
    }
    test::ScriptedVideos videos;
    ASSERT_TRUE(WorkerRow().speedUpBtn->Press());
    ASSERT_TRUE(videos.Answer(false));
    EXPECT_EQ(WorkerRow().SpeedLevel(), 2);
    EXPECT_EQ(WorkerRow().speedUpBtn->ListenerCount(), 1) << "the player may try again";

    ASSERT_TRUE(WorkerRow().speedUpBtn->Press());
    Hire(*farm().Workers()->unlocks.at(1));
    ASSERT_EQ(panel().unlockedWorkers.size(), 2u);
    ASSERT_TRUE(videos.Answer(true));
    EXPECT_EQ(WorkerRow(0).SpeedLevel(), 3);
    EXPECT_EQ(WorkerRow(0).speedUpTxt->text, "$540");
    EXPECT_EQ(WorkerRow(1).SpeedLevel(), 1);
}
