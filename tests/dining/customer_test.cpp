#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "core/camera_rig.hpp"
#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "dining/chair.hpp"
#include "dining/customer_fixture.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/path_finder.hpp"
#include "ui/tutorial_manager.hpp"

using namespace orc;
using orc::test::DiningSetup;
using orc::test::DiningWorld;

namespace {

// What a table holds: the money landed and the money still flying to it.
float TableMoney(const Table& t) { return t.CashAmount + t.TempCashAmount; }

// Every order of the queue's customers answered with this many items of its kind, one by one.
void ServeAll(DiningWorld& dw, Table& table) {
    for (int guard = 0; guard < 20 && table.CanReceive(); ++guard) {
        bool served = false;
        for (Chair* seat : table.chairs) {
            if (seat->MyCustomer && seat->MyCustomer->NeedFoodItemCount() > 0) {
                served = dw.Serve(table, seat->MyCustomer->myOrder->OrderName);
                break;
            }
        }
        ASSERT_TRUE(served);
    }
}

// Sends `n` customers into the queue one after another and waits until they stand in it.
std::vector<Customer*> Queue(DiningWorld& dw, int n) {
    std::vector<Customer*> sent;
    for (int i = 0; i < n; ++i) {
        Customer* c = dw.SendOne();
        EXPECT_NE(c, nullptr);
        if (c) sent.push_back(c);
    }
    return sent;
}

bool AllIn(const std::vector<Customer*>& cs, CustomerWork state) {
    for (const Customer* c : cs) {
        if (c->currWork != state) return false;
    }
    return true;
}

bool AllOrdered(const std::vector<Customer*>& cs) {
    for (const Customer* c : cs) {
        if (!c->myOrder) return false;
    }
    return true;
}

class FailingPathFinder : public PathFinder {
protected:
    PathAnswer FindPath(Vec3, Vec3, std::span<Vec3>) override { return PathAnswer::Fail("no walkable ground"); }
};

}  // namespace

// --- Walking and queueing --------------------------------------------------------------------

TEST(CustomerWalk, AFailedPathIsLoggedAndTheCustomerStaysWhereItIs) {
    DiningWorld dw(DiningSetup{});
    World& w = dw.Build();
    w.SetPathFinder(std::make_unique<FailingPathFinder>());
    w.Step();
    LogCapture log;
    Customer* c = dw.SendOne();
    ASSERT_NE(c, nullptr);
    const Vec3 start = c->gameObject->Position();
    w.RunFor(2);
    EXPECT_EQ(log.Count("A calculation fail with an error=> no walkable ground"), 1);
    EXPECT_EQ(c->currWork, CustomerWork::GoingInQueue);
    EXPECT_FALSE(c->Moving);
    EXPECT_LT(Vec3::Distance(c->gameObject->Position(), start), 0.05f);
}

// Customers who reached the queue with no table to give wait there. When a pair is seated and
// the queue closes up, the others walk forward without searching again: a table that became free
// meanwhile without a search of its own stays empty.
TEST(CustomerWalk, WaitingCustomersMoveUpWithoutSearchingAgain) {
    DiningSetup setup;
    setup.tablesPaid = {1, 2};
    DiningWorld dw(setup);
    World& w = dw.Build();
    w.Step();
    DiningManager& dm = dw.dining();
    DiningTable& first = dw.Table(1);
    DiningTable& second = dw.Table(2);
    first.AddCash(first.chairs[0], 20);
    second.AddCash(second.chairs[0], 20);
    w.RunFor(1);
    ASSERT_TRUE(first.HaveCash() && second.HaveCash());
    std::vector<Customer*> q = Queue(dw, 4);
    ASSERT_TRUE(dw.RunUntil([&] { return AllIn(q, CustomerWork::InQueue); }, 15));
    for (const Customer* c : q) EXPECT_TRUE(c->waitingQueue);
    EXPECT_LT(Vec3::Distance(q[0]->gameObject->Position(), dm.queuePoint->Position()), 0.3f);

    // The first table's last bundle is taken: its search seats the head pair.
    while (first.HaveCash()) first.SendCash([](float, Vec3) {});
    EXPECT_EQ(q[0]->currWork, CustomerWork::GoingOnTable);
    EXPECT_EQ(q[1]->currWork, CustomerWork::GoingOnTable);
    ASSERT_EQ(dm.queueCustomers.size(), 2u);
    EXPECT_EQ(q[2]->currWork, CustomerWork::GoingInQueue);
    EXPECT_EQ(q[2]->targetPos, dm.queuePoint->Position());
    // The second table is emptied without a search.
    second.CashAmount = 0;
    second.TempCashAmount = 0;
    ASSERT_TRUE(second.AvailTable());
    ASSERT_TRUE(dw.RunUntil([&] { return q[2]->currWork == CustomerWork::InQueue && q[3]->currWork == CustomerWork::InQueue; }, 5));
    EXPECT_LT(Vec3::Distance(q[2]->gameObject->Position(), dm.queuePoint->Position()), 0.3f);
    w.RunFor(1);
    EXPECT_EQ(second.ChairsUsed, 0);
    EXPECT_EQ(q[2]->currWork, CustomerWork::InQueue);
    // A search from elsewhere seats them.
    dm.SeekForSeat();
    EXPECT_EQ(second.ChairsUsed, 2);
    EXPECT_TRUE(dm.queueCustomers.empty());
}

