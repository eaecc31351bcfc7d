#include "farm/worker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "farm/farm_manager.hpp"
#include "farm/worker_anim.hpp"
#include "kitchen/kitchen_fixture.hpp"
#include "platform/animator.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "staff/unlock_npc.hpp"
#include "staff/wait_point.hpp"
#include "ui/tutorial_manager.hpp"

using namespace orc;
using orc::test::Bought;
using orc::test::EntrySetup;
using orc::test::KitchenSetup;
using orc::test::KitchenWorld;
using orc::test::MakerSetup;
using orc::test::With;

namespace {

// The fixture's ladders run 2, 3, 4, 5, 6: speed level 5 walks at 6 m/s, capacity level 2 carries 3.
constexpr int kFastSpeedLvl = 5;
constexpr int kCap3Lvl = 2;

// A kitchen of `makers` with bought apple and grape sources and worker 1 hired by an earlier run.
KitchenSetup HiredFarm(std::vector<MakerSetup> makers, int capLvl = kCap3Lvl) {
    // The worker counts as hired because its paid amount equals its price, 100 of 100. The speed
    // and capacity lists run parallel to the worker list, so a test that adds a second worker also
    // pushes one entry onto each of them.
    KitchenSetup setup = With(std::move(makers));
    setup.farm.sources = {{"Apple", 1}, {"Grape", 1}};
    setup.farm.ports = {{"Apple", {{1, 10, 10}}}, {"Grape", {{1, 10, 10}}}};
    setup.farm.workers = {{1, 100, 100}};
    setup.farm.speedLvl = {kFastSpeedLvl};
    setup.farm.capLvl = {capLvl};
    return setup;
}

// A maker whose output is full, so it never starts a cycle and only takes ingredients.
MakerSetup Stocked(MakerSetup m, std::vector<int> stocks) { return Bought(std::move(m), 3, std::move(stocks)); }

// A loaded world with shortcuts to its farm and first worker. The kitchen and farm records are
// separate saves, and both have to be written before Build for the world to start from them. The
// single Step gives components their first frame before a test touches them.
struct Farmed {
    KitchenWorld kw;
    explicit Farmed(const KitchenSetup& setup) : kw(setup) {
        kw.WriteSave(KitchenWorld::Record(setup));
        kw.fw.WriteSave(orc::test::FarmWorld::Record(setup.farm));
        kw.Build();
        kw.world().Step();
    }
    World& w() { return kw.world(); }
    FarmManager& farm() { return kw.fw.farm(); }
    // Needs at least one hired worker: the lookup gives null for an index without one, and the
    // result is dereferenced here. A test that starts without a hire checks the worker count
    // first.
    Worker& worker() { return *farm().GetWorkerByIndex(0); }
    // Lists the kinds from the bottom of the stack to the top, which is also the order in which
    // they were picked.
    std::vector<ItemName> Carried() {
        std::vector<ItemName> kinds;
        for (Item* i : worker().PickedItems) kinds.push_back(i->itemName);
        return kinds;
    }
    // Runs frames until `done` or `seconds` have passed; whether `done` held.
    template <class F>
    bool RunUntil(F done, double seconds) {
        return orc::test::RunUntil(w(), std::move(done), seconds);
    }
};

}  // namespace

