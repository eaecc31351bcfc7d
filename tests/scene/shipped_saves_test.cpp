// The shipped records written as saves with everything bought: the default game then starts with
// every station open, the tutorial over and customers coming.
#include "scene/shipped_saves.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "content/content.hpp"
#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "dining/customer.hpp"
#include "dining/dining_manager.hpp"
#include "dining/table.hpp"
#include "farm/farm_manager.hpp"
#include "farm/item_source.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/engine.hpp"
#include "content/content.hpp"
#include "support/shipped_game.hpp"
#include "support/temp_folder.hpp"
#include "ui/tutorial_manager.hpp"

using namespace orc;

TEST(ShippedSaves, EverythingBoughtOpensEveryStationAndCustomersCome) {
    test::TestWorld tw;
    // The saves have to be in place before Build, which makes the world from what the TestWorld
    // holds.
    test::UseShippedGameAllBought(tw);
    World& w = tw.Build();
    w.Step();

    FarmManager& farm = *GameManager::FarmManager();
    // An empty list would let the loop below pass without checking a single source.
    ASSERT_FALSE(farm.itemSources.empty());
    for (const ItemSource* s : farm.itemSources) EXPECT_TRUE(s->Unlocked) << s->gameObject->name;
    KitchenManager& kitchen = *GameManager::KitchenManager();
    // The counts of four are those of the shipped content, so adding or removing a maker or a
    // table there means changing them here too. ASSERT stops the test before the loop runs over a
    // wrong list.
    ASSERT_EQ(kitchen.itemMakers.size(), 4u);
    for (const ItemMaker* m : kitchen.itemMakers) {
        EXPECT_TRUE(m->Unlocked) << m->gameObject->name;
        // With the makers bought, their speed and capacity levels stand at 1.
        EXPECT_EQ(m->SoData->speedLvl, 1);
        EXPECT_EQ(m->SoData->capLvl, 1);
    }
    EXPECT_EQ(kitchen.ItemsCanOrder.size(), 4u) << "every made item can be ordered";
    DiningManager& dining = *GameManager::DiningManager();
    ASSERT_EQ(dining.diningTables.size(), 4u);
    for (const Table* t : dining.diningTables) EXPECT_TRUE(t->Unlocked) << t->gameObject->name;
    // This static count is kept apart from the tables' own flags, so both are checked and must
    // agree.
    EXPECT_EQ(DiningManager::TablesUnlocked, 4);
    EXPECT_EQ(TutorialManager::inst->TutorialIndex, TutorialManager::kFinished);
    EXPECT_FALSE(TutorialManager::IsTutorialPlaying);
    EXPECT_FALSE(GameManager::IsNewUser);
    EXPECT_EQ(Get(w.GetSettings(), Keys::StartCurrency_1), 0.0f) << "the start money was collected";
    EXPECT_TRUE(dining.customerStartComeIn);
    // At the slowest pace 12 s holds two full gaps of 5 s, at the fastest four of 2.5 s. Two gaps
    // lie between three arrivals, the floor checked below.
    w.RunFor(12);  // one customer every 2.5 to 5 s
    // Customers whose work is None are left out, so the size of the list alone would not do.
    const auto inside = std::count_if(dining.customers.begin(), dining.customers.end(),
                                      [](const Customer* c) { return c->currWork != CustomerWork::None; });
    EXPECT_GE(inside, 3);
}

TEST(ShippedSaves, AContentFolderWithoutItsAssetsIsAContentErrorNamingTheFile) {
    test::TempFolder dir;
    try {
        ShippedSaves::Read(dir.Path().string());
        FAIL() << "read a folder without game.json";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.File(), dir.Path().string() + "/game.json");
    }
    test::WriteBytes(dir.File("game.json"), std::string(R"({"scene": [], "animations": "animations.json",
                                                            "assets": {"farm_inventory": "farm.json"}})"));
    test::WriteBytes(dir.File("animations.json"), std::string(R"({"controllers": {}})"));
    try {
        ShippedSaves::Read(dir.Path().string());
        FAIL() << "read a folder without farm.json";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.File(), dir.File("farm.json"));
    }
}