// --- Ordering --------------------------------------------------------------------------------

// Quantities: 1 or 2 while at most two dining tables are unlocked, 1 to 4 (below maxOrderVal 5)
// with three or more.
TEST(CustomerOrder, QuantityRangeFollowsTheUnlockedTables) {
    struct Case {
        std::vector<int> tables;
        int lowest, highest;
    };
    const Case cases[] = {{{1}, 1, 2}, {{1, 2}, 1, 2}, {{1, 2, 3}, 1, 4}, {{1, 2, 3, 4}, 1, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.tables.size() << " tables");
        DiningSetup setup;
        setup.tablesPaid = k.tables;
        DiningWorld dw(setup);
        World& w = dw.Build();
        w.Step();
        ASSERT_EQ(DiningManager::TablesUnlocked, static_cast<int>(k.tables.size()));
        std::set<int> seen;
        // Each pooled customer places orders directly (what pulling in its seat ends with).
        for (Customer* c : dw.dining().customers) {
            for (int i = 0; i < 4; ++i) {
                c->MoveChair();
                ASSERT_NE(c->myOrder, nullptr);
                EXPECT_EQ(c->myOrder->OrderName, ItemName::AppleGlass);
                seen.insert(c->myOrder->Qty);
            }
        }
        EXPECT_EQ(*seen.begin(), k.lowest);
        EXPECT_EQ(*seen.rbegin(), k.highest);
        EXPECT_EQ(static_cast<int>(seen.size()), k.highest - k.lowest + 1);
    }
}

// Seated, a customer shows its bubble with the ordered item's picture and the count, and the
// order joins the kitchen's open orders.
TEST(CustomerOrder, APlacedOrderShowsTheBubbleAndReachesTheKitchen) {
    DiningWorld dw(DiningSetup{});
    World& w = dw.Build();
    w.Step();
    std::vector<Customer*> pair = Queue(dw, 2);
    ASSERT_TRUE(dw.RunUntil([&] { return AllOrdered(pair); }, 20));
    w.RunFor(0.3);
    KitchenManager* kitchen = GameManager::KitchenManager();
    for (Customer* c : pair) {
        EXPECT_EQ(c->currWork, CustomerWork::FoodWait);
        EXPECT_FALSE(c->ControllerEnabled);
        EXPECT_EQ(c->gameObject->Position(), c->MyChair->sittingPoint->Position());
        EXPECT_TRUE(c->orderCanvShowing);
        EXPECT_EQ(c->orderCanvas->LocalScale(), Vec3::One());
        EXPECT_EQ(c->dialogueIcon->sprite, GameManager::FarmManager()->GetItemSpByName(ItemName::AppleGlass));
        EXPECT_EQ(c->qtyTxt->text, std::to_string(c->myOrder->Qty));
        EXPECT_EQ(c->MyChair->chairTrans->LocalPosition().z, -0.45f) << "the chair is pulled in";
        EXPECT_NE(std::find(kitchen->AllOrders.begin(), kitchen->AllOrders.end(), c->myOrder), kitchen->AllOrders.end());
        EXPECT_EQ(c->NeedFoodItemCount(), c->myOrder->Qty);
    }
}

// --- Eating and paying -----------------------------------------------------------------------