// The maker holds 1 apple and 2 grapes and is full at 3 of each, so it lacks 2 apples and 1 grape.
// That is exactly the capacity of 3, so one trip over two sources covers it all.
TEST(WorkerTrip, TwoMissingKindsAreFetchedFromTwoSourcesCarryingTheFirstAlong) {
    Farmed f(HiredFarm({Stocked(orc::test::MixedGlassMaker(), {1, 2})}));
    ItemMaker& maker = f.kw.Maker(0);
    Worker& wk = f.worker();
    ASSERT_EQ(wk.pickCapacity, 3);
    f.farm().AssignWorkToWorkers();
    EXPECT_EQ(wk.WorkState, WorkerState::GoingForItem);
    EXPECT_EQ(wk.dropSource, &maker);
    EXPECT_TRUE(maker.IsWorkerAssign);
    EXPECT_EQ(wk.itemSource, &f.kw.fw.Source("AppleSource1"));

    std::vector<double> pickTimes;
    std::vector<ItemName> seen;
    // The condition doubles as a recorder: it runs as frames pass, and when the stack has grown it
    // notes the time and the kind now on top. It adds one entry per call, which is enough because
    // picks are half a second apart.
    ASSERT_TRUE(f.RunUntil([&] {
        if (static_cast<int>(seen.size()) < wk.StockCount) {
            pickTimes.push_back(f.w().time.time);
            seen.push_back(wk.PickedItems.back()->itemName);
        }
        return wk.WorkState == WorkerState::GoingToDrop;
    }, 30));
    EXPECT_EQ(seen, (std::vector<ItemName>{ItemName::Apple, ItemName::Apple, ItemName::Grape}));
    EXPECT_NEAR(pickTimes[1] - pickTimes[0], 0.5, 0.02);
    EXPECT_EQ(f.Carried(), seen) << "the apples ride along to the grape source";

    // Hand-in: top first, one per 0.5 s, until the maker holds its full set; then it rests.
    ASSERT_TRUE(f.RunUntil([&] { return wk.StockCount == 2; }, 30));
    EXPECT_EQ(maker.pickedItemsStocks, (std::vector<int>{1, 3})) << "the grape on top went first";
    ASSERT_TRUE(f.RunUntil([&] { return wk.StockCount == 0; }, 5));
    EXPECT_EQ(maker.pickedItemsStocks, (std::vector<int>{3, 3}));
    EXPECT_FALSE(maker.IsWorkerAssign);
    EXPECT_TRUE(f.RunUntil([&] { return wk.WorkState == WorkerState::Free && !wk.Moving; }, 30));
    EXPECT_NE(wk.GetWaitPoint(), nullptr);
}

// Only 1 apple is missing (2 of 3 in stock), yet the worker leaves with 3, because a farm source
// is drawn on up to capacity. One apple is handed in and 2 stay on the stack. A maker used as a
// source is treated differently: there only the missing number is taken.
TEST(WorkerTrip, AtAFarmSourceTheLastNeededKindIsTakenUpToCapacity) {
    Farmed f(HiredFarm({Stocked(orc::test::AppleGlassMaker(), {2})}));
    Worker& wk = f.worker();
    f.farm().AssignWorkToWorkers();
    ASSERT_TRUE(f.RunUntil([&] { return wk.WorkState == WorkerState::GoingToDrop; }, 30));
    EXPECT_EQ(f.Carried(), (std::vector<ItemName>(3, ItemName::Apple))) << "one was missing, the worker filled up";
    // The maker takes one; with no maker taking the rest, the worker rests with its load.
    ASSERT_TRUE(f.RunUntil([&] { return wk.WorkState == WorkerState::GoingOnRest || wk.WorkState == WorkerState::Free; }, 30));
    EXPECT_EQ(f.kw.Maker(0).pickedItemsStocks, (std::vector<int>{3}));
    EXPECT_EQ(wk.StockCount, 2);
}

