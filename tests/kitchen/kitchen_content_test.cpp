// The shipped kitchen: its makers, records, ladders and weights, and one loop of the game played
// through the stations' own operations.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/data.hpp"
#include "core/game_manager.hpp"
#include "farm/farm_manager.hpp"
#include "farm/item_source.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/engine.hpp"
#include "platform/nrbf/json.hpp"
#include "support/temp_folder.hpp"
#include "support/test_world.hpp"

using namespace orc;

namespace {

// Reads one record out of a shipped JSON file, where it is stored under `key`. The record type
// appears only in the return value, so callers have to name it.
template <class T>
T ShippedRecord(const std::string& file, const char* key) {
    auto j = nrbf::Json::parse(test::ReadText(Content::DefaultDir() + "/" + file));
    return nrbf::FromJson<T>(j[key]);
}

// Saves a record in the game's own binary format, so the next `Build` loads it like a player's
// save. The bytes are copied into a vector because that is what is handed to `WriteBytes`.
template <class T>
void WriteRecord(const std::string& path, const T& record) {
    auto bytes = Data::ToBytes(record);
    test::WriteBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

// There is no save here, so this is a first start and the makers come from the shipped records.
// The run of 1.1 s lets that start finish before anything is read.
TEST(KitchenShipped, FourMakersLoadLockedWithPricesRisingAlongThePlay) {
    test::TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    w.RunFor(1.1);
    KitchenManager* k = GameManager::KitchenManager();
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->itemMakers.size(), 4u);
    // The order matters, as each entry is compared with the maker at the same index, and a maker's
    // `Id` is that index plus one.
    const std::vector<std::pair<ItemName, std::vector<ItemName>>> makes = {
        {ItemName::AppleGlass, {ItemName::Apple}},
        {ItemName::GrapeGlass, {ItemName::Grape}},
        {ItemName::MixedGlass, {ItemName::Apple, ItemName::Grape}},
        {ItemName::MixedBowl, {ItemName::Apple, ItemName::Grape}}};
    for (std::size_t i = 0; i < makes.size(); ++i) {
        ItemMaker* m = k->itemMakers[i];
        EXPECT_EQ(m->madeItem, makes[i].first);
        EXPECT_EQ(*m->SoData->madeWithItems, makes[i].second);
        EXPECT_EQ(m->Id, static_cast<int>(i) + 1);
        EXPECT_FALSE(m->Unlocked);
        EXPECT_FALSE(m->unlockTrig->ActiveSelf()) << "the tutorial has not reached the kitchen yet";
        EXPECT_EQ(m->unlockTrig->tag, "UnlockItemMaker");
        EXPECT_EQ(m->upgradeTrig->tag, "MakerLvlup");
        EXPECT_NE(m->makingClip, nullptr);
        // `MakerUnlockPrice` takes the `Id`, not the index. At i = 1 this compares maker 1 with
        // maker 2, so each maker must cost more than the one before it.
        if (i > 0) {
            EXPECT_LT(k->MakerUnlockPrice(static_cast<int>(i)), k->MakerUnlockPrice(static_cast<int>(i) + 1));
        }
    }
    // The tutorial buys the first table, this maker and the first apple source from the start cash.
    EXPECT_LE(k->MakerUnlockPrice(1) + GameManager::FarmManager()->ItemSourceUnlockPrice(0, 1), 30);
    // The four weights add up to 100 and fall from the first to the last.
    EXPECT_EQ(k->orderProb, (std::vector<int>{40, 30, 20, 10}));
    // The arguments are the maker's `Id` and the level, so (4, 5) is the last maker at level 5.
    // `MakerLvlupPrice` below counts makers from 0 instead, which makes 3 the last one there.
    EXPECT_FLOAT_EQ(k->GetMakerSpeed(1, 1).targetVal, 6);
    EXPECT_FLOAT_EQ(k->GetMakerSpeed(4, 5).targetVal, 3);
    EXPECT_FLOAT_EQ(k->GetMakerCap(1, 1).targetVal, 3);
    EXPECT_FLOAT_EQ(k->GetMakerCap(2, 5).targetVal, 8);
    EXPECT_LT(k->MakerLvlupPrice(0, 1), k->MakerLvlupPrice(0, 2));
    EXPECT_LT(k->MakerLvlupPrice(0, 1), k->MakerLvlupPrice(3, 1)) << "later makers cost more to level";
    EXPECT_EQ(k->binPoints.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(tw.DataDir() + "/KitchenData.Tovra"));
}

// With the first apple source and the apple-glass maker bought, apples taken from the tree and
// dropped into the maker come out as apple glasses, one every 6 s.
TEST(KitchenShipped, ApplesFromTheFirstTreeBecomeAppleGlasses) {
    test::TestWorld tw;
    tw.UseShippedContent();
    // Both records are changed and written before `Build`, since the world reads them while it is
    // built. Setting the paid amount equal to the price is what makes a source or a maker count as
    // bought.
    auto farm = ShippedRecord<InventoryData>("farm_inventory.json", "inventoryData");
    auto& apple1 = (*(*farm.inventPorts)[0]->unlockPrices)[0];
    apple1->paidAmount = apple1->unlockPrice;
    WriteRecord(tw.DataDir() + "/FarmData.Tovra", farm);
    auto kitchen = ShippedRecord<KitchenData>("kitchen_data.json", "kitchenData");
    // This is a reference into the record, so the changes below reach the file. Both levels are
    // set to 1 as well, as a real purchase would do.
    auto& maker1 = (*kitchen.makersData)[0];
    maker1->unlockData->paidAmount = maker1->unlockData->unlockPrice;
    maker1->speedLvl = maker1->capLvl = 1;
    WriteRecord(tw.DataDir() + "/KitchenData.Tovra", kitchen);
    World& w = tw.Build();

    KitchenManager* k = GameManager::KitchenManager();
    ItemMaker* m = k->itemMakers[0];
    ASSERT_TRUE(m->Unlocked);
    // With one maker bought there is only one thing to order, so even the random pick has a fixed
    // answer.
    EXPECT_EQ(k->ItemsCanOrder, std::vector<ItemName>{ItemName::AppleGlass});
    EXPECT_EQ(k->RandItemCanOrder(), ItemName::AppleGlass);
    ItemSource* tree = GameManager::FarmManager()->itemSources[0];
    ASSERT_TRUE(tree->Unlocked);
    int dropped = 0;
    // The maker is asked for room before the tree gives up an apple, so no apple is taken that
    // cannot be dropped. The first one starts a cycle and is used at once, which leaves 3 - 1 = 2
    // waiting.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(m->CanReceive());
        ASSERT_TRUE(tree->SendItem());
        m->ReceiveItem(ItemName::Apple);
        ++dropped;
    }
    EXPECT_EQ(dropped, 3);
    EXPECT_TRUE(m->Making);
    EXPECT_EQ(m->pickedItemsStocks, std::vector<int>{2}) << "the first apple went straight into the making";
    // Three cycles of 6 s end at 18 s, and 0.2 s more puts the check safely past the last one. The
    // output is then full and all the apples are used.
    w.RunFor(18.2);
    EXPECT_EQ(m->BakedStock, 3);
    EXPECT_EQ(m->TotalPickedItems, 0);
    EXPECT_TRUE(m->CanSend());
    // This is asked while the glasses are still in the maker, before one is sent off and the stock
    // falls to 2.
    EXPECT_TRUE(k->AvailSourceToSend({{ItemName::AppleGlass, 1}}));
    EXPECT_TRUE(m->SendItem());
    EXPECT_EQ(m->BakedStock, 2);
}