// An order of 3 served at once: the customer eats the three in a row, each for the eating
// duration (4 s), holding the glass while drinking, and pays price x 3 once, with its partner.
TEST(CustomerEat, AnOrderOfThreeIsEatenThreeTimesAndPaidOnce) {
    DiningWorld dw(DiningSetup{});
    World& w = dw.Build();
    w.Step();
    DiningTable& table = dw.Table(1);
    std::vector<Customer*> pair = Queue(dw, 2);
    ASSERT_TRUE(dw.RunUntil([&] { return AllOrdered(pair); }, 20));
    Customer& big = *pair[0];
    Customer& partner = *pair[1];
    big.myOrder->Qty = 3;
    partner.myOrder->Qty = 1;
    const int price = GameManager::FarmManager()->GetPriceByName(ItemName::AppleGlass);

    ASSERT_TRUE(dw.Serve(table, ItemName::AppleGlass));  // the oldest order first: big's
    ASSERT_EQ(big.myOrder->ServedQty, 1);
    const double start = w.time.time;
    ServeAll(dw, table);
    EXPECT_EQ(big.ServedQty, 3);
    EXPECT_EQ(big.qtyTxt->text, "0");
    EXPECT_FALSE(big.orderCanvShowing);
    w.RunFor(1.0);
    ASSERT_NE(big.pickedItem, nullptr) << "the glass is in the hand";
    EXPECT_EQ(big.pickedItem->gameObject->Parent(), big.glassPoint);
    EXPECT_EQ(big.MyChair->pickedItems.size(), 2u) << "one of three taken from the table";

    ASSERT_TRUE(dw.RunUntil([&] { return big.Eated; }, 20));
    EXPECT_NEAR(w.time.time - start, 12.0, 0.2) << "three items of 4 s each";
    EXPECT_EQ(big.pickedItem, nullptr);
    EXPECT_TRUE(big.MyChair->pickedItems.empty());
    EXPECT_EQ(big.ServedQty, 0);
    // Paid once, both at the same moment, when the last of the two had eaten.
    EXPECT_NEAR(TableMoney(table), static_cast<float>(price * 4), 0.01f);
    EXPECT_TRUE(partner.Eated);
    EXPECT_TRUE(big.orderCanvShowing) << "the happy face";
    EXPECT_TRUE(big.emojisIcon->gameObject->ActiveSelf());
    EXPECT_FALSE(big.dialogueIcon->gameObject->ActiveSelf());
    w.RunFor(3);
    EXPECT_NEAR(TableMoney(table), static_cast<float>(price * 4), 0.01f);
    EXPECT_EQ(big.currWork, CustomerWork::GoingBack);
    EXPECT_EQ(table.ChairsUsed, 0);
    EXPECT_EQ(big.MyChair, nullptr);
    EXPECT_EQ(table.chairs[0]->chairTrans->LocalPosition().z, 0.0f) << "the chair is pushed back";
}

// A group of four in which one member could not order: that one stands up at once and goes
// without paying; the other three pay and stand up together when the last of them has eaten,
// and the one who left is not called back.
TEST(CustomerEat, AGroupOfFourWithOneWhoCouldNotOrder) {
    DiningSetup setup;
    setup.tablesPaid = {3};
    DiningWorld dw(setup);
    World& w = dw.Build();
    w.Step();
    DiningTable& table = dw.Table(3);
    std::vector<Customer*> group = Queue(dw, 4);
    ASSERT_TRUE(dw.RunUntil([&] { return AllIn(group, CustomerWork::GoingOnTable); }, 20));
    Customer& odd = *group[3];  // the farthest seat: it sits down last
    std::vector<Customer*> three(group.begin(), group.begin() + 3);
    ASSERT_TRUE(dw.RunUntil([&] { return AllOrdered(three) && odd.currWork == CustomerWork::FoodWait; }, 20));
    ASSERT_EQ(odd.myOrder, nullptr);
    // Nothing can be ordered while the kitchen is away.
    KitchenManager* kitchen = GameManager::inst->kitchenManager;
    GameManager::inst->kitchenManager = nullptr;
    ASSERT_TRUE(dw.RunUntil([&] { return odd.Eated; }, 5));
    GameManager::inst->kitchenManager = kitchen;
    EXPECT_EQ(odd.myOrder, nullptr);
    ASSERT_TRUE(dw.RunUntil([&] { return odd.currWork == CustomerWork::GoingBack; }, 5));
    EXPECT_EQ(table.ChairsUsed, 3);
    for (Customer* c : three) EXPECT_EQ(std::count(c->MyGroupCustomers.begin(), c->MyGroupCustomers.end(), &odd), 0);
    EXPECT_EQ(TableMoney(table), 0.0f);

    const int price = GameManager::FarmManager()->GetPriceByName(ItemName::AppleGlass);
    int items = 0;
    for (Customer* c : three) items += c->myOrder->Qty;
    ServeAll(dw, table);
    ASSERT_TRUE(dw.RunUntil([&] { return three[0]->Eated && three[1]->Eated && three[2]->Eated; }, 30));
    EXPECT_NEAR(TableMoney(table), static_cast<float>(price * items), 0.01f);
    ASSERT_TRUE(dw.RunUntil([&] { return AllIn(three, CustomerWork::GoingBack); }, 5));
    EXPECT_EQ(table.ChairsUsed, 0);
    ASSERT_TRUE(dw.RunUntil([&] { return AllIn(group, CustomerWork::None); }, 20));
    EXPECT_NEAR(TableMoney(table), static_cast<float>(price * items), 0.01f);
    EXPECT_EQ(dw.ActiveCustomers(), 0);
}

