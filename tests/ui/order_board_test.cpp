// The order board of the shipped game: a line per orderable item, counted up by the customers'
// orders and down by every served item.
#include "ui/order_board.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/game_manager.hpp"
#include "dining/chair.hpp"
#include "dining/customer.hpp"
#include "dining/dining_table.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "kitchen/order.hpp"
#include "kitchen/waiter.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/vertical_layout_group.hpp"
#include "scene/shipped_saves.hpp"
#include "staff/staff_roster.hpp"
#include "ui/order_ui.hpp"
#include "ui/panel_world.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;
using orc::test::PanelWorld;
namespace test = orc::test;

namespace {

struct OrderBoardTest : ::testing::Test {
    PanelWorld pw;  // AppleGlass is the one orderable item

    OrderBoard& board() { return pw.board(); }
    OrderUI& AppleGlass() {
        OrderUI* line = board().Line(ItemName::AppleGlass);
        if (!line) throw std::runtime_error("no AppleGlass line");
        return *line;
    }
    static bool DoScale(const OrderUI& l) { return l.anim->GetBool("DoScale"); }
    static int Punches(const OrderUI& l) { return l.counterHolderCircle->TriggerCount("Punch"); }
};

}  // namespace

// The kitchen adds a line per item as it joins the order catalogue, at the start and on a
// purchase; a new line reads "0" with its circle hidden.
TEST_F(OrderBoardTest, TheKitchenAddsALinePerOrderableItem) {
    pw.Launch();
    ASSERT_EQ(board().orderUIs.size(), 1u);
    OrderUI& line = AppleGlass();
    EXPECT_EQ(line.countTxt->text, "0");
    EXPECT_EQ(line.Qty, 0);
    EXPECT_FALSE(line.CircleShown());
    EXPECT_FALSE(DoScale(line));
    EXPECT_EQ(line.itemImage->sprite, GameManager::FarmManager()->GetItemSpByName(ItemName::AppleGlass));
    EXPECT_EQ(line.gameObject->Parent(), board().orderUiParent);

    // The catalogue asks only once per item.
    KitchenManager& kitchen = *GameManager::KitchenManager();
    kitchen.CalculateItemsCanOrder();
    EXPECT_EQ(board().orderUIs.size(), 1u);
    EXPECT_EQ(kitchen.ItemsCanOrder, (std::vector<ItemName>{ItemName::AppleGlass}));
}

// An order of 3 and three served items: 3, 2, 1, 0; at 0 the circle hides and "DoScale" ends. A
// second order while the line shows 1 adds its quantity and pops the circle again.
TEST_F(OrderBoardTest, CountsFollowOrdersAndServedItems) {
    pw.Launch();
    OrderUI& line = AppleGlass();
    VerticalLayoutGroup& layout = *board().orderUiParentVlg;
    UIManager::inst->UpdateOrder(ItemName::AppleGlass, 3);
    EXPECT_EQ(line.countTxt->text, "3");
    EXPECT_TRUE(line.CircleShown());
    EXPECT_TRUE(DoScale(line));
    EXPECT_EQ(Punches(line), 1);
    EXPECT_EQ(layout.paddingTop, OrderBoard::kOpenMargin);
    EXPECT_EQ(layout.paddingBottom, OrderBoard::kOpenMargin);
    for (const char* shown : {"2", "1", "0"}) {
        UIManager::inst->UpdateOrder(ItemName::AppleGlass, -1);
        EXPECT_EQ(line.countTxt->text, shown);
    }
    EXPECT_FALSE(line.CircleShown());
    EXPECT_FALSE(DoScale(line));
    EXPECT_EQ(Punches(line), 1) << "a served item does not pop";

    UIManager::inst->UpdateOrder(ItemName::AppleGlass, 2);
    UIManager::inst->UpdateOrder(ItemName::AppleGlass, -1);
    UIManager::inst->UpdateOrder(ItemName::AppleGlass, 2);
    EXPECT_EQ(line.countTxt->text, "3");
    EXPECT_TRUE(line.CircleShown());
    EXPECT_EQ(Punches(line), 3);

    // The margins close only once no line of the board is active.
    board().gameObject->SetActive(false);
    UIManager::inst->UpdateOrder(ItemName::AppleGlass, -3);
    EXPECT_EQ(layout.paddingTop, 0);
    EXPECT_EQ(layout.paddingBottom, 0);
}

