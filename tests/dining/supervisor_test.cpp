// The supervisor on the shipped map: it collects from the nearest seat holding cash, stops at its
// capacity, drops exactly what it gathered into the wallet, rests and checks again; it is hired
// at its zone and levelled up by the dining manager.
#include <gtest/gtest.h>

#include "core/camera_rig.hpp"
#include "core/game_manager.hpp"
#include "dining/chair.hpp"
#include "dining/customer_fixture.hpp"
#include "dining/dining_bar.hpp"
#include "dining/supervisor.hpp"
#include "staff/unlock_npc.hpp"
#include "support/record_files.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;
using orc::test::DiningSetup;
using orc::test::DiningWorld;

namespace {

DiningSetup Hired(bool hired = true) {
    DiningSetup s;
    DiningData rec = DiningWorld::DefaultDiningRecord();
    auto& t1 = rec.tablesUnlockPrice->at(0);
    t1->paidAmount = t1->unlockPrice;
    if (hired) {
        rec.supervisorUnlock->paidAmount = rec.supervisorUnlock->unlockPrice;
        rec.supervisorSpeedLvl = 1;
        rec.supervisorCapLvl = 1;
    }
    s.diningRecord = rec;
    return s;
}

// `bundles` bundles holding `amount` in all.
void Fill(CashStack& stack, float amount, int bundles) {
    stack.CashAmount = amount;
    for (int i = 0; i < bundles; ++i) stack.ShowNextBundle();
}

struct SupervisorWorld {
    explicit SupervisorWorld(DiningSetup s = Hired()) : dw(std::move(s)) {
        w = &dw.Build();
        w->Step();
        sup = dw.dining().GetSupervisor();
        if (!sup) throw std::runtime_error("no supervisor");
        sup->CancelInvoke("CheckForWork");
    }
    DiningWorld dw;
    World* w = nullptr;
    Supervisor* sup = nullptr;
    DiningBar& Bar() { return *w->Find("DiningBar")->GetComponent<DiningBar>(); }
    float Wallet() const { return UIManager::inst->Currency1(); }
    bool RunUntilRested(double seconds) {
        return dw.RunUntil([&] { return sup->WorkState == WorkerState::GoingOnRest && sup->pickedCash == 0; }, seconds);
    }
};

}  // namespace