// Raw fruit is eaten from the table, a drink from the hand.
TEST(CustomerEat, FruitIsNotHeldWhileEaten) {
    DiningWorld dw(DiningSetup{});
    World& w = dw.Build();
    w.Step();
    DiningManager& dm = dw.dining();
    dm.SpawnCustomerWithFixedOrder(ItemName::Apple, false);
    Customer& c = dw.Pool(0);
    ASSERT_TRUE(dw.RunUntil([&] { return c.myOrder != nullptr; }, 20));
    EXPECT_EQ(c.myOrder->OrderName, ItemName::Apple);
    EXPECT_EQ(c.myOrder->Qty, 1);
    ASSERT_TRUE(dw.Serve(*c.MyChair->myTable, ItemName::Apple));
    w.RunFor(1.0);
    EXPECT_TRUE(c.Eating);
    EXPECT_EQ(c.pickedItem, nullptr);
    EXPECT_TRUE(c.MyChair->pickedItems.empty()) << "taken from the table all the same";
}

// The tutorial's customer: straight to a seat of the first free table with its fixed item, the
// camera on it for 5.5 s; it reports its steps, and once back in the pool it chooses freely.
TEST(CustomerTutorial, TheFixedOrderCustomerReportsItsStepsAndIsOrdinaryAfterwards) {
    DiningSetup setup;
    setup.tablesPaid = {1, 2};
    DiningWorld dw(setup);
    World& w = dw.Build();
    w.Step();
    DiningManager& dm = dw.dining();
    TutorialManager::inst->TutorialIndex = 9;
    dm.SpawnCustomerWithFixedOrder(ItemName::AppleGlass, true);
    Customer& c = dw.Pool(0);
    ASSERT_TRUE(c.gameObject->ActiveSelf());
    EXPECT_EQ(c.gameObject->Position(), dm.firstCustSpawnPoint->Position());
    EXPECT_EQ(c.MyChair->myTable, &dw.Table(1));
    EXPECT_EQ(dw.Table(1).ChairsUsed, 1);
    CameraRig* cam = GameManager::camFollow;
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->FocusTarget, c.gameObject);
    EXPECT_TRUE(cam->IsFocusTarget && cam->IsFocusForDuration);
    EXPECT_FLOAT_EQ(cam->focusDuration, 5.5f);
    EXPECT_TRUE(dm.queueCustomers.empty()) << "not through the queue";

    ASSERT_TRUE(dw.RunUntil([&] { return c.myOrder != nullptr; }, 20));
    EXPECT_EQ(c.myOrder->OrderName, ItemName::AppleGlass);
    EXPECT_EQ(c.myOrder->Qty, 1);
    EXPECT_EQ(TutorialManager::inst->TutorialIndex, 10) << "step 9: the player carries nothing";
    ASSERT_TRUE(dw.Serve(dw.Table(1), ItemName::AppleGlass));
    ASSERT_TRUE(dw.RunUntil([&] { return c.Eated; }, 10));
    EXPECT_EQ(TutorialManager::inst->TutorialIndex, 11) << "step 12 reported";
    ASSERT_TRUE(dw.RunUntil([&] { return c.currWork == CustomerWork::None; }, 20));
    EXPECT_FALSE(c.gameObject->ActiveSelf());
    EXPECT_EQ(c.FixedOrderName, ItemName::None);
}