// Removing an item from the middle has to close the gap it leaves. With apple height h and grape
// height g, the top apple starts at h + g and must slide down to h, while the bottom one stays at
// 0. The stacking offset drops to 2h at once, before the slide ends, so a new pick would already
// land at the right height.
TEST(WorkerTrip, HandingInRestacksTheRestOver02Seconds) {
    Farmed f(HiredFarm({Stocked(orc::test::MixedGlassMaker(), {0, 0})}));
    Worker& wk = f.worker();
    wk.PickItem(ItemName::Apple);
    wk.PickItem(ItemName::Grape);
    wk.PickItem(ItemName::Apple);
    Item* bottom = wk.PickedItems[0];
    Item* middle = wk.PickedItems[1];
    Item* top = wk.PickedItems[2];
    const float appleHeight = bottom->yOffset;
    ASSERT_NEAR(top->gameObject->LocalPosition().y, appleHeight + middle->yOffset, 1e-4);
    wk.DropItem(middle);
    EXPECT_EQ(wk.StockCount, 2);
    EXPECT_NEAR(wk.pickedOffsetY, 2 * appleHeight, 1e-4);
    // Halfway through the 0.2 s slide the apple must still be above its final height; a jump
    // straight into place would fail here. The second run ends at 0.25 s, after the slide is over.
    f.w().RunFor(0.1);
    const float halfway = top->gameObject->LocalPosition().y;
    EXPECT_GT(halfway, appleHeight);
    f.w().RunFor(0.15);
    EXPECT_NEAR(top->gameObject->LocalPosition().y, appleHeight, 1e-4);
    EXPECT_NEAR(bottom->gameObject->LocalPosition().y, 0, 1e-4);
}

TEST(WorkerBin, UnwantedItemsAreBinnedOrTurnedToAMakerThatWantsThemOnTheWay) {
    struct Case {
        const char* name;
        bool makerWantsThemOnTheWay;
    };
    for (const Case& c : {Case{"binned", false}, Case{"turned to the maker", true}}) {
        SCOPED_TRACE(c.name);
        // The apple-glass maker is full; only the grape-glass maker has room, for grapes.
        Farmed f(HiredFarm({Stocked(orc::test::AppleGlassMaker(), {3}), Stocked(orc::test::GrapeGlassMaker(), {0})}));
        Worker& wk = f.worker();
        wk.PickItem(ItemName::Apple);
        wk.PickItem(ItemName::Apple);
        wk.GoForDropItems();
        ASSERT_EQ(wk.WorkState, WorkerState::GoingToBin);
        // Taken before any frame runs, while the worker still stands where it chose its target.
        // Asking later, from another position, could name a different bin.
        const Vec3 bin = f.kw.kitchen().NearestBinPoint(wk.gameObject->Position());
        EXPECT_EQ(wk.TargetPos, bin);
        if (c.makerWantsThemOnTheWay) {
            f.w().RunFor(0.3);
            f.kw.Maker(0).pickedItemsStocks[0] = 1;  // the player took apples out by making glasses
            // The total is kept beside the per-kind stocks, so both are changed together. One
            // apple in stock leaves room for 2, which is exactly the worker's load.
            f.kw.Maker(0).TotalPickedItems = 1;
            f.w().RunFor(1.0);
            // The 1.0 s run is long enough for the walking worker to look again for a taker, but
            // the load is still 2 because it has only turned round and not yet arrived.
            EXPECT_EQ(wk.WorkState, WorkerState::GoingToDrop) << "turned within a second";
            EXPECT_EQ(wk.dropSource, &f.kw.Maker(0));
            EXPECT_EQ(wk.StockCount, 2);
            continue;
        }
        // Standing still is not enough to count as arrival, so the distance to the bin is checked
        // as well. The 0.5 s wait before the load is gone is timed from this moment.
        ASSERT_TRUE(f.RunUntil([&] { return !wk.Moving && Vec3::Distance(wk.gameObject->Position(), bin) < 0.5f && wk.path.size() > 0; }, 20));
        const double arrived = f.w().time.time;
        ASSERT_TRUE(f.RunUntil([&] { return wk.StockCount == 0; }, 5));
        EXPECT_NEAR(f.w().time.time - arrived, 0.5, 0.05);
        EXPECT_TRUE(wk.PickedItems.empty());
        EXPECT_EQ(wk.pickedOffsetY, 0);
    }
}

