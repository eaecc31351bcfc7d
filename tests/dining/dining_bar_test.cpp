// The bar on the shipped map: bought piece by piece (entry 0 the counter with its first stool,
// then one stool per entry), or at once with unlockBarOnce, and seating one customer per stool.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/game_manager.hpp"
#include "dining/chair.hpp"
#include "dining/customer_fixture.hpp"
#include "dining/dining_bar.hpp"
#include "platform/physics.hpp"
#include "player/player_controller.hpp"
#include "player/player_zones.hpp"
#include "ui/tutorial_manager.hpp"

using namespace orc;
using orc::test::DiningSetup;
using orc::test::DiningWorld;

namespace {

// A dining record with the given bar entries paid in full; tables 1 and 2 bought, so that the
// bar's dependency holds.
DiningSetup BarSetup(std::vector<int> barPaid, bool unlockOnce, std::vector<int> tablesPaid = {1, 2}) {
    // The loops mark an entry as bought by setting its paid amount equal to its own unlock price,
    // so the tests hold whatever prices the default record carries.
    DiningSetup s;
    DiningData rec = DiningWorld::DefaultDiningRecord();
    for (int id : tablesPaid) {
        // Table ids start at 1 and the list at 0, so id 2 pays entry 1. An id without an entry
        // makes at() throw.
        auto& e = rec.tablesUnlockPrice->at(static_cast<std::size_t>(id - 1));
        e->paidAmount = e->unlockPrice;
    }
    // Bar entries are given by index, with no shift: 0 is the counter with its first stool.
    for (int i : barPaid) {
        auto& e = rec.barUnlockPrices->at(static_cast<std::size_t>(i));
        e->paidAmount = e->unlockPrice;
    }
    rec.unlockBarOnce = unlockOnce;
    s.diningRecord = rec;
    return s;
}

// Needs a world that is already built, because both lookups are dereferenced directly.
DiningBar& Bar(DiningWorld& dw) { return *dw.world().Find("DiningBar")->GetComponent<DiningBar>(); }

// Flags come out in the order of bar.chairs, so a whole row of stools compares with one expected
// list.
std::vector<bool> StoolsBought(const DiningBar& bar) {
    std::vector<bool> out;
    for (const Chair* c : bar.chairs) out.push_back(c->Unloked);
    return out;
}

// ActiveSelf reads the zone's own switch, whatever the state of its parents.
std::vector<bool> ZonesShown(const DiningBar& bar) {
    std::vector<bool> out;
    for (const BarPiece* p : bar.pieces) out.push_back(p->unlockTrig->ActiveSelf());
    return out;
}

}  // namespace

