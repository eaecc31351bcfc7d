// The shipped game: the player pays into farm worker 1's hiring zone by standing in it, and the
// hired worker then keeps the apple-glass maker supplied with apples on its own.
#include <gtest/gtest.h>

#include "core/game_manager.hpp"
#include "dining/customer_fixture.hpp"
#include "farm/farm_manager.hpp"
#include "farm/worker.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "player/player_controller.hpp"
#include "staff/unlock_npc.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;
using orc::test::DiningSetup;
using orc::test::DiningWorld;

TEST(WorkerScenario, WorkerOneHiredAtItsZoneCarriesApplesToTheAppleGlassMaker) {
    DiningSetup setup;  // table 1, the apple-glass maker and apple source 1 bought
    setup.navMesh = true;
    DiningWorld dw(setup);
    World& w = dw.Build();
    w.Step();
    FarmManager& farm = *GameManager::FarmManager();
    ASSERT_EQ(farm.Workers()->unlocks.size(), 2u);
    UnlockNPC& zone = *farm.Workers()->unlocks[0];
    EXPECT_FALSE(zone.unlockTrig->ActiveSelf()) << "hidden before tutorial step 15";

    TutorialManager::inst->TutorialIndex = 15;
    farm.DoStartWorkerUnlocker();
    ASSERT_TRUE(zone.unlockTrig->ActiveSelf());
    const int price = farm.WorkerUnlockPrice(1);
    ASSERT_GT(price, 0);
    UIManager::inst->AddCurrency(static_cast<float>(price + 40), "Currency_1");
    PlayerController& player = *PlayerController::inst;
    player.gameObject->SetPosition(zone.unlockTrig->Position());

    ASSERT_TRUE(dw.RunUntil([&] { return farm.GetWorkerCount() == 1; }, 20));
    EXPECT_EQ(UIManager::inst->Currency1(), 40);
    EXPECT_EQ(TutorialManager::inst->TutorialIndex, 16);
    EXPECT_EQ(zone.SoData()->paidAmount, price);

    // The player stands where the hire put it; everything that reaches the maker now is the worker's.
    ItemMaker& maker = *GameManager::KitchenManager()->itemMakers[0];
    ASSERT_EQ(maker.madeItem, ItemName::AppleGlass);
    Worker& worker = *farm.GetWorkerByIndex(0);
    const int madeBefore = GameManager::inst->tally.made[static_cast<std::size_t>(ItemName::AppleGlass)];
    int mostCarried = 0;
    ASSERT_TRUE(dw.RunUntil([&] {
        mostCarried = std::max(mostCarried, worker.StockCount);
        return GameManager::inst->tally.made[static_cast<std::size_t>(ItemName::AppleGlass)] >= madeBefore + 2;
    }, 90));
    EXPECT_GE(mostCarried, 2);
    EXPECT_EQ(player.StockCount, 0);
    EXPECT_EQ(GameManager::inst->tally.picked[static_cast<std::size_t>(ItemName::Apple)], 0) << "the player picked nothing";
}