TEST(WorkerWatchdog, AWorkerStandingInAWorkingStateFor10SecondsIsResetAndDelivers) {
    Farmed f(HiredFarm({Stocked(orc::test::AppleGlassMaker(), {0})}));
    Worker& wk = f.worker();
    LogCapture log;
    wk.PickItem(ItemName::Apple);
    wk.WorkState = WorkerState::PickingItems;
    wk.lastProgressTime = static_cast<float>(f.w().time.time);
    f.w().RunFor(9.9);
    EXPECT_EQ(log.Count("Resetting worker state=>", true), 0);
    f.w().RunFor(0.2);
    EXPECT_EQ(log.Count("Resetting worker state=> " + wk.gameObject->name), 1) << "the line names the worker";
    EXPECT_EQ(wk.WorkState, WorkerState::GoingToDrop) << "planning starts over with the load it has";
    // A Free worker is never reset, however long it stands.
    ASSERT_TRUE(f.RunUntil([&] { return wk.WorkState == WorkerState::Free && !wk.Moving; }, 30));
    log.Clear();
    f.w().RunFor(15);
    EXPECT_EQ(log.Count("Resetting worker state=>", true), 0);
}

// Time without progress is what the watchdog measures: a walk of more than 10 s to a far source
// and the picks that follow it are progress, so the worker is not reset at the source.
TEST(WorkerWatchdog, ALongWalkAndThePicksAfterItAreNotCut) {
    Farmed f(HiredFarm({Stocked(orc::test::AppleGlassMaker(), {0})}));
    Worker& wk = f.worker();
    f.kw.fw.Source("AppleSource1").gameObject->SetPosition({70, 0, 10});
    wk.SetSpeed(3.0f, false);
    LogCapture log;
    f.farm().AssignWorkToWorkers();
    ASSERT_EQ(wk.WorkState, WorkerState::GoingForItem);
    const double start = f.w().time.time;
    ASSERT_TRUE(f.RunUntil([&] { return wk.StockCount == wk.pickCapacity; }, 120));
    EXPECT_GT(f.w().time.time - start, LabourAI::kStuckTime) << "the walk alone took longer than the watchdog waits";
    ASSERT_TRUE(f.RunUntil([&] { return f.kw.Maker(0).pickedItemsStocks[0] > 0; }, 120)) << "it delivers";
    EXPECT_EQ(log.Count("Resetting worker state=>", true), 0);
}

TEST(WorkerTrip, ASourcePointWithinOneMetreIsAskedAgainEverySecondInsteadOfWalked) {
    Farmed f(HiredFarm({Stocked(orc::test::AppleGlassMaker(), {0})}));
    Worker& wk = f.worker();
    ItemSource& apples = f.kw.fw.Source("AppleSource1");
    // Half a metre from the pick point is inside the one-metre limit, so the worker has no reason
    // to walk and must rely on timed rechecks instead of an arrival to start picking.
    wk.gameObject->SetPosition(apples.pickPoint->Position() + Vec3(0.5f, 0, 0));
    f.kw.fw.GiveAll("AppleSource1");
    apples.StockCount = 0;
    f.farm().AssignWorkToWorkers();
    // The source has no stock: nothing found anywhere, the maker is let go and planning repeats.
    EXPECT_FALSE(f.kw.Maker(0).IsWorkerAssign);
    EXPECT_FALSE(wk.Moving);
    ASSERT_TRUE(f.RunUntil([&] { return apples.StockCount > 0; }, 5));
    // Planning is retried about once a second, so 1.1 s after stock appears is enough for one
    // retry to find it.
    ASSERT_TRUE(f.RunUntil([&] { return wk.WorkState == WorkerState::GoingForItem; }, 1.1));
    EXPECT_FALSE(wk.Moving) << "close enough: no walk";
    EXPECT_TRUE(f.RunUntil([&] { return wk.StockCount > 0; }, 3)) << "the recheck a second later finds the stock and picks";
}

