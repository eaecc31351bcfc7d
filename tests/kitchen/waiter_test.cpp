#include "kitchen/waiter.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/camera_rig.hpp"
#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "dining/table_fixture.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/log.hpp"
#include "platform/nav/straight_path_finder.hpp"
#include "platform/world.hpp"
#include "staff/unlock_npc.hpp"
#include "staff/wait_point.hpp"
#include "ui/tutorial_manager.hpp"

using namespace orc;
using orc::test::Bought;
using orc::test::EntrySetup;
using orc::test::KitchenSetup;
using orc::test::KitchenWorld;
using orc::test::TableSetup;
using orc::test::TableWorld;
using orc::test::TableWorldSetup;

namespace {

constexpr ItemName AG = ItemName::AppleGlass;
constexpr ItemName GG = ItemName::GrapeGlass;

// The waiters' ladders of the fixture: speed level k walks at 1 + k m/s, capacity level k carries k.
constexpr int kFast = 5;

// Every path request fails, as when the target lies off the walkable ground.
class FailingPathFinder : public PathFinder {
protected:
    // Ignores both end points and writes nothing to the span, so a walk fails however near its
    // target is.
    PathAnswer FindPath(Vec3, Vec3, std::span<Vec3>) override { return PathAnswer::Fail("off the mesh"); }
};

// A kitchen with an AppleGlass and a GrapeGlass maker holding `stocks` finished items each, a
// table of four seats and one of two, and waiters hired by an earlier run at capacity levels
// `caps` (one waiter each) and the fastest speed.
struct Staffed {
    TableWorld tw;

    // Static because it runs in the constructor's initialiser list, before the other members
    // exist. `stocks` needs two entries, AppleGlass first; `at` throws if one is missing.
    static TableWorldSetup Setup(std::vector<int> stocks, std::size_t waiters) {
        KitchenSetup k = orc::test::With({Bought(orc::test::AppleGlassMaker(), stocks.at(0)), Bought(orc::test::GrapeGlassMaker(), stocks.at(1))});
        // Ids count from 1. Price and paid amount are both 100, so the waiter is already hired
        // when the save is loaded.
        for (std::size_t i = 0; i < waiters; ++i) k.waiters.push_back({static_cast<int>(i) + 1, 100, 100});
        TableWorldSetup s;
        s.tables = {TableSetup().Seats(4), TableSetup().Seats(2)};
        s.kitchen = k;
        return s;
    }

    // The setup alone does not carry the waiters' levels, so the record made from it is edited,
    // then saved, then loaded by the build. Edits after `Build` would not reach the waiters.
    // `caps` also sets how many waiters there are.
    explicit Staffed(std::vector<int> caps, std::vector<int> stocks = {4, 4}) : tw(Setup(stocks, caps.size())) {
        KitchenData rec = KitchenWorld::Record(tw.kw.setup);
        for (std::size_t i = 0; i < caps.size(); ++i) {
            (*rec.waitersCapLvl)[i] = caps[i];
            (*rec.waitersSpeedLvl)[i] = kFast;
        }
        tw.kw.WriteSave(rec);
        tw.Build();
    }

