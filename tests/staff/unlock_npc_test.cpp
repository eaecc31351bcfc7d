/*
 * Exercises worker hiring zones on a farm with two of them, from partial payment to the hire and
 * its effect on the tutorial. Each test describes a saved farm with TwoHires, loads it through
 * Farm, then pays a zone or moves the tutorial index and lets world time run, because a hire
 * follows the payment only after the bar has filled. The tutorial index is reached through a
 * global instance, so tests set it after the farm is built.
 */
#include "staff/unlock_npc.hpp"

#include <gtest/gtest.h>

#include <string>

#include "farm/farm_fixture.hpp"
#include "farm/farm_manager.hpp"
#include "farm/worker.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "ui/tutorial_manager.hpp"

using namespace orc;
using orc::test::FarmSetup;
using orc::test::FarmWorld;

namespace {

// One apple source and two worker hiring zones (prices 100 and 300) on a farm a previous run left.
FarmSetup TwoHires(int paid1 = 0, int paid2 = 0, int gate = 1) {
    // The first speed and capacity levels follow the first payment: 100 paid gives level 1, a
    // worker already hired, while 40 paid gives level 0.
    FarmSetup setup;
    setup.sources = {{"Apple", 1}};
    setup.ports = {{"Apple", {{1, 10, 10}}}};
    setup.workers = {{1, 100, paid1}, {2, 300, paid2}};
    setup.speedLvl = {paid1 >= 100 ? 1 : 0, 0};
    setup.capLvl = {paid1 >= 100 ? 1 : 0, 0};
    setup.workerGate = gate;
    return setup;
}

// Resumes the saved farm and runs one frame, so a test sees the zones as they stand after loading.
struct Farm {
    FarmWorld fw;
    explicit Farm(const FarmSetup& setup) : fw(setup) { fw.Resume().Step(); }
    World& w() { return fw.world(); }
    FarmManager& farm() { return fw.farm(); }
    UnlockNPC& zone(int id) { return fw.Hiring(id); }
};

}  // namespace

TEST(UnlockNPC, APartialPaymentHiresNobodyAndTheCompletingOneHiresExactlyOnce) {
    Farm f(TwoHires());
    UnlockNPC& z = f.zone(1);
    // Set to the step that worker 1's hire completes, so that the hire shows as a move from 15 to
    // 16.
    TutorialManager::inst->TutorialIndex = 15;
    ASSERT_TRUE(z.unlockTrig->ActiveSelf());
    EXPECT_EQ(z.unlockTxt->text, "$100");

    z.PayCash(40);
    EXPECT_EQ(z.unlockTxt->text, "$60");
    // Compares addresses, not values: a payment to the zone must land in the farm's own record,
    // not in a copy.
    EXPECT_EQ(z.SoData(), &*(*f.farm().GetInventoryData().workersUnlock)[0]) << "the record's entry itself";
    EXPECT_EQ(z.SoData()->paidAmount, 40);
    f.w().RunFor(1.0);
    // 40 of 100 paid fills the bar to 0.4.
    EXPECT_NEAR(z.unlockBar->fillAmount, 0.4f, 1e-4);
    EXPECT_FALSE(z.Unlocked);
    EXPECT_EQ(f.farm().GetWorkerCount(), 0);

    z.PayCash(60);
    EXPECT_EQ(f.farm().GetWorkerCount(), 0) << "the hire waits for the fill";
    f.w().RunFor(0.31);
    EXPECT_TRUE(z.Unlocked);
    ASSERT_EQ(f.farm().GetWorkerCount(), 1);
    EXPECT_EQ(f.farm().GetWorkerByIndex(0)->Id, 1);
    EXPECT_EQ(TutorialManager::inst->TutorialIndex, 16) << "worker 1's hire completes step 15";
    f.w().RunFor(0.5);
    EXPECT_TRUE(z.unlockTrig->ActiveSelf()) << "completed by a payment: shrunk, not deactivated";
    EXPECT_NEAR(z.unlockTrig->LocalScale().x, 0, 1e-4);

    // The player may still stand in the shrinking zone and pay on: nobody more is hired.
    z.PayCash(5);
    f.w().RunFor(1.0);
    EXPECT_EQ(f.farm().GetWorkerCount(), 1);
    EXPECT_EQ(TutorialManager::inst->TutorialIndex, 16);
}