TEST(WorkerTrip, AtASourceThatIsStillRegrowingALoadedWorkerWaitsAndTakesOnceItGives) {
    Farmed f(HiredFarm({Stocked(orc::test::AppleGlassMaker(), {0})}));
    Worker& wk = f.worker();
    ItemSource& apples = f.kw.fw.Source("AppleSource1");
    wk.gameObject->SetPosition(apples.pickPoint->Position());
    wk.PickItem(ItemName::Apple);
    // PickingItemsNow is called directly, without the planning step before it, so the wanted items
    // and the source have to be filled in first.
    wk.ItemsNeeded = &f.kw.Maker(0).CanReceiveItemsDic();
    wk.itemSource = &apples;
    ASSERT_EQ(f.kw.fw.GiveAll("AppleSource1"), 3);
    apples.StockCount = 3;  // counted as there, but every spot waits out its regrow time
    wk.PickingItemsNow();
    EXPECT_EQ(wk.WorkState, WorkerState::GoingForItem);
    // A spot refuses for 1.5 s after giving out. The recheck at about 1 s is therefore too early
    // and the load stays at 1; the one at about 2 s succeeds, inside the further 1.5 s allowed
    // below.
    f.w().RunFor(1.2);
    EXPECT_EQ(wk.StockCount, 1) << "still regrowing a second later";
    EXPECT_TRUE(f.RunUntil([&] { return wk.StockCount == 2; }, 1.5)) << "taken at the next recheck";
    EXPECT_FALSE(wk.Moving);
}

TEST(WorkerTrip, AtAMakerUsedAsASourceExactlyTheMissingNumberIsTaken) {
    // A maker whose product is an ingredient of another: apples made from grapes.
    KitchenSetup setup = HiredFarm({Stocked(orc::test::AppleGlassMaker(), {1}), Bought(orc::test::Maker("Apple", {"Grape"}), 3, {3})});
    // Replaces the default sources, leaving no farm source of apples. The second maker, with 3
    // finished apples, is then the only place to get them. Two are missing at the first maker, so
    // 1 of the 3 stays behind.
    setup.farm.sources = {{"Grape", 1}};
    setup.farm.ports = {{"Grape", {{1, 10, 10}}}};
    Farmed f(setup);
    Worker& wk = f.worker();
    ItemMaker& appleMaker = f.kw.Maker(1);
    f.farm().AssignWorkToWorkers();
    EXPECT_EQ(wk.itemSource, &appleMaker);
    EXPECT_EQ(wk.TargetPos, appleMaker.sendingPoint->Position());
    ASSERT_TRUE(f.RunUntil([&] { return wk.WorkState == WorkerState::GoingToDrop; }, 30));
    EXPECT_EQ(f.Carried(), (std::vector<ItemName>(2, ItemName::Apple))) << "two were missing; capacity 3 is not filled";
    EXPECT_EQ(appleMaker.BakedStock, 1);
}

// ---- Hiring, restoring, levels ----------------------------------------------------------------

TEST(WorkerHire, AHiredWorkerWalksToARestSpotAndStartsItsFirstTripHalfASecondLater) {
    KitchenSetup setup = HiredFarm({Stocked(orc::test::AppleGlassMaker(), {0})});
    setup.farm.workers = {{1, 100, 0}};
    setup.farm.speedLvl = {0};
    setup.farm.capLvl = {0};
    Farmed f(setup);
    FarmManager& farm = f.farm();
    ASSERT_EQ(farm.GetWorkerCount(), 0);
    farm.UnlockWorker(1);
    ASSERT_EQ(farm.GetWorkerCount(), 1);
    Worker& wk = f.worker();
    EXPECT_EQ(wk.Id, 1);
    EXPECT_EQ(wk.gameObject->Position(), farm.Workers()->spawnPoint->Position());
    EXPECT_EQ(wk.gameObject->Parent(), farm.gameObject);
    EXPECT_EQ(wk.GetWaitPoint(), &farm.Workers()->waitPoints[0]);
    EXPECT_EQ(wk.TargetPos, farm.Workers()->waitPoints[0].waitPoint->Position());
    EXPECT_EQ(wk.groundSpeed, 2.0f);
    EXPECT_EQ(wk.pickCapacity, 2);
    const InventoryData& rec = farm.GetInventoryData();
    EXPECT_EQ((*rec.laboursSpeedLvl)[0], 1);
    EXPECT_EQ((*rec.laboursCapLvl)[0], 1);
    f.w().Step();
    EXPECT_EQ((*f.kw.fw.ReadSave().laboursSpeedLvl)[0], 1) << "the hire is in the farm file at the end of its frame";
    f.w().RunFor(0.45 - 1.0 / 60);
    EXPECT_TRUE(wk.WorkState == WorkerState::Free) << "still on its way to rest";
    f.w().RunFor(0.1);
    EXPECT_EQ(wk.WorkState, WorkerState::GoingForItem);
    EXPECT_EQ(wk.GetWaitPoint(), nullptr) << "the rest spot is freed when it leaves for work";
    EXPECT_FALSE(farm.Workers()->waitPoints[0].Using);
}

