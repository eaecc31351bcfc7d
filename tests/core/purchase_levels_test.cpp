// What a purchase leaves on disk: the shipped game with one maker or staff member not yet bought,
// paid for with its last coin. A copy of the data folder taken when the payment's frame has ended
// is what a kill right then leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "core/game_manager.hpp"
#include "core/unlockable_station.hpp"
#include "dining/dining_manager.hpp"
#include "farm/farm_manager.hpp"
#include "farm/worker.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "kitchen/waiter.hpp"
#include "platform/log.hpp"
#include "scene/shipped_saves.hpp"
#include "staff/unlock_npc.hpp"
#include "support/killed_copy.hpp"
#include "support/record_files.hpp"
#include "support/temp_folder.hpp"
#include "support/test_world.hpp"

using namespace orc;
namespace fs = std::filesystem;

namespace {

using Levels = std::pair<int, int>;  // speed, capacity

// One purchase that grants levels: how the saves leave it unbought, where it is paid for, and
// where its levels and the bought thing are found, in the running game and in the files.
struct Purchase {
    const char* what;
    std::function<std::optional<UnlockPriceData>&(ShippedSaves&)> entry;
    std::function<void(ShippedSaves&)> clearLevels;
    std::function<UnlockableStation*()> zone;
    std::function<Levels()> levels;
    std::function<bool()> inTheGame;
    std::function<Levels(const std::string& dataDir)> levelsOnDisk;
};

KitchenManager& Kitchen() { return *GameManager::KitchenManager(); }
FarmManager& Farm() { return *GameManager::FarmManager(); }
DiningManager& Dining() { return *GameManager::DiningManager(); }

Levels At(const Array<std::int32_t>& speed, const Array<std::int32_t>& cap, std::size_t i) {
    return {speed && i < speed->size() ? (*speed)[i] : 0, cap && i < cap->size() ? (*cap)[i] : 0};
}

ItemMaker* Maker(int id) {
    for (ItemMaker* m : Kitchen().itemMakers)
        if (m && m->Id == id) return m;
    return nullptr;
}

const Purchase kPurchases[] = {
    {"maker 2", [](ShippedSaves& s) -> auto& { return (*s.kitchen.kitchenData.makersData)[1]->unlockData; },
     [](ShippedSaves& s) { (*s.kitchen.kitchenData.makersData)[1]->speedLvl = (*s.kitchen.kitchenData.makersData)[1]->capLvl = 0; },
     [] { return static_cast<UnlockableStation*>(Maker(2)); },
     [] {
         const FoodMakerData& m = *(*Kitchen().GetKitchenData().makersData)[1];
         return Levels{m.speedLvl, m.capLvl};
     },
     [] { return Maker(2)->Unlocked; },
     [](const std::string& dir) {
         const KitchenData k = test::ReadRecordFile<KitchenData>(dir + "/KitchenData.Tovra");
         return Levels{(*k.makersData)[1]->speedLvl, (*k.makersData)[1]->capLvl};
     }},
    {"farm worker 1", [](ShippedSaves& s) -> auto& { return (*s.farm.inventoryData.workersUnlock)[0]; },
     [](ShippedSaves& s) { (*s.farm.inventoryData.laboursSpeedLvl)[0] = (*s.farm.inventoryData.laboursCapLvl)[0] = 0; },
     [] { return static_cast<UnlockableStation*>(Farm().Workers()->unlocks[0]); },
     [] { return At(Farm().GetInventoryData().laboursSpeedLvl, Farm().GetInventoryData().laboursCapLvl, 0); },
     [] { return Farm().Workers()->Member(1) != nullptr; },
     [](const std::string& dir) {
         const InventoryData f = test::ReadRecordFile<InventoryData>(dir + "/FarmData.Tovra");
         return At(f.laboursSpeedLvl, f.laboursCapLvl, 0);
     }},
    {"waiter 1", [](ShippedSaves& s) -> auto& { return (*s.kitchen.kitchenData.workersUnlock)[0]; },
     [](ShippedSaves& s) { (*s.kitchen.kitchenData.waitersSpeedLvl)[0] = (*s.kitchen.kitchenData.waitersCapLvl)[0] = 0; },
     [] { return static_cast<UnlockableStation*>(Kitchen().Waiters()->unlocks[0]); },
     [] { return At(Kitchen().GetKitchenData().waitersSpeedLvl, Kitchen().GetKitchenData().waitersCapLvl, 0); },
     [] { return Kitchen().Waiters()->Member(1) != nullptr; },
     [](const std::string& dir) {
         const KitchenData k = test::ReadRecordFile<KitchenData>(dir + "/KitchenData.Tovra");
         return At(k.waitersSpeedLvl, k.waitersCapLvl, 0);
     }},
    {"the supervisor", [](ShippedSaves& s) -> auto& { return s.dining.diningData.supervisorUnlock; },
     [](ShippedSaves& s) { s.dining.diningData.supervisorSpeedLvl = s.dining.diningData.supervisorCapLvl = 0; },
     [] { return static_cast<UnlockableStation*>(Dining().SupervisorZone()); },
     [] { return Levels{Dining().GetDiningData().supervisorSpeedLvl, Dining().GetDiningData().supervisorCapLvl}; },
     [] { return Dining().SupervisorObject() != nullptr; },
     [](const std::string& dir) {
         const DiningData d = test::ReadRecordFile<DiningData>(dir + "/DiningData.Tovra");
         return Levels{d.supervisorSpeedLvl, d.supervisorCapLvl};
     }},
};

// The shipped game with everything bought and everyone hired but `p`, which is paid up to
// `short_` short of its price at levels 0.
void WriteGameWithout(test::TestWorld& tw, const Purchase& p, int short_) {
    tw.UseShippedContent();
    ShippedSaves saves = ShippedSaves::Read(tw.ContentDir());
    saves.BuyEverything();
    saves.HireEveryone();
    std::optional<UnlockPriceData>& entry = p.entry(saves);
    ASSERT_TRUE(entry);
    entry->paidAmount = entry->unlockPrice - short_;
    p.clearLevels(saves);
    ASSERT_EQ(saves.Write(tw.DataDir()), "");
    ASSERT_EQ(WriteTutorialDone(tw.DataDir()), "");
}

}  // namespace