TEST_F(OrderBoardTest, AKindWithoutALineIsLoggedAndChangesNothing) {
    pw.Launch();
    LogCapture log;
    UIManager::inst->UpdateOrder(ItemName::MixedBowl, 2);
    EXPECT_EQ(log.Count("no order line for=> MixedBowl"), 1);
    EXPECT_EQ(AppleGlass().Qty, 0);
}

// Played through the dining room: seated customers raise the count by what they order, every
// item served at their table lowers it by one.
TEST_F(OrderBoardTest, SeatedCustomersCountUpAndServedItemsDown) {
    World& w = pw.Launch();
    std::vector<Customer*> pair = {pw.dw.SendOne(), pw.dw.SendOne()};
    ASSERT_TRUE(pw.dw.RunUntil([&] { return pair[0]->myOrder && pair[1]->myOrder; }, 20));
    w.Step();
    const int ordered = pair[0]->myOrder->Qty + pair[1]->myOrder->Qty;
    OrderUI& line = AppleGlass();
    EXPECT_EQ(line.Qty, ordered);
    EXPECT_EQ(line.countTxt->text, std::to_string(ordered));
    EXPECT_EQ(Punches(line), 2);
    for (int left = ordered - 1; left >= 0; --left) {
        ASSERT_TRUE(pw.dw.Serve(pw.dw.Table(1), ItemName::AppleGlass));
        EXPECT_EQ(line.Qty, left);
    }
    EXPECT_FALSE(line.CircleShown());
}

// Serving is one way at a table and at a bar stool: each item served counts the order and the
// board down once, and the item that completes the order takes it out of the open orders and the
// waiters' claims at once, so that a waiter on its way there turns to other work.
TEST(OrderServing, ATableAndAStoolServeTheSameWay) {
    struct Case {
        const char* name;
        bool atStool;
    };
    for (const Case c : {Case{"at a table", false}, Case{"at a bar stool", true}}) {
        SCOPED_TRACE(c.name);
        test::DiningSetup setup;
        if (c.atStool) {
            DiningData rec = test::DiningWorld::DefaultDiningRecord();
            ShippedSaves::PayInFull(rec.barUnlockPrices->at(0));
            setup.diningRecord = rec;
        }
        PanelWorld pw(setup);
        World& w = pw.Launch();
        std::vector<Customer*> guests = {pw.dw.SendOne()};
        if (!c.atStool) guests.push_back(pw.dw.SendOne());
        ASSERT_TRUE(pw.dw.RunUntil([&] { return guests[0]->myOrder != nullptr; }, 30));
        w.Step();
        Customer& guest = *guests[0];
        const OrderPtr order = guest.myOrder;
        Chair& seat = *guest.MyChair;
        ASSERT_EQ(seat.isChair, !c.atStool);
        OrderUI& line = *pw.board().Line(order->OrderName);
        const int shown = line.Qty;

        // A waiter has claimed the order and is on its way to the seat.
        KitchenManager& kitchen = *GameManager::KitchenManager();
        ASSERT_TRUE(kitchen.Waiters()->Hire(1));
        Waiter& waiter = *kitchen.GetWaiterByIndex(0);
        w.RunFor(0.1);
        kitchen.AssignedOrders.push_back(order);
        waiter.myOrders = {order};
        waiter.GoForDropItems();
        ASSERT_EQ(waiter.WorkState, WorkerState::GoingToDrop);

        FarmManager* farm = GameManager::FarmManager();
        std::vector<Item*> carried = {farm->InstantiateItem(order->OrderName, nullptr)};
        for (int served = 1; served <= order->Qty; ++served) {
            bool taken = false;
            auto act = [&taken](bool received, ItemName) { taken = received; };
            if (c.atStool) seat.ReceiveItem(carried, act);
            else seat.myTable->ReceiveItem(carried, act);
            ASSERT_TRUE(taken);
            EXPECT_EQ(order->ServedQty, served);
            EXPECT_EQ(line.Qty, shown - served) << "the board counts each served item once";
            EXPECT_EQ(seat.pickedItems.size(), static_cast<std::size_t>(served)) << "placed before the customer";
        }
        EXPECT_EQ(std::count(kitchen.AllOrders.begin(), kitchen.AllOrders.end(), order), 0) << "no longer open";
        EXPECT_EQ(std::count(kitchen.AssignedOrders.begin(), kitchen.AssignedOrders.end(), order), 0) << "nor claimed";
        EXPECT_TRUE(waiter.myOrders.empty());
        EXPECT_NE(waiter.WorkState, WorkerState::GoingToDrop) << "the waiter was told and went on";
        FarmManager::ReturnItem(carried[0]);
    }
}