TEST(Supervisor, TargetsTheNearestSeatHoldingCashTheEarlierOnATie) {
    struct Case {
        const char* name;
        Vec3 from;
        std::size_t expected;  // stool index
    };
    const Case cases[] = {
        {"equally far from stools 2 and 3", {12, 0, 10}, 1},
        {"nearer to stool 3", {13.5f, 0, 10}, 2},
        {"nearer to stool 2", {10.5f, 0, 10}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupervisorWorld sw;
        DiningBar& bar = sw.Bar();
        Fill(*bar.chairs[1], 20, 2);
        Fill(*bar.chairs[2], 20, 2);
        sw.sup->gameObject->SetPosition(c.from);
        sw.sup->CheckForWork();
        EXPECT_EQ(sw.sup->TargetChair, bar.chairs[c.expected]);
        EXPECT_EQ(sw.sup->WorkState, WorkerState::GoingForItem);
    }
}

// Capacity 50 and bundles of 30: two bundles (60), then the drop; the wallet grows by exactly
// what was dropped, and the table keeps the rest.
TEST(Supervisor, StopsAtItsCapacityAndDropsExactlyWhatItGathered) {
    struct Case {
        bool stool;
        float amount;
        int bundles;
        float dropped;
    };
    for (const Case& c : {Case{false, 90, 3, 60}, Case{true, 30, 3, 30}, Case{true, 35, 3, 35}}) {
        SCOPED_TRACE(c.stool ? "stool" : "table");
        SupervisorWorld sw;
        ASSERT_EQ(sw.sup->cashCapacity, 50);
        CashStack& stack = c.stool ? static_cast<CashStack&>(*sw.Bar().chairs[0]) : static_cast<CashStack&>(sw.dw.Table(1));
        Fill(stack, c.amount, c.bundles);
        const float before = sw.Wallet();
        const double droppedBefore = GameManager::inst->tally.supervisorCash;
        sw.sup->CheckForWork();
        ASSERT_TRUE(sw.RunUntilRested(60));
        EXPECT_FLOAT_EQ(sw.Wallet() - before, c.dropped);
        EXPECT_FLOAT_EQ(static_cast<float>(GameManager::inst->tally.supervisorCash - droppedBefore), c.dropped);
        EXPECT_FLOAT_EQ(stack.CashAmount, c.amount - c.dropped);
    }
}

TEST(Supervisor, RestsAndLeavesOnTheNextCheckOnceAStackHoldsCash) {
    SupervisorWorld sw;
    sw.sup->CheckForWork();
    EXPECT_EQ(sw.sup->WorkState, WorkerState::GoingOnRest);
    sw.w->RunFor(4.0);
    EXPECT_EQ(sw.sup->WorkState, WorkerState::GoingOnRest) << "nothing to collect";
    Fill(sw.dw.Table(1), 20, 2);
    sw.w->RunFor(3.1);
    EXPECT_EQ(sw.sup->WorkState, WorkerState::GoingForItem);
    EXPECT_EQ(sw.sup->TargetChair, sw.dw.Table(1).chairs.front());
}

// A walk that never starts (a failed path) would leave it standing for good; the watchdog sends
// it back to its checks, and what it carries still reaches the wallet.
TEST(Supervisor, AWalkThatNeverStartsIsResetAndTheCarriedCashStillDropped) {
    SupervisorWorld sw;
    sw.sup->pickedCash = 20;
    sw.sup->WorkState = WorkerState::GoingToDrop;
    sw.sup->lastProgressTime = static_cast<float>(sw.w->time.time);
    const float before = sw.Wallet();
    sw.w->RunFor(Supervisor::kStuckTime - 1);
    EXPECT_EQ(sw.sup->WorkState, WorkerState::GoingToDrop);
    ASSERT_TRUE(sw.RunUntilRested(3));
    EXPECT_FLOAT_EQ(sw.Wallet() - before, 20);
}

TEST(Supervisor, TheHiringZoneHiresThroughTheDiningManagerWithoutMovingTheCamera) {
    DiningWorld dw(Hired(false));
    World& w = dw.Build();
    w.Step();
    DiningManager& dm = dw.dining();
    ASSERT_EQ(dm.GetSupervisor(), nullptr);
    ASSERT_NE(dm.SupervisorZone(), nullptr);
    dm.SupervisorZone()->PayCash(dm.SupervisorZone()->CashToUnlock());
    w.RunFor(0.5);
    ASSERT_NE(dm.GetSupervisor(), nullptr);
    EXPECT_EQ(dm.GetDiningData().supervisorSpeedLvl, 1);
    EXPECT_EQ(dm.GetDiningData().supervisorCapLvl, 1);
    EXPECT_EQ(dm.GetSupervisor()->cashCapacity, 50);
    EXPECT_FALSE(GameManager::camFollow->IsFocusTarget) << "the camera stays on the player";
    // The hire is on disk at the end of its frame, levels included.
    const DiningData saved = test::ReadRecordFile<DiningData>(dw.SavePath(dm.diningSo.datName));
    EXPECT_EQ(saved.supervisorUnlock->paidAmount, saved.supervisorUnlock->unlockPrice);
    EXPECT_EQ(saved.supervisorSpeedLvl, 1);
    EXPECT_EQ(saved.supervisorCapLvl, 1);
    EXPECT_FLOAT_EQ(dm.GetSupervisor()->gameObject->Position().x, dm.Supervisors()->spawnPoint->Position().x);
    EXPECT_FLOAT_EQ(dm.GetSupervisor()->gameObject->Position().z, dm.Supervisors()->spawnPoint->Position().z);
}

TEST(Supervisor, LevelsComeFromTheLaddersAndALoadClampsThem) {
    DiningSetup s = Hired();
    s.diningRecord->supervisorSpeedLvl = 99;
    SupervisorWorld sw(s);
    DiningManager& dm = sw.dw.dining();
    EXPECT_FLOAT_EQ(sw.sup->groundSpeed, dm.Supervisors()->ladders.at(0).speedUpgrades.back().targetVal);
    dm.LvlupCharCap();
    EXPECT_EQ(dm.GetDiningData().supervisorCapLvl, 2);
    EXPECT_EQ(sw.sup->cashCapacity, static_cast<int>(dm.Supervisors()->ladders.at(0).capacityUpgrades[1].targetVal));
    sw.w->Step();
    EXPECT_EQ(test::ReadRecordFile<DiningData>(sw.dw.SavePath(dm.diningSo.datName)).supervisorCapLvl, 2)
        << "a level-up is saved at the end of its frame";
}

// A stack emptied (by the player) while the supervisor walks to it: nothing is taken there and it
// heads for the next cash at once.
TEST(Supervisor, AStackEmptiedOnTheWaySendsItToTheNextCash) {
    SupervisorWorld sw;
    DiningBar& bar = sw.Bar();
    Fill(*bar.chairs[1], 20, 2);
    Fill(*bar.chairs[3], 20, 2);
    sw.sup->gameObject->SetPosition({11, 0, 10});
    sw.sup->CheckForWork();
    ASSERT_EQ(sw.sup->TargetChair, bar.chairs[1]);
    bar.chairs[1]->CashAmount = 0;
    bar.chairs[1]->ClearBundlesIfEmpty();
    ASSERT_TRUE(sw.dw.RunUntil([&] { return sw.sup->TargetChair == bar.chairs[3]; }, 10));
    EXPECT_EQ(sw.sup->pickedCash, 0);
    EXPECT_EQ(sw.sup->WorkState, WorkerState::GoingForItem);
    ASSERT_TRUE(sw.RunUntilRested(30));
    EXPECT_FLOAT_EQ(bar.chairs[3]->CashAmount, 0);
}