// The levels a purchase grants are saved in the frame of its payment, with it: a kill at any
// moment after that frame leaves the thing bought at level 1, and a restart has it.
TEST(PurchaseLevels, APurchaseIsSavedWithItsLevelsInTheFrameOfItsPayment) {
    for (const Purchase& p : kPurchases) {
        SCOPED_TRACE(p.what);
        test::TestWorld tw;
        WriteGameWithout(tw, p, 1);
        World& w = tw.Build();
        w.Step();
        ASSERT_FALSE(p.inTheGame());
        UnlockableStation* zone = p.zone();
        ASSERT_NE(zone, nullptr);
        zone->PayCash(zone->CashToUnlock());
        w.Step();
        // A kill now: the unlock's fill and growth are still playing.
        EXPECT_FALSE(zone->Unlocked) << "the sequence is still to come";
        test::TempFolder killed("purchase-killed");
        const std::string copy = (killed.Path() / "data").string();
        test::CopyAsAKillLeavesIt(tw.DataDir(), copy);
        EXPECT_EQ(p.levelsOnDisk(copy), (Levels{1, 1}));

        tw.Build({.seed = 3, .dataFolder = copy});
        tw.world().Step();
        EXPECT_TRUE(p.inTheGame());
        EXPECT_EQ(p.levels(), (Levels{1, 1}));
    }
}

// A save of an earlier version, paid in full at level 0 (killed during the unlock's sequence), is
// mended at load: the thing is bought at level 1, and saved so.
TEST(PurchaseLevels, ASavePaidInFullAtLevelZeroIsBroughtToLevelOneAtLoad) {
    for (const Purchase& p : kPurchases) {
        SCOPED_TRACE(p.what);
        test::TestWorld tw;
        WriteGameWithout(tw, p, 0);
        LogCapture log;
        World& w = tw.Build();
        w.Step();
        EXPECT_TRUE(p.inTheGame());
        EXPECT_EQ(p.levels(), (Levels{1, 1}));
        EXPECT_EQ(log.Count("paid for at level 0, brought to level 1=>", true), 1);
        w.SetApplicationPause(true);
        EXPECT_EQ(p.levelsOnDisk(tw.DataDir()), (Levels{1, 1}));
    }
}