TEST(WorkerHire, AvailableWhileFreeOrOnItsWayToRest) {
    Farmed f(HiredFarm({orc::test::AppleGlassMaker()}));
    Worker& wk = f.worker();
    // The states are set by number, so this depends on the order of the enum: 0 and 7 are
    // available and 1 to 6 are not. Inserting or reordering states means revisiting these numbers.
    for (int s = 0; s <= 7; ++s) {
        wk.WorkState = static_cast<WorkerState>(s);
        EXPECT_EQ(wk.Avail(), s == 0 || s == 7) << s;
    }
}

TEST(WorkerRestore, AHiredEntryIsRestoredOnARestSpotAtItsSavedRungs) {
    struct Case {
        int speedLvl, capLvl;
        float speed;
        int cap;
    };
    // Levels 0 are a hire whose levels were never written; levels beyond the ladder read its top.
    for (const Case& c : {Case{0, 0, 2, 2}, Case{1, 1, 2, 2}, Case{3, 2, 4, 3}, Case{9, 7, 6, 6}}) {
        SCOPED_TRACE(std::to_string(c.speedLvl) + "/" + std::to_string(c.capLvl));
        KitchenSetup setup = HiredFarm({orc::test::AppleGlassMaker()}, c.capLvl);
        setup.farm.speedLvl = {c.speedLvl};
        setup.farm.workers.push_back({2, 900, 899});  // not paid in full: no worker
        setup.farm.speedLvl.push_back(0);
        setup.farm.capLvl.push_back(0);
        Farmed f(setup);
        FarmManager& farm = f.farm();
        ASSERT_EQ(farm.GetWorkerCount(), 1);
        Worker& wk = f.worker();
        EXPECT_EQ(wk.Id, 1);
        EXPECT_EQ(wk.groundSpeed, c.speed);
        EXPECT_EQ(wk.pickCapacity, c.cap);
        EXPECT_LT(Vec3::Distance(wk.gameObject->Position(), farm.Workers()->waitPoints[0].waitPoint->Position()), 0.01f);
        EXPECT_TRUE(farm.Workers()->waitPoints[0].Using);
        EXPECT_EQ(wk.WorkState, WorkerState::Free);
        EXPECT_FALSE(wk.Moving);
        EXPECT_TRUE(f.kw.fw.Hiring(1).Unlocked);
        EXPECT_FALSE(f.kw.fw.Hiring(1).unlockTrig->ActiveSelf());
        EXPECT_FALSE(f.kw.fw.Hiring(2).Unlocked);
        EXPECT_EQ(farm.GetWorkerByIndex(1), nullptr);
        EXPECT_EQ(farm.GetWorkerByIndex(-1), nullptr);
    }
}

TEST(WorkerLevels, SpeedAndCapacityLevelUpsRaiseTheRecordAndApplyTheNextRung) {
    Farmed f(HiredFarm({orc::test::AppleGlassMaker()}, 1));
    FarmManager& farm = f.farm();
    const InventoryData& rec = farm.GetInventoryData();
    (*farm.GetInventoryData().laboursSpeedLvl)[0] = 1;
    farm.LvlupCharSpeed(1);
    EXPECT_EQ((*rec.laboursSpeedLvl)[0], 2);
    EXPECT_EQ(f.worker().groundSpeed, 3.0f);
    farm.LvlupCharCap(1);
    farm.LvlupCharCap(1);
    EXPECT_EQ((*rec.laboursCapLvl)[0], 3);
    EXPECT_EQ(f.worker().pickCapacity, 4);
    LogCapture log;
    farm.LvlupCharSpeed(2);
    EXPECT_EQ(log.Count("no such farm worker in the record=> 2"), 1);
}