TEST(UnlockNPC, OnlyWorkerOnesHireCompletesTheTutorialStep) {
    // Worker 1 is paid in full and so restored at load, which is why the new hire is found at
    // index 1 with a count of 2.
    Farm f(TwoHires(100));
    TutorialManager::inst->TutorialIndex = 15;
    UnlockNPC& z = f.zone(2);
    z.PayCash(z.CashToUnlock());
    f.w().RunFor(0.31);
    ASSERT_EQ(f.farm().GetWorkerCount(), 2);
    EXPECT_EQ(f.farm().GetWorkerByIndex(1)->Id, 2);
    EXPECT_EQ(TutorialManager::inst->TutorialIndex, 15);
}

TEST(UnlockNPC, AnEntryPaidInFullLoadsCompletedAndTheManagerRestoresOneWorker) {
    Farm f(TwoHires(100));
    UnlockNPC& z = f.zone(1);
    EXPECT_TRUE(z.Unlocked);
    EXPECT_FALSE(z.unlockTrig->ActiveSelf());
    EXPECT_EQ(f.farm().GetWorkerCount(), 1);
    // The tutorial's refresh keeps it completed and hires nobody again.
    f.farm().DoStartWorkerUnlocker();
    // A second of world time lets a delayed second hire show up before the count is checked.
    f.w().RunFor(1.0);
    EXPECT_FALSE(z.unlockTrig->ActiveSelf());
    EXPECT_EQ(f.farm().GetWorkerCount(), 1);
    EXPECT_TRUE(f.zone(2).unlockTrig->ActiveSelf());
    EXPECT_FALSE(f.zone(2).Unlocked);
}

TEST(UnlockNPC, TheZoneShowsOnlyAboveItsTutorialGate) {
    struct Case {
        int step;
        bool shown;
    };
    // The gate is 5 and must be passed, not just reached: step 5 keeps the zone hidden and step 6
    // shows it.
    for (const Case& c : {Case{5, false}, Case{6, true}}) {
        SCOPED_TRACE(c.step);
        Farm f(TwoHires(0, 0, 5));
        UnlockNPC& z = f.zone(1);
        EXPECT_FALSE(z.unlockTrig->ActiveSelf()) << "the first step is below the gate";
        EXPECT_EQ(z.unlockTxt->text, "$100") << "the price shows already";
        TutorialManager::inst->TutorialIndex = c.step;
        f.farm().DoStartWorkerUnlocker();
        EXPECT_EQ(z.unlockTrig->ActiveSelf(), c.shown);
    }
}

TEST(UnlockNPC, EnteringTutorialStep15StartsTheZonesAndGoesOnWhenAWorkerIsHired) {
    struct Case {
        int paid1;
        int stepAfter;
    };
    // Completing step 14 enters step 15, which is above the gate of 14, so the zones start. With
    // nothing paid the tutorial stays at 15; with worker 1 already hired, step 15 is complete at
    // once and the index goes on to 16.
    for (const Case& c : {Case{0, 15}, Case{100, 16}}) {
        SCOPED_TRACE(c.paid1);
        Farm f(TwoHires(c.paid1, 0, 14));
        ASSERT_FALSE(f.zone(2).unlockTrig->ActiveSelf());
        TutorialManager::inst->TutorialIndex = 14;
        TutorialManager::inst->TutCompleteIndex(14);
        EXPECT_EQ(TutorialManager::inst->TutorialIndex, c.stepAfter);
        EXPECT_EQ(f.zone(1).unlockTrig->ActiveSelf(), c.paid1 == 0);
        EXPECT_TRUE(f.zone(2).unlockTrig->ActiveSelf());
    }
}

TEST(UnlockNPC, AZoneWaitingForAnotherShowsOnceThatOneHasHired) {
    struct Case {
        int paid1;
        bool shownAtLoad;
    };
    // With 100 paid, zone 1 is complete at load and zone 2 shows from the start. With 0 paid, zone
    // 2 stays hidden until zone 1 gets its 100 and the fill has ended.
    for (const Case& c : {Case{0, false}, Case{100, true}}) {
        SCOPED_TRACE(c.paid1);
        FarmSetup setup = TwoHires(c.paid1);
        setup.chainHires = true;
        Farm f(setup);
        EXPECT_EQ(f.zone(2).unlockTrig->ActiveSelf(), c.shownAtLoad);
        // The loaded-complete case has nothing left to pay, so only the waiting case goes on.
        if (c.shownAtLoad) continue;
        f.zone(1).PayCash(100);
        f.w().RunFor(0.31);
        EXPECT_TRUE(f.zone(2).unlockTrig->ActiveSelf()) << "the hire's actions recheck the waiting zone";
    }
}
