#include "dining/table.hpp"

#include <gtest/gtest.h>

#include "cash/cash.hpp"
#include "dining/table_fixture.hpp"
#include "platform/engine.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;
using orc::test::TableSetup;
using orc::test::TableWorld;
using orc::test::TableWorldSetup;

namespace {

// Settings other than the tables keep their defaults: a saved record, a bare player and no regular
// spawning, so no arrivals disturb the seats a test fills by hand.
TableWorldSetup Tables(std::vector<TableSetup> tables) {
    TableWorldSetup s;
    s.tables = std::move(tables);
    return s;
}

// Records what ReceiveItem reports. The callback captures this object's address, so the object
// must outlive the call and stay where it is. The kind starts as Apple, so a later None proves
// that the callback wrote it.
struct Served {
    int calls = 0;
    bool received = false;
    ItemName kind = ItemName::Apple;
    ReceiveAction Act() {
        return [this](bool r, ItemName k) {
            ++calls;
            received = r;
            kind = k;
        };
    }
};

// Records each payout. Both vectors grow in the same call, so entry i of amounts and entry i of
// from describe the same bundle.
struct Paid {
    std::vector<float> amounts;
    std::vector<Vec3> from;
    CashAction Act() {
        return [this](float a, Vec3 p) {
            amounts.push_back(a);
            from.push_back(p);
        };
    }
};

// Counts the bundle objects that are really visible instead of trusting CashIndex, so a test can
// catch the two drifting apart.
int ShownBundles(const CashStack& s) {
    int n = 0;
    for (GameObject* b : s.cashes) n += b->ActiveSelf() ? 1 : 0;
    return n;
}

// The pool keeps its objects for reuse, so its size says nothing about flights; an active object
// is what counts as flying.
int Flying(CashManager& m) {
    int n = 0;
    for (Cash* c : m.moveableCashes) n += c->gameObject->ActiveSelf() ? 1 : 0;
    return n;
}

// Takes a seated test customer back into the queue, as if it had never sat down.
void BackToQueue(DiningManager& dm, Customer& c) {
    // Both directions of the seat link are cleared, but the table's ChairsUsed is not. The caller
    // must reset that count itself, or the table still looks occupied.
    if (c.MyChair) {
        c.MyChair->IsUsing = false;
        c.MyChair->MyCustomer = nullptr;
        c.MyChair = nullptr;
    }
    // Customers join at the back, so the order of calls to this helper is the order in which they
    // wait.
    c.currWork = CustomerWork::InQueue;
    dm.queueCustomers.push_back(&c);
}

// ---- Serving at a table ---------------------------------------------------------------------

struct Serving : ::testing::Test {
    TableWorld tw{Tables({TableSetup().Seats(2), TableSetup().Seats(2)})};
    void SetUp() override { tw.Build(); }
};

// Receiving needs two things at once: a seat counted in ChairsUsed and a customer whose order is
// still short. The test removes one condition at a time.
TEST_F(Serving, NothingCanBeReceivedWhileNoSeatIsCountedAsTaken) {
    Table& t = tw.Table(1);
    EXPECT_FALSE(t.CanReceive());
    Customer& c = tw.SeatCustomer(1, 1, ItemName::AppleGlass, 1);
    EXPECT_TRUE(t.CanReceive());
    EXPECT_TRUE(t.CanReceive(&tw.Seat(1, 1)));
    EXPECT_FALSE(t.CanReceive(&tw.Seat(1, 2))) << "nobody sits there";
    // The customer still references the seat, but the table counts nobody.
    t.ChairsUsed = 0;
    EXPECT_FALSE(t.CanReceive());
    EXPECT_FALSE(t.CanReceive(&tw.Seat(1, 1)));
    t.ChairsUsed = 1;
    // The order is for 1, so a ServedQty of 1 leaves nothing to bring although the seat is still
    // taken.
    c.myOrder->ServedQty = 1;
    EXPECT_FALSE(t.CanReceive()) << "the customer needs nothing more";
}

TEST_F(Serving, TheSeatedCustomersOrderedKindLeavesAndTheOtherCarriedItemStays) {
    Customer& c = tw.SeatCustomer(1, 2, ItemName::GrapeGlass, 1);
    // Only the second item matches the order, so the table has to search the stack instead of
    // judging it by its bottom item.
    std::vector<Item*> carried = tw.Carry({ItemName::AppleGlass, ItemName::GrapeGlass});
    Served s;
    tw.Table(1).ReceiveItem(carried, s.Act());
    EXPECT_EQ(s.calls, 1);
    EXPECT_TRUE(s.received);
    EXPECT_EQ(s.kind, ItemName::GrapeGlass);
    EXPECT_EQ(carried.size(), 2u) << "the caller removes the item, not the table";
    EXPECT_EQ(c.myOrder->ServedQty, 1);
    EXPECT_EQ(c.ServedQty, 1) << "the customer heard of it";
    EXPECT_TRUE(tw.kitchen().AllOrders.empty()) << "a complete order leaves the open orders";
    Chair& seat = tw.Seat(1, 2);
    ASSERT_EQ(seat.pickedItems.size(), 1u) << "placed before the customer, on its own seat";
    EXPECT_EQ(seat.pickedItems[0]->itemName, ItemName::GrapeGlass);
    EXPECT_TRUE(tw.Seat(1, 1).pickedItems.empty());
    EXPECT_EQ(tw.Table(1).currOrder, nullptr) << "working fields are cleared";
    EXPECT_EQ(tw.Table(1).currOrderCust, nullptr);
    EXPECT_TRUE(tw.Table(1).ordersOfTable.empty());
}

TEST_F(Serving, TheOldestOpenOrderOfTheTableIsServedFirstAndANewerOneWaits) {
    // This order is the oldest in the whole kitchen. A search that forgot to filter by table would
    // serve it first and fail the checks below.
    Customer& other = tw.SeatCustomer(2, 1, ItemName::AppleGlass, 1);  // another table, placed first
    Customer& older = tw.SeatCustomer(1, 2, ItemName::AppleGlass, 2);
    Customer& newer = tw.SeatCustomer(1, 1, ItemName::AppleGlass, 1);
    std::vector<Item*> carried = tw.Carry({ItemName::AppleGlass});
    Served s;
    tw.Table(1).ReceiveItem(carried, s.Act());
    EXPECT_EQ(older.myOrder->ServedQty, 1);
    EXPECT_EQ(newer.myOrder->ServedQty, 0);
    EXPECT_EQ(other.myOrder->ServedQty, 0) << "orders of other tables are not this table's";
    EXPECT_EQ(tw.kitchen().AllOrders.size(), 3u) << "the older order still needs one";
    // The same single glass can be offered again because the table leaves the carried vector
    // alone. Over three calls the older order goes from 0 to 1 to 2 and closes, then the newer one
    // goes from 0 to 1.
    tw.Table(1).ReceiveItem(carried, s.Act());
    EXPECT_EQ(older.myOrder->ServedQty, 2);
    EXPECT_EQ(newer.myOrder->ServedQty, 0);
    tw.Table(1).ReceiveItem(carried, s.Act());
    EXPECT_EQ(newer.myOrder->ServedQty, 1);
    ASSERT_EQ(tw.kitchen().AllOrders.size(), 1u);
    EXPECT_EQ(tw.kitchen().AllOrders[0], other.myOrder);
    EXPECT_EQ(tw.Seat(1, 2).pickedItems.size(), 2u);
    EXPECT_EQ(tw.Seat(1, 1).pickedItems.size(), 1u);
}

TEST_F(Serving, AnOrderTheCarriedItemsCannotSatisfyIsPassedOverForOneTheyCan) {
    // Seated first, so its order is the older one, but no GrapeGlass is carried. Stopping at the
    // oldest order would leave the bowl undelivered.
    Customer& grape = tw.SeatCustomer(1, 1, ItemName::GrapeGlass, 1);
    Customer& bowl = tw.SeatCustomer(1, 2, ItemName::MixedBowl, 1);
    std::vector<Item*> carried = tw.Carry({ItemName::MixedBowl, ItemName::Apple});
    Served s;
    tw.Table(1).ReceiveItem(carried, s.Act());
    EXPECT_EQ(s.kind, ItemName::MixedBowl);
    EXPECT_EQ(grape.myOrder->ServedQty, 0);
    EXPECT_EQ(bowl.myOrder->ServedQty, 1);
}

TEST_F(Serving, NothingThatFitsAnswersFalseWithNoneAndChangesNothing) {
    Customer& c = tw.SeatCustomer(1, 1, ItemName::GrapeGlass, 1);
    Served s;
    // Grape is a different kind from GrapeGlass, so a near match must not be accepted.
    std::vector<Item*> carried = tw.Carry({ItemName::AppleGlass, ItemName::Grape});
    tw.Table(1).ReceiveItem(carried, s.Act());
    EXPECT_EQ(s.calls, 1);
    EXPECT_FALSE(s.received);
    EXPECT_EQ(s.kind, ItemName::None);
    EXPECT_EQ(c.myOrder->ServedQty, 0);
    EXPECT_EQ(tw.kitchen().AllOrders.size(), 1u);
    EXPECT_TRUE(tw.Seat(1, 1).pickedItems.empty());
    Served s2;
    // This time the carried kind does fit an open order, the one at table 1, so the refusal comes
    // from the table and not from the item.
    tw.Table(2).ReceiveItem(tw.Carry({ItemName::GrapeGlass}), s2.Act());
    EXPECT_FALSE(s2.received) << "the order belongs to another table";
}

// ---- Cash in ----------------------------------------------------------------------------------

struct CashIn : ::testing::Test {
    // Table 1 has one shared stack of 10 slots; table 2 has 3 slots at each seat, so both ways of
    // storing cash can be tested in one world.
    TableWorld tw{Tables({TableSetup().Seats(2).Slots(10), TableSetup().Seats(2).PerSeat().Slots(3)})};
    Customer* payer = nullptr;
    void SetUp() override {
        tw.Build();
        payer = &tw.SeatCustomer(1, 1, ItemName::AppleGlass, 1);
    }
    Table& t() { return tw.Table(1); }
};

TEST_F(CashIn, OnScreenAPaymentOf25FliesAsThreeBundlesThatLandAsThirty) {
    tw.ShowOnScreen(t().gameObject, true);
    ASSERT_TRUE(t().OnScreen());
    UIManager::inst->SetCashPerMin(7);
    t().AddCash(&tw.Seat(1, 1), 25);
    EXPECT_EQ(UIManager::inst->CashPerMin(), 32) << "the earnings rate counts the payment";
    EXPECT_EQ(t().TempCashAmount, 25.0f);
    EXPECT_EQ(t().CashAmount, 0.0f) << "nothing has landed yet";
    EXPECT_EQ(t().CashIndex, 0);
    EXPECT_EQ(Flying(tw.cash()), 3);
    for (int i = 0; i < 3; ++i) {
        Cash& c = *tw.cash().moveableCashes[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.Flight().point1, (payer->gameObject->Position() + Vec3{0, 1, 0})) << "from above the paying customer";
        EXPECT_EQ(c.Flight().endP, t().cashes[0]->Position()) << "to the stack's first slot";
        EXPECT_FALSE(c.Flight().isPlayerTarget);
    }
    EXPECT_TRUE(t().IsInvoking("AddTempCashToCash"));
    tw.world().RunFor(0.5);
    tw.world().Step();
    EXPECT_EQ(t().CashAmount, 30.0f) << "each landed bundle is worth 10";
    EXPECT_EQ(t().CashIndex, 3);
    EXPECT_EQ(ShownBundles(t()), 3);
    EXPECT_EQ(t().TempCashAmount, -5.0f) << "bookkeeping only, it may go below zero";
    EXPECT_FALSE(t().IsInvoking("AddTempCashToCash"));
}

TEST_F(CashIn, OffScreenTheSamePaymentLandsAtOnceAsTwentyFiveInThreeBundles) {
    ASSERT_FALSE(t().OnScreen());
    // A leftover from earlier flights. The payment must clear it without adding it to the stack,
    // so the total is 25 and not 37.
    t().TempCashAmount = 12;
    t().AddCash(&tw.Seat(1, 1), 25);
    EXPECT_EQ(t().CashAmount, 25.0f);
    EXPECT_EQ(t().CashIndex, 3);
    EXPECT_EQ(ShownBundles(t()), 3);
    EXPECT_EQ(t().TempCashAmount, 0.0f);
    EXPECT_EQ(Flying(tw.cash()), 0);
    EXPECT_FALSE(t().IsInvoking("AddTempCashToCash"));
}

TEST_F(CashIn, APaymentOfZeroShowsNothingAndAFullStackStillCounts) {
    for (bool onScreen : {true, false}) {
        SCOPED_TRACE(onScreen);
        tw.ShowOnScreen(t().gameObject, onScreen);
        t().AddCash(&tw.Seat(1, 1), 0);
        // Longer than the flight needs, so a bundle wrongly launched for a zero payment would have
        // landed and been counted by now.
        tw.world().RunFor(0.6);
        EXPECT_EQ(t().CashAmount, 0.0f);
        EXPECT_EQ(t().CashIndex, 0);
        EXPECT_EQ(Flying(tw.cash()), 0);
    }
    tw.ShowOnScreen(nullptr, false);
    // 95 already fills the 10 slots. The next 40 would call for 14 bundles in all, so the amount
    // rises to 135 while the index stays at 10.
    t().AddCash(&tw.Seat(1, 1), 95);
    t().AddCash(&tw.Seat(1, 1), 40);
    EXPECT_EQ(t().CashAmount, 135.0f);
    EXPECT_EQ(t().CashIndex, 10) << "bundles beyond the capacity are not shown";
    EXPECT_EQ(ShownBundles(t()), 10);
}

TEST_F(CashIn, ASeatOfAPerSeatTableKeepsItsOwnCashAndCannotBeServedMeanwhile) {
    Customer& c = tw.SeatCustomer(2, 2, ItemName::AppleGlass, 1);
    Chair& seat = tw.Seat(2, 2);
    ASSERT_NE(seat.dropTrig, nullptr);
    EXPECT_TRUE(seat.dropTrig->ActiveSelf());
    EXPECT_FALSE(seat.cashTrig->ActiveSelf());
    UIManager::inst->SetCashPerMin(0);
    tw.Table(2).AddCash(&seat, 18);
    EXPECT_EQ(UIManager::inst->CashPerMin(), 18);
    EXPECT_EQ(seat.CashAmount, 18.0f);
    EXPECT_EQ(seat.CashIndex, 2);
    EXPECT_EQ(tw.Table(2).CashAmount, 0.0f) << "the table's own stack is not used";
    EXPECT_TRUE(seat.cashTrig->ActiveSelf());
    EXPECT_FALSE(seat.dropTrig->ActiveSelf());
    // On screen the seat's own probe decides, and bundles fly from its customer.
    tw.ShowOnScreen(seat.gameObject, true);
    ASSERT_TRUE(seat.OnScreen());
    seat.AddCash(10);
    EXPECT_EQ(Flying(tw.cash()), 1);
    EXPECT_EQ(tw.cash().moveableCashes[0]->Flight().point1, (c.gameObject->Position() + Vec3{0, 1, 0}));
    tw.world().RunFor(0.55);
    EXPECT_EQ(seat.CashAmount, 28.0f);
    EXPECT_EQ(seat.CashIndex, 3);
}

// ---- Cash out ---------------------------------------------------------------------------------

struct CashOut : ::testing::Test {
    TableWorld tw{Tables({TableSetup().Seats(2).Slots(10), TableSetup().Seats(3).PerSeat().Slots(3)})};
    void SetUp() override { tw.Build(); }
    Table& t() { return tw.Table(1); }
    DiningManager& dm() { return tw.dining(); }
};

TEST_F(CashOut, ThirtyFiveInThreeBundlesIsHandedOutInThirdsAndTheLastStartsTheSeatSearch) {
    t().AddCash(&tw.Seat(1, 1), 35);
    ASSERT_EQ(t().CashIndex, 4);
    // A stack of 35 in 3 bundles, as a full stack left by earlier payments would hold.
    t().cashes[3]->SetActive(false);
    // The index must drop along with the hidden bundle, since the payout is split by it: 35 over 3
    // bundles instead of 4.
    t().CashIndex = 3;
    TutorialManager::inst->TutorialIndex = 13;
    Paid p;
    // Slot positions are noted from the top down before anything is taken, matching the order in
    // which the bundles should leave.
    std::vector<Vec3> tops = {t().cashes[2]->Position(), t().cashes[1]->Position(), t().cashes[0]->Position()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(t().HaveCash());
        t().SendCash(p.Act());
        EXPECT_EQ(ShownBundles(t()), 2 - i);
        if (i < 2) {
            EXPECT_EQ(TutorialManager::inst->TutorialIndex, 13) << "only the emptying bundle reports";
        }
    }
    ASSERT_EQ(p.amounts.size(), 3u);
    // Sharing what is left among the bundles left keeps the parts equal: 35 / 3 is about 11.67,
    // then 23.33 / 2 is again 11.67. The tolerance covers float rounding.
    for (float a : p.amounts) EXPECT_NEAR(a, 35.0f / 3, 1e-4f);
    EXPECT_EQ(p.from, tops) << "each from the top of the stack";
    EXPECT_FALSE(t().HaveCash());
    EXPECT_EQ(t().CashIndex, 0);
    EXPECT_EQ(TutorialManager::inst->TutorialIndex, 14) << "tutorial step 13 is complete";
    EXPECT_FALSE(dm().IsInvoking("SeekForSeat")) << "a free table is offered at once";
    t().SendCash(p.Act());
    EXPECT_EQ(p.amounts.size(), 3u) << "an empty stack hands nothing out";
}

TEST_F(CashOut, TheEmptiedTableIsOfferedAtOnceWhenFreeAndTwoSecondsLaterWhileOccupied) {
    // Two customers wait in the queue for a table of two.
    Customer& a = tw.SeatCustomer(2, 1, ItemName::Apple, 1);
    Customer& b = tw.SeatCustomer(2, 2, ItemName::Apple, 1);
    BackToQueue(dm(), a);
    BackToQueue(dm(), b);
    // BackToQueue does not touch this count, so it is reset here.
    tw.Table(2).ChairsUsed = 0;
    t().ChairsUsed = 1;  // someone is still getting up
    t().AddCash(&tw.Seat(1, 1), 10);
    Paid p;
    t().SendCash(p.Act());
    EXPECT_TRUE(dm().IsInvoking("SeekForSeat"));
    EXPECT_EQ(t().ChairsUsed, 1);
    // The seat is freed halfway through the 2 second delay. The group is seated only if the search
    // reads occupancy when it runs, not when it was scheduled.
    tw.world().RunFor(1.0);
    t().ChairsUsed = 0;  // gone
    tw.world().RunFor(1.1);
    EXPECT_EQ(t().ChairsUsed, 2) << "the delayed search seated the group";
    EXPECT_EQ(tw.Seat(1, 1).MyCustomer, &a);
    EXPECT_EQ(tw.Seat(1, 2).MyCustomer, &b);

    // The same table emptied while free seats them at once.
    BackToQueue(dm(), a);
    // The seats still link to the customers from the first round, so both are unlinked and queued
    // again before the count is reset.
    BackToQueue(dm(), b);
    t().ChairsUsed = 0;
    t().AddCash(&tw.Seat(1, 1), 10);
    t().SendCash(p.Act());
    EXPECT_FALSE(dm().IsInvoking("SeekForSeat"));
    EXPECT_EQ(t().ChairsUsed, 2);
}

TEST_F(CashOut, APerSeatTableServesTheFirstSeatInSeatOrderThatHoldsCash) {
    Table& bar = tw.Table(2);
    EXPECT_FALSE(bar.HaveCash());
    // Seat 3 is paid before seat 2, so a payout in order of payment would give a different result
    // from one in seat order.
    bar.AddCash(&tw.Seat(2, 3), 20);
    bar.AddCash(&tw.Seat(2, 2), 10);
    EXPECT_TRUE(bar.HaveCash());
    EXPECT_EQ(bar.CashAmount, 0.0f);
    Paid p;
    bar.SendCash(p.Act());
    EXPECT_EQ(tw.Seat(2, 2).CashAmount, 0.0f) << "seat 2 comes before seat 3";
    EXPECT_EQ(tw.Seat(2, 3).CashAmount, 20.0f);
    EXPECT_TRUE(tw.Seat(2, 2).dropTrig->ActiveSelf()) << "an emptied seat can be served again";
    EXPECT_FALSE(tw.Seat(2, 2).cashTrig->ActiveSelf());
    EXPECT_FALSE(dm().IsInvoking("SeekForSeat")) << "nobody uses the seat: the search runs at once";
    // The 20 on seat 3 makes two bundles, so two calls are needed. Only the second empties the
    // seat, and by then it is marked as in use.
    tw.Seat(2, 3).IsUsing = true;
    bar.SendCash(p.Act());
    bar.SendCash(p.Act());
    EXPECT_EQ(p.amounts, (std::vector<float>{10, 10, 10}));
    EXPECT_FALSE(bar.HaveCash());
    EXPECT_TRUE(dm().IsInvoking("SeekForSeat")) << "a seat still in use searches 2 s later";
}

TEST_F(CashOut, MoneyWithNoBundleToShowIsHandedOverAsOneBundle) {
    // A seat whose stack has no slot at all: the payment is kept, and taken whole.
    Chair& seat = tw.Seat(2, 1);
    seat.cashes.clear();
    tw.Table(2).AddCash(&seat, 25);
    EXPECT_EQ(seat.CashAmount, 25.0f);
    EXPECT_EQ(seat.CashIndex, 0);
    Paid p;
    seat.SendCash(p.Act());
    ASSERT_EQ(p.amounts.size(), 1u);
    EXPECT_EQ(p.amounts[0], 25.0f);
    // With no slot to take a position from, the seat's own position serves as the starting point.
    EXPECT_EQ(p.from[0], seat.gameObject->Position());
    EXPECT_EQ(seat.CashAmount, 0.0f);
    // The same on a shared stack whose bundles were all taken while money was still flying in.
    t().CashAmount = 7;
    // An index of 0 cannot be used to divide the 7, so the payout needs its own path for money
    // without bundles.
    t().CashIndex = 0;
    t().SendCash(p.Act());
    ASSERT_EQ(p.amounts.size(), 2u);
    EXPECT_EQ(p.amounts[1], 7.0f);
    EXPECT_FALSE(t().HaveCash());
}

}  // namespace