TEST(WorkerQueries, RemainingHirePricesAndTheFirstFreeRestSpot) {
    KitchenSetup setup = HiredFarm({orc::test::AppleGlassMaker()});
    setup.farm.workers.push_back({2, 500, 120});
    setup.farm.speedLvl.push_back(0);
    setup.farm.capLvl.push_back(0);
    Farmed f(setup);
    FarmManager& farm = f.farm();
    EXPECT_EQ(farm.WorkerUnlockPrice(1), 0);
    EXPECT_EQ(farm.WorkerUnlockPrice(2), 380);
    LogCapture log;
    EXPECT_EQ(farm.WorkerUnlockPrice(3), FarmManager::kNoPrice);
    EXPECT_EQ(log.Count("no such farm worker in the record=> 3"), 1);
    ASSERT_EQ(farm.Workers()->waitPoints.size(), 3u);
    EXPECT_EQ(farm.AvailWaitPoint(), &farm.Workers()->waitPoints[1]) << "the restored worker holds the first";
    farm.Workers()->waitPoints[1].Using = true;
    farm.Workers()->waitPoints[2].Using = true;
    EXPECT_EQ(farm.AvailWaitPoint(), nullptr);
}

TEST(WorkerAnimation, TheIdleClipsEndAlternatesVariantsWithThePlainIdle) {
    World w;
    GameObject* model = w.CreateObject("Model");
    Animator* anim = model->AddComponent<Animator>();
    WorkerAnim* wa = model->AddComponent<WorkerAnim>();
    // The animator is looked up in the first frame, so this Step has to come before IdleCompleted
    // is called.
    w.Step();
    ASSERT_EQ(wa->anim, anim) << "found on its own object at the first frame";
    // Each round makes two calls: the first leaves the plain idle (0) for variant 1 or 2, the
    // second returns to 0. Either variant is accepted, so the test does not depend on which one is
    // chosen.
    for (int round = 0; round < 6; ++round) {
        wa->IdleCompleted();
        const float v = anim->GetFloat("IdleVal");
        EXPECT_TRUE(v == 1 || v == 2) << v;
        wa->IdleCompleted();
        EXPECT_EQ(anim->GetFloat("IdleVal"), 0);
    }
}

// A worker is made with room for what the top of its capacity ladder carries, so that no load in
// play grows its stack; a ladder of absurd height makes bounded room.
TEST(WorkerRoom, AHiredWorkerHasRoomForTheTopOfItsLadderBounded) {
    struct Case {
        int rungs;  // the fixture's ladders run 2, 3, ... so the top carries rungs + 1
        std::size_t atLeast;
        std::size_t below;
    };
    // With 5 rungs the top carries 6, so there must be room for 6 but fewer than 65. With 200
    // rungs the top would carry 201, and the room must stay below that while still reaching 64.
    // The limits are ranges because a vector may reserve more than it was asked for.
    for (const Case c : {Case{5, 6, 64 + 1}, Case{200, 64, 201}}) {
        SCOPED_TRACE(c.rungs);
        KitchenSetup setup = HiredFarm({Stocked(orc::test::AppleGlassMaker(), {2})});
        setup.farm.capRungs = c.rungs;
        Farmed f(setup);
        Worker& w = f.worker();
        // The longer ladder does not change the load: level 2 still carries 3. Only the reserved
        // room follows the top rung.
        EXPECT_EQ(w.pickCapacity, 3);
        EXPECT_GE(w.PickedItems.capacity(), c.atLeast);
        EXPECT_LT(w.PickedItems.capacity(), c.below);
    }
}
