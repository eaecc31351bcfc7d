// Waiters on the shipped map: with everything bought and both waiters hired, they serve the
// customers on the navigation mesh without the player.
#include <gtest/gtest.h>

#include "core/game_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "kitchen/waiter.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "scene/shipped_saves.hpp"
#include "staff/unlock_npc.hpp"
#include "support/test_world.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;

TEST(WaiterScenario, HiredWaitersServeTheShippedRestaurantAlone) {
    test::TestWorld tw;
    tw.UseShippedContent();
    ShippedSaves saves = ShippedSaves::Read(tw.ContentDir());
    saves.BuyEverything();
    KitchenData& rec = saves.kitchen.kitchenData;
    ASSERT_TRUE(rec.workersUnlock && rec.waitersSpeedLvl && rec.waitersCapLvl);
    for (std::size_t i = 0; i < rec.workersUnlock->size(); ++i) {
        (*rec.workersUnlock)[i]->paidAmount = (*rec.workersUnlock)[i]->unlockPrice;
        (*rec.waitersSpeedLvl)[i] = 1;
        (*rec.waitersCapLvl)[i] = 1;
    }
    // Every maker starts full, so what the waiters fetch is there from the first order on, and the
    // farm workers keep the makers supplied (customers order up to four items each).
    for (auto& m : *rec.makersData) m->madeItemStock = 4;
    InventoryData& farm = saves.farm.inventoryData;
    for (std::size_t i = 0; i < farm.workersUnlock->size(); ++i) {
        (*farm.workersUnlock)[i]->paidAmount = (*farm.workersUnlock)[i]->unlockPrice;
        (*farm.laboursSpeedLvl)[i] = 1;
        (*farm.laboursCapLvl)[i] = 1;
    }
    ASSERT_EQ(saves.Write(tw.DataDir()), "");
    ASSERT_EQ(WriteTutorialDone(tw.DataDir()), "");
    LogCapture log;
    World& w = tw.Build();
    w.Step();
    KitchenManager& kitchen = *GameManager::KitchenManager();
    ASSERT_EQ(kitchen.GetWaiterCount(), 2);
    // Nobody touches the screen: the pause for inactivity would stop the game after a minute.
    UIManager::inst->NoActivityTime = 1e9f;
    w.RunFor(120);
    EXPECT_GE(GameManager::inst->tally.ordersServedByWaiters, 3);
    EXPECT_FALSE(log.Contains("A calculation fail with an error=> ")) << "every waiter walk finds its path";
    // A waiter may wait at a maker for the workers' ingredients long enough for its watchdog to
    // plan again; what matters is that the staff keep the place going.
    EXPECT_GE(GameManager::inst->tally.itemsCarriedByStaff, 10);
    EXPECT_FALSE(log.Contains("Phir wait point nhi mila mja=>"));
}

TEST(WaiterScenario, TheShippedHiringZonesShowOneAfterTheOtherOnceTheTutorialEnds) {
    test::TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    w.RunFor(1.5);  // a first start loads its written defaults a second later
    KitchenManager& kitchen = *GameManager::KitchenManager();
    ASSERT_EQ(kitchen.Waiters()->unlocks.size(), 2u);
    EXPECT_GE(kitchen.Waiters()->waitPoints.size(), kitchen.Waiters()->unlocks.size());
    UnlockNPC& first = *kitchen.Waiters()->unlocks[0];
    UnlockNPC& second = *kitchen.Waiters()->unlocks[1];
    EXPECT_FALSE(first.unlockTrig->ActiveSelf());
    TutorialManager::inst->TutorialIndex = 22;
    TutorialManager::inst->TutCompleteIndex(22);
    EXPECT_TRUE(first.unlockTrig->ActiveSelf());
    EXPECT_FALSE(second.unlockTrig->ActiveSelf()) << "the second waiter waits for the first";
    EXPECT_EQ(first.CashToUnlock(), 300);
    EXPECT_EQ(second.CashToUnlock(), 1800);
}
