// The order board of the shipped game: a line per orderable item, counted up by the customers'
// orders and down by every served item.
#include "ui/order_board.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "core/game_manager.hpp"
#include "dining/customer.hpp"
#include "dining/dining_table.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "kitchen/order.hpp"
#include "platform/animator.hpp"
#include "platform/engine.hpp"
#include "platform/vertical_layout_group.hpp"
#include "ui/order_ui.hpp"
#include "ui/panel_world.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;
using orc::test::PanelWorld;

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