TEST(DiningBarLoad, StoolsZonesAndCounterFollowThePaidEntries) {
    struct Case {
        const char* name;
        std::vector<int> paid;
        bool once;
        int tutorialIndex;
        std::vector<bool> stools, zones;
        bool unlocked;
    };
    const std::vector<bool> none{false, false, false, false}, all{true, true, true, true};
    // While entry 0 is unpaid, zone 0 alone can show, and it needs the gate. Once it is paid, the
    // zones mirror the stools: with {0, 2} paid, stools 0 and 2 are bought and zones 1 and 3 stay
    // open.
    const Case cases[] = {
        {"nothing paid, gate passed", {}, false, 23, none, {true, false, false, false}, false},
        {"nothing paid, gate not passed", {}, false, 10, none, none, false},
        {"entry 0 unpaid hides every later piece", {1, 2, 3}, false, 23, none, {true, false, false, false}, false},
        {"entry 0 paid: the stools' zones show before the gate", {0}, false, 10, {true, false, false, false},
         {false, true, true, true}, false},
        {"stool 2 bought before stool 1", {0, 2}, false, 23, {true, false, true, false}, {false, true, false, true}, false},
        {"every entry paid", {0, 1, 2, 3}, false, 23, all, none, true},
        {"once: entry 0 buys everything", {0}, true, 23, all, none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiningWorld dw(BarSetup(c.paid, c.once));
        dw.Build();
        dw.world().Step();
        // Set before the refresh below, since the expected zones depend on the tutorial step.
        TutorialManager::inst->TutorialIndex = c.tutorialIndex;
        dw.dining().DoStartDinings();
        DiningBar& bar = Bar(dw);
        EXPECT_EQ(StoolsBought(bar), c.stools);
        EXPECT_EQ(ZonesShown(bar), c.zones);
        EXPECT_EQ(bar.Unlocked, c.unlocked);
        // Relies on entry 0 standing first in a row's list when it is paid: {1, 2, 3} gives false
        // and a counter scaled to 0. The empty check must come first, as front() needs an element.
        const bool counterShown = !c.paid.empty() && c.paid.front() == 0;
        EXPECT_EQ(bar.itemToAnim->LocalScale().x, counterShown ? 1.0f : 0.0f);
    }
}

// The tutorial gate is passed here, so the unpaid table 2 is what keeps the zone hidden.
TEST(DiningBarLoad, TheFirstZoneWaitsForTheTableItDependsOn) {
    DiningWorld dw(BarSetup({}, false, {1}));
    dw.Build();
    dw.world().Step();
    TutorialManager::inst->TutorialIndex = 23;
    dw.dining().DoStartDinings();
    DiningBar& bar = Bar(dw);
    EXPECT_FALSE(bar.pieces[0]->unlockTrig->ActiveSelf());
    dw.dining().DoStartDinings();  // a second refresh registers nothing twice
    // The flag goes up before the callback, so whatever reacts to the callback already finds the
    // table unlocked.
    dw.Table(2).Unlocked = true;
    dw.Table(2).OnUnlcok();
    EXPECT_TRUE(bar.pieces[0]->unlockTrig->ActiveSelf());
}

TEST(DiningBarPaying, EachPiecePaysIntoItsOwnEntryAndBuysItsStool) {
    DiningWorld dw(BarSetup({}, false));
    World& w = dw.Build();
    w.Step();
    TutorialManager::inst->TutorialIndex = 23;
    dw.dining().DoStartDinings();
    DiningBar& bar = Bar(dw);
    GameObject* zone0 = bar.pieces[0]->unlockTrig;
    // CashToUnlock returns what is still owed, not the full price, so it falls by 10 after the
    // first payment. The price must exceed 10 for that payment to stay partial.
    const int price0 = bar.CashToUnlock(zone0);
    ASSERT_GT(price0, 10);

    bar.PayCash(10, zone0);
    w.RunFor(1.0);
    EXPECT_EQ(bar.soData(0)->paidAmount, 10);
    EXPECT_EQ(bar.CashToUnlock(zone0), price0 - 10);
    EXPECT_FALSE(bar.chairs[0]->Unloked) << "a part payment buys nothing";

    bar.PayCash(price0 - 10, zone0);
    // No time has passed since the payment, so this sees the state before the growth ends.
    EXPECT_FALSE(bar.chairs[0]->Unloked) << "the stool counts once the counter has grown";
    w.RunFor(1.0);
    EXPECT_TRUE(bar.chairs[0]->Unloked);
    EXPECT_EQ(bar.chairs[0]->gameObject->LocalScale().x, 1.0f);
    EXPECT_EQ(ZonesShown(bar), (std::vector<bool>{false, true, true, true}));
    // The event name counts from 1, so entry 0 ends in 1.
    EXPECT_EQ(bar.UnlockEventName(0), "Map1:Dining:UnlockBar:1");

    // Stool 3 before stools 2 and 4: only it is bought, the bar is not complete.
    GameObject* zone2 = bar.pieces[2]->unlockTrig;
    bar.PayCash(bar.CashToUnlock(zone2), zone2);
    w.RunFor(1.0);
    EXPECT_EQ(StoolsBought(bar), (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(bar.Unlocked);
    // Both remaining stools are paid with no step between them, so their growths share the single
    // wait below.
    for (std::size_t i : {1u, 3u}) bar.PayCash(bar.CashToUnlock(bar.pieces[i]->unlockTrig), bar.pieces[i]->unlockTrig);
    w.RunFor(1.0);
    EXPECT_TRUE(bar.Unlocked);
    EXPECT_EQ(ZonesShown(bar), (std::vector<bool>{false, false, false, false}));
}

// No table is bought, which leaves the two paid stools as the seats for three customers.
TEST(DiningBarSeating, EachBoughtStoolSeatsOneCustomer) {
    DiningWorld dw(BarSetup({0, 1}, false, {}));
    World& w = dw.Build();
    w.Step();
    DiningManager& dm = dw.dining();
    DiningBar& bar = Bar(dw);
    // Compared as a difference, so the tally need not start at zero.
    const int seatedBefore = GameManager::inst->tally.customersSeatedAtBar;
    for (int i = 0; i < 3; ++i) ASSERT_NE(dw.SendOne(), nullptr);
    ASSERT_TRUE(dw.RunUntil([&] { return bar.chairs[0]->IsUsing && bar.chairs[1]->IsUsing; }, 30));
    // The extra second gives the third customer time to take a seat wrongly before the checks.
    w.RunFor(1.0);
    EXPECT_EQ(bar.ChairsUsed, 2);
    // A set drops duplicates: one customer registered on both stools would give size 1.
    std::set<Customer*> seated{bar.chairs[0]->MyCustomer, bar.chairs[1]->MyCustomer};
    EXPECT_EQ(seated.size(), 2u);
    EXPECT_FALSE(bar.chairs[2]->IsUsing) << "an unbought stool takes nobody";
    EXPECT_EQ(dm.queueCustomers.size(), 1u);
    EXPECT_EQ(GameManager::inst->tally.customersSeatedAtBar - seatedBefore, 2);
}

// The player standing in a stool's serving zone with what its customer ordered hands it over,
// one item per pick gap, until the order is complete.
TEST(DiningBarSeating, TheStoolsServingZoneTakesTheOrderedItemsFromThePlayer) {
    DiningWorld dw(BarSetup({0}, false, {}));
    World& w = dw.Build();
    w.Step();
    DiningBar& bar = Bar(dw);
    Chair& stool = *bar.chairs[0];
    ASSERT_NE(dw.SendOne(), nullptr);
    ASSERT_TRUE(dw.RunUntil([&] { return stool.MyCustomer && stool.MyCustomer->myOrder; }, 60));
    // Held in a local so the final checks need not go through the customer, whose state may have
    // moved on.
    const OrderPtr order = stool.MyCustomer->myOrder;
    PlayerController& pc = *PlayerController::inst;
    PlayerZones& zones = *pc.gameObject->GetComponent<PlayerZones>();
    // The player carries exactly the ordered quantity, so an empty stock and a complete order must
    // coincide.
    for (int i = 0; i < order->Qty; ++i) pc.PickItem(order->OrderName);
    Collider& zone = *stool.dropTrig->GetComponent<Collider>();
    // The zone callback is driven by hand after each step. Steps inside the pick gap hand over
    // nothing, and the cap of 120 ends the loop if the stock never empties.
    for (int n = 0; n < 120 && pc.StockCount > 0; ++n) {
        w.Step();
        zones.OnTriggerStay(zone);
    }
    EXPECT_EQ(pc.StockCount, 0);
    EXPECT_EQ(order->ServedQty, order->Qty);
    // The zones also remember the stool being served and the bar as its table.
    EXPECT_EQ(zones.diningChair, &stool);
    EXPECT_EQ(zones.diningTableTrig, &bar);
}

// The player takes part of one stool's cash and walks on to the next stool, whose customer waits
// for its order: that stool's serving zone serves that stool, not the one whose cash zone the
// player stood in before.
TEST(DiningBarSeating, AStoolsServingZoneServesItsOwnStoolAfterAnotherStoolsCash) {
    DiningWorld dw(BarSetup({0, 1}, false, {}));
    World& w = dw.Build();
    w.Step();
    DiningBar& bar = Bar(dw);
    ASSERT_NE(dw.SendOne(), nullptr);
    ASSERT_TRUE(dw.RunUntil([&] { return bar.chairs[0]->MyCustomer || bar.chairs[1]->MyCustomer; }, 60));
    Chair& waiting = bar.chairs[0]->MyCustomer ? *bar.chairs[0] : *bar.chairs[1];
    Chair& paid = &waiting == bar.chairs[0] ? *bar.chairs[1] : *bar.chairs[0];
    ASSERT_TRUE(dw.RunUntil([&] { return waiting.MyCustomer->myOrder != nullptr; }, 60));
    paid.AddCash(0);  // its cash zone opens as a paying customer's does
    paid.CashAmount = 30;
    for (int i = 0; i < 3; ++i) paid.ShowNextBundle();

    PlayerController& pc = *PlayerController::inst;
    PlayerZones& zones = *pc.gameObject->GetComponent<PlayerZones>();
    Collider& cashZone = *paid.cashTrig->GetComponent<Collider>();
    for (int n = 0; n < 60 && paid.CashAmount >= 30; ++n) {
        w.Step();
        zones.OnTriggerStay(cashZone);
    }
    ASSERT_GT(paid.CashAmount, 0) << "part of the cash is left behind";
    ASSERT_LT(paid.CashAmount, 30);
    zones.OnTriggerExit(cashZone);

    const OrderPtr order = waiting.MyCustomer->myOrder;
    for (int i = 0; i < order->Qty; ++i) pc.PickItem(order->OrderName);
    Collider& dropZone = *waiting.dropTrig->GetComponent<Collider>();
    zones.OnTriggerEnter(dropZone);
    for (int n = 0; n < 120 && pc.StockCount > 0; ++n) {
        w.Step();
        zones.OnTriggerStay(dropZone);
    }
    EXPECT_EQ(order->ServedQty, order->Qty);
    EXPECT_EQ(pc.StockCount, 0);
    EXPECT_EQ(zones.diningChair, &waiting);
}