    World& w() { return tw.world(); }
    KitchenManager& k() { return tw.kitchen(); }
    // Takes a position counted from 0, while the waiters' ids count from 1: `waiter(0)` has id 1.
    Waiter& waiter(int index = 0) { return *k().GetWaiterByIndex(index); }
    ItemMaker& maker(ItemName made) { return *k().GetMakerByMadeName(made); }
    // A seated customer whose order is `qty` of `kind`; seats fill table 1 first.
    OrderPtr Order(ItemName kind, int qty) {
        ++seated_;
        // The fifth call gives table 2, seat 1. The two tables have six seats, so one fixture
        // takes at most six orders.
        Customer& c = seated_ <= 4 ? tw.SeatCustomer(1, seated_, kind, qty) : tw.SeatCustomer(2, seated_ - 4, kind, qty);
        return c.myOrder;
    }
    template <class F>
    bool RunUntil(F done, double seconds) {
        return orc::test::RunUntil(w(), std::move(done), seconds);
    }
    // Items still to be brought: 2 ordered and 1 served leaves 1, and 0 means the order is
    // complete.
    int Need(const OrderPtr& o) { return o->Qty - o->ServedQty; }
    // The first waiter carrying an AppleGlass while only a GrapeGlass is wanted: it heads for the bin.
    Waiter& CarryingUnwanted() {
        // The GrapeGlass order has to be there first. With no open order at all, a waiter with
        // items in hand goes to rest instead of the bin, as the served-order cases below show.
        Order(GG, 1);
        // Puts the item straight into the waiter's hands, with no claim and no trip to a maker.
        waiter().PickItem(AG);
        waiter().GotoPickItems();
        return waiter();
    }

private:
    int seated_ = 0;
};

// Sorts by address, which has no meaning of its own but is the same for both sides of a
// comparison. The list is taken by value, so the kitchen's own list keeps its order.
std::vector<OrderPtr> Sorted(std::vector<OrderPtr> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

// ---- Claiming ---------------------------------------------------------------------------------

TEST(WaiterClaims, TheEarlierHiredWaiterTakesTheOnlyOrderAndTheOtherRests) {
    // Both waiters have the same capacity and speed, so only their order of hiring can decide who
    // gets the claim.
    Staffed s({3, 3});
    OrderPtr o = s.Order(AG, 1);
    s.k().AssignWorkToWaiters();
    Waiter& first = s.waiter(0);
    Waiter& second = s.waiter(1);
    EXPECT_EQ(first.WorkState, WorkerState::GoingForItem);
    EXPECT_EQ(first.itemSource, &s.maker(AG));
    EXPECT_EQ(first.myOrders, std::vector<OrderPtr>{o});
    EXPECT_EQ(second.WorkState, WorkerState::Free);
    EXPECT_TRUE(second.myOrders.empty());
    EXPECT_EQ(s.k().AssignedOrders, std::vector<OrderPtr>{o});

    ASSERT_TRUE(s.RunUntil([&] { return s.Need(o) == 0; }, 30));
    EXPECT_EQ(first.StockCount, 0);
    EXPECT_EQ(GameManager::inst->tally.ordersServedByWaiters, 1);
    EXPECT_EQ(GameManager::inst->tally.itemsCarriedByStaff, 1);
    EXPECT_TRUE(s.k().AssignedOrders.empty()) << "a served order holds no claim";
    // Also waits for the walk to end, so the wait point is checked on a waiter that has come to
    // rest.
    EXPECT_TRUE(s.RunUntil([&] { return first.WorkState == WorkerState::Free && !first.Moving; }, 30));
    EXPECT_NE(first.GetWaitPoint(), nullptr);
}

// With capacity 1, each waiter can cover just one of the two single-item orders, so the second
// order is left for the second waiter.
TEST(WaiterClaims, TwoWaitersNeverTakeTheSameOrderAndServeBoth) {
    Staffed s({1, 1});
    OrderPtr a = s.Order(AG, 1), b = s.Order(AG, 1);
    s.k().AssignWorkToWaiters();
    ASSERT_EQ(s.waiter(0).myOrders, std::vector<OrderPtr>{a});
    ASSERT_EQ(s.waiter(1).myOrders, std::vector<OrderPtr>{b});
    std::vector<OrderPtr> seen;
    // The check sits inside the wait condition, so it is repeated while the world runs and also
    // catches a double claim that lasts only a moment.
    ASSERT_TRUE(s.RunUntil([&] {
        for (int i = 0; i < 2; ++i) {
            for (const OrderPtr& o : s.waiter(i).myOrders) {
                const std::vector<OrderPtr>& other = s.waiter(1 - i).myOrders;
                EXPECT_TRUE(std::find(other.begin(), other.end(), o) == other.end()) << "both waiters hold one order";
            }
        }
        return s.Need(a) == 0 && s.Need(b) == 0;
    }, 40));
    EXPECT_EQ(GameManager::inst->tally.ordersServedByWaiters, 2);
}

// A plan is checked right after the hand-out, before the world takes a step, so the lists show the
// decision itself and not its progress.
TEST(WaiterClaims, APlanClaimsUpToCapacityAndFourOrdersAndHeadsForTheLastKindFound) {
    struct Case {
        const char* name;
        int cap;
        std::vector<std::pair<ItemName, int>> orders;
        std::vector<int> stocks;  // AppleGlass, GrapeGlass makers
        // Kinds and amounts to fetch, in the order found. In the first case capacity 3 takes both
        // AppleGlass and has room for one of the two GrapeGlass; that second order is still
        // claimed although it is only partly covered.
        std::vector<std::pair<ItemName, int>> needed;
        std::vector<int> claimed;  // indices into orders
        ItemName makerOf;          // None: no trip, the waiter rests
    };
    // In the second case capacity 5 would fit all five single items, but the plan stops at four
    // orders. In the out-of-stock cases the order that cannot be fetched loses its claim, so
    // another plan can take it later.
    const std::vector<Case> cases = {
        {"two kinds, the last found wins", 3, {{AG, 2}, {GG, 2}}, {4, 4}, {{AG, 2}, {GG, 1}}, {0, 1}, GG},
        {"never five orders", 5, {{AG, 1}, {AG, 1}, {AG, 1}, {AG, 1}, {AG, 1}}, {4, 4}, {{AG, 4}}, {0, 1, 2, 3}, AG},
        {"a kind out of stock is let go", 3, {{AG, 1}, {GG, 1}}, {4, 0}, {{AG, 1}}, {0}, AG},
        {"the last kind out of stock is let go", 3, {{GG, 1}, {AG, 1}}, {0, 4}, {{GG, 1}}, {0}, GG},
        {"nothing in stock for any order", 3, {{GG, 1}}, {4, 0}, {}, {}, ItemName::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new restaurant for each case, so claims, seats and stock from the case before cannot
        // leak in.
        Staffed s({c.cap}, c.stocks);
        std::vector<OrderPtr> orders;
        for (auto [kind, qty] : c.orders) orders.push_back(s.Order(kind, qty));
        s.k().AssignWorkToWaiters();
        Waiter& w = s.waiter();
        EXPECT_EQ(w.ItemsNeeded, c.needed);
        std::vector<OrderPtr> claimed;
        for (int i : c.claimed) claimed.push_back(orders[static_cast<std::size_t>(i)]);
        EXPECT_EQ(w.myOrders, claimed);
        // Compared without regard to order, since only the set of claimed orders matters here.
        EXPECT_EQ(Sorted(s.k().AssignedOrders), Sorted(claimed)) << "no claim without a trip to serve it";
        if (c.makerOf == ItemName::None) {
            EXPECT_TRUE(w.Avail());
        } else {
            EXPECT_EQ(w.WorkState, WorkerState::GoingForItem);
            EXPECT_EQ(w.itemSource, &s.maker(c.makerOf));
        }
    }
}

// ---- Orders served by someone else ------------------------------------------------------------

TEST(WaiterServed, AnOrderThePlayerServedFirstSendsTheWaiterToTheNextCustomerTheBinOrRest) {
    // `then` is the state expected straight after the kitchen is told that the claimed order is
    // complete.
    struct Case {
        const char* name;
        ItemName otherOrder;  // placed after the waiter picked up; None: no other order
        WorkerState then;
    };
    const std::vector<Case> cases = {
        {"another customer wants the same", AG, WorkerState::GoingToDrop},
        {"only another kind is wanted", GG, WorkerState::GoingToBin},
        {"nobody wants anything", ItemName::None, WorkerState::GoingOnRest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Staffed s({3});
        OrderPtr o = s.Order(AG, 2);
        s.k().AssignWorkToWaiters();
        Waiter& w = s.waiter();
        // Reaching this state means the pick-up is over, so the waiter holds both items when its
        // order disappears.
        ASSERT_TRUE(s.RunUntil([&] { return w.WorkState == WorkerState::GoingToDrop; }, 30));
        ASSERT_EQ(w.StockCount, 2);
        // Placed only now, so it cannot be part of the first plan. It stays null in the last case,
        // and is used below only where the waiter is expected to go on to a customer.
        OrderPtr other = c.otherOrder == ItemName::None ? nullptr : s.Order(c.otherOrder, 1);
        // The player completes it at the table.
        o->ServedQty = o->Qty;
        // The quantity is raised before this call, and the new state is checked with no step in
        // between: the waiter is redirected within the call itself.
        s.k().RemoveServedOrder(o);
        EXPECT_EQ(w.WorkState, c.then);
        // The change of plan costs no items in any case; even a waiter sent to rest keeps what it
        // carries.
        EXPECT_EQ(w.StockCount, 2);
        EXPECT_TRUE(std::find(s.k().AssignedOrders.begin(), s.k().AssignedOrders.end(), o) == s.k().AssignedOrders.end());
        if (c.then == WorkerState::GoingToDrop) {
            EXPECT_EQ(w.dropChair, other->MyCustomer->MyChair);
            EXPECT_TRUE(s.RunUntil([&] { return s.Need(other) == 0; }, 30));
        }
    }
}

// A bin decision that is already pending must not fire once the waiter has been given a customer.
TEST(WaiterBin, ASendToACustomerWhileTheBinWaitsKeepsTheItems) {
    Staffed s({3});
    Waiter& w = s.CarryingUnwanted();
    ASSERT_EQ(w.WorkState, WorkerState::GoingToBin);
    // Asks for more than a second of world time as well as a stop, so a waiter that has not set
    // off yet is not taken for one that has arrived.
    ASSERT_TRUE(s.RunUntil([&] { return !w.Moving && s.w().time.time > 1; }, 30));
    ASSERT_EQ(w.WorkState, WorkerState::GoingToBin) << "at the bin, the bin decision is 0.5 s away";
    OrderPtr wanted = s.Order(AG, 1);
    // Called by hand to turn the waiter inside the half second before the bin decision, without
    // waiting for its own recheck.
    w.RecheckSaveToBin();
    ASSERT_EQ(w.WorkState, WorkerState::GoingToDrop);
    // Served at its seat by someone else, which tells no waiter.
    wanted->ServedQty = wanted->Qty;
    // Erased directly because `RemoveServedOrder` would redirect the waiter at once, and this test
    // needs it to keep walking to a customer who no longer wants anything.
    std::erase(s.k().AllOrders, wanted);
    // 0.6 s outlasts the 0.5 s bin decision, so a decision still pending would have emptied the
    // waiter's hands by now.
    s.w().RunFor(0.6);
    EXPECT_EQ(w.StockCount, 1) << "nothing is binned on the way to a customer";
    EXPECT_EQ(w.WorkState, WorkerState::GoingToDrop);
    // On arrival it finds the customer served, and only then bins at the bin.
    ASSERT_TRUE(s.RunUntil([&] { return w.StockCount == 0; }, 30));
    // Measured at the moment the stock reaches 0, so items thrown away at the customer's table
    // would fail here.
    EXPECT_LT(Vec3::Distance(w.gameObject->Position(), s.k().NearestBinPoint(w.gameObject->Position())), 0.5f);
}

// Here the waiter has to notice the new order by itself, with no recheck called from outside.
TEST(WaiterBin, ACarriedItemNobodyWantsIsBinnedAndAnOrderForItOnTheWayTurnsTheWaiter) {
    Staffed s({3});
    Waiter& w = s.CarryingUnwanted();
    ASSERT_EQ(w.WorkState, WorkerState::GoingToBin);
    s.w().RunFor(0.2);
    OrderPtr wanted = s.Order(AG, 1);
    // 1.1 s leaves room for one full recheck interval and a little slack, but not for a second
    // one.
    ASSERT_TRUE(s.RunUntil([&] { return w.WorkState == WorkerState::GoingToDrop; }, 1.1)) << "the bin walk rechecks every second";
    EXPECT_TRUE(s.RunUntil([&] { return s.Need(wanted) == 0; }, 30));
}

// ---- Stalls -----------------------------------------------------------------------------------

TEST(WaiterStall, AFailedPathKeepsTheStateAndTheWatchdogPlansAnewOnceAPathCan) {
    // A failed walk must not lose the plan: the claim stays, and the watchdog later starts the
    // work again.
    Staffed s({3});
    OrderPtr o = s.Order(AG, 1);
    // Swapped before the hand-out, so the very first walk fails.
    s.w().SetPathFinder(std::make_unique<FailingPathFinder>());
    LogCapture log;
    s.k().AssignWorkToWaiters();
    Waiter& w = s.waiter();
    s.w().RunFor(1);
    EXPECT_TRUE(log.Contains("A calculation fail with an error=> "));
    EXPECT_EQ(w.WorkState, WorkerState::GoingForItem);
    EXPECT_EQ(w.myOrders, std::vector<OrderPtr>{o});
    // A working path finder does not restart the walk by itself; the waiter still stands until the
    // watchdog resets it.
    s.w().SetPathFinder(std::make_unique<StraightPathFinder>());
    // No reset may have been logged so far, otherwise the wait below would end on an old message.
    EXPECT_FALSE(log.Contains("Resetting waiter state=>"));
    ASSERT_TRUE(s.RunUntil([&] { return log.Contains("Resetting waiter state=>"); }, 10));
    EXPECT_TRUE(s.RunUntil([&] { return s.Need(o) == 0; }, 30));
}

// A walk that takes longer than the watchdog waits is progress all the way: a slow waiter sent to
// a far maker walks there, picks and serves without being reset.
TEST(WaiterStall, AWalkLongerThanTheWatchdogWaitsIsNotCut) {
    Staffed s({3});
    s.maker(AG).gameObject->SetPosition({60, 0, -5});
    OrderPtr o = s.Order(AG, 2);
    Waiter& w = s.waiter();
    w.SetSpeed(2.0f, false);
    LogCapture log;
    s.k().AssignWorkToWaiters();
    ASSERT_EQ(w.WorkState, WorkerState::GoingForItem);
    const double start = s.w().time.time;
    ASSERT_TRUE(s.RunUntil([&] { return w.StockCount == 2; }, 120));
    EXPECT_GT(s.w().time.time - start, LabourAI::kStuckTime) << "the walk alone took longer than the watchdog waits";
    ASSERT_TRUE(s.RunUntil([&] { return s.Need(o) == 0; }, 120));
    EXPECT_EQ(log.Count("Resetting waiter state=>", true), 0);
}

// ---- Hiring and levels ------------------------------------------------------------------------

TEST(WaiterHire, AHireAtItsZoneIsSavedInItsFrameAndLevelsSurviveARestart) {
    KitchenSetup k = orc::test::With({Bought(orc::test::AppleGlassMaker(), 2)});
    k.waiters = {{1, 100, 0}, {2, 500, 0}};
    TableWorldSetup ts;
    ts.kitchen = k;
    TableWorld tw(ts);
    tw.kw.WriteSave(KitchenWorld::Record(k));
    tw.Build();
    KitchenManager& km = tw.kitchen();
    ASSERT_TRUE(km.GetWaiterCount() == 0);
    CameraRig* rig = tw.world().CreateObject("Rig")->AddComponent<CameraRig>();
    tw.world().AwakePending();
    GameManager::camFollow = rig;
    UnlockNPC& zone = tw.kw.WaiterHiring(1);
    zone.PayCash(zone.CashToUnlock());
    tw.world().RunFor(0.3 + 0.1);
    ASSERT_EQ(km.GetWaiterCount(), 1);
    Waiter& w = *km.GetWaiterByIndex(0);
    EXPECT_EQ(rig->FocusTarget, w.gameObject) << "the camera shows the first waiter";
    EXPECT_TRUE(rig->IsFocusForDuration);
    EXPECT_FLOAT_EQ(rig->focusDuration, 1.5f);
    EXPECT_EQ(w.Id, 1);
    EXPECT_FLOAT_EQ(w.groundSpeed, 2);
    EXPECT_EQ(w.pickCapacity, 1);
    KitchenData saved = tw.kw.ReadSave();
    EXPECT_EQ((*saved.workersUnlock)[0]->paidAmount, 100);
    EXPECT_EQ(*saved.waitersSpeedLvl, (std::vector<int>{1, 0}));

    km.LvlupCharSpeed(1);
    km.LvlupCharSpeed(1);
    km.LvlupCharCap(1);
    EXPECT_FLOAT_EQ(w.groundSpeed, 4);
    EXPECT_EQ(w.pickCapacity, 2);
    tw.world().Step();
    saved = tw.kw.ReadSave();
    EXPECT_EQ(*saved.waitersSpeedLvl, (std::vector<int>{3, 0}));
    EXPECT_EQ(*saved.waitersCapLvl, (std::vector<int>{2, 0}));

    tw.Build();
    KitchenManager& again = tw.kitchen();
    ASSERT_EQ(again.GetWaiterCount(), 1);
    Waiter& back = *again.GetWaiterByIndex(0);
    EXPECT_FLOAT_EQ(back.groundSpeed, 4);
    EXPECT_EQ(back.pickCapacity, 2);
    ASSERT_NE(back.GetWaitPoint(), nullptr);
    EXPECT_LT(Vec3::Distance(back.gameObject->Position(), back.GetWaitPoint()->waitPoint->Position()), 0.01f)
        << "placed on its rest spot at once";
    EXPECT_TRUE(tw.kw.WaiterHiring(1).Unlocked);
    EXPECT_FALSE(tw.kw.WaiterHiring(2).Unlocked);
}

TEST(WaiterHire, ADelayedOfferIsReplacedByADirectOne) {
    Staffed s({3});
    // The load's offer is still 2 s away.
    ASSERT_TRUE(s.k().IsInvoking("AssignWorkToWaiters"));
    s.Order(AG, 1);
    // A direct hand-out also cancels the one scheduled by the load; otherwise the delayed one
    // would still run later, on top of this plan.
    s.k().AssignWorkToWaiters();
    EXPECT_FALSE(s.k().IsInvoking("AssignWorkToWaiters"));
    EXPECT_EQ(s.waiter().WorkState, WorkerState::GoingForItem);
}

// Needs no tables or customers, so the kitchen is built alone. `waiterGate` is the tutorial step
// that holds the zone back.
TEST(WaiterHire, TheHiringZonesShowWhenTheTutorialEnds) {
    KitchenSetup k = orc::test::With({orc::test::AppleGlassMaker()});
    k.waiters = {{1, 100, 0}};
    k.waiterGate = 22;
    KitchenWorld kw(k);
    kw.WriteSave(KitchenWorld::Record(k));
    kw.Build();
    UnlockNPC& zone = kw.WaiterHiring(1);
    EXPECT_FALSE(zone.unlockTrig->ActiveSelf());
    // The index is moved to the gate's step first, then that step is completed, which skips the
    // tutorial steps before it.
    TutorialManager::inst->TutorialIndex = 22;
    TutorialManager::inst->TutCompleteIndex(22);
    EXPECT_FALSE(TutorialManager::IsTutorialPlaying);
    EXPECT_TRUE(zone.unlockTrig->ActiveSelf());
}
