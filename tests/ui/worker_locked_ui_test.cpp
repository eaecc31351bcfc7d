// A staff tab row for a member not hired yet, on the shipped game: it shows the member and the
// price, and its button hires the member for that price as the member's zone would.
#include "ui/worker_locked_ui.hpp"

#include <gtest/gtest.h>

#include "core/game_manager.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/engine.hpp"
#include "staff/unlock_npc.hpp"
#include "support/record_files.hpp"
#include "ui/panel_world.hpp"

using namespace orc;
using orc::test::PanelWorld;

namespace {

// A row as a panel's template makes it: icon, name, price and the button that hires.
WorkerLockedUI& MakeRow(World& w) {
    GameObject* o = w.CreateObject("LockedRow");
    auto* row = o->AddComponent<WorkerLockedUI>();
    row->charIcon = w.CreateObject("Icon", o)->AddComponent<Image>();
    row->nameTxt = w.CreateObject("Name", o)->AddComponent<Text>();
    row->priceTxt = w.CreateObject("Price", o)->AddComponent<Text>();
    row->unlockBtn = w.CreateObject("UnlockBtn", o)->AddComponent<Button>();
    row->unlockBtn->AddListener([row] { row->UI_UnlockWorkerBtn(); });
    w.Step();
    return *row;
}

}  // namespace

// The row reads the name with its number plus one, as the row's operations are set out, and the
// price in grouped digits; too little money hires nobody.
TEST(LockedRow, ShowsTheMemberAndItsPriceAndHiresNobodyWithoutTheMoney) {
    PanelWorld pw;
    WorkerLockedUI& row = MakeRow(pw.Launch({}, 1499));
    row.SetUI(1, true, "Worker", "worker_icon", 1500);
    EXPECT_EQ(row.nameTxt->text, "Worker 2");
    EXPECT_EQ(row.priceTxt->text, "$1,500");
    EXPECT_EQ(row.charIcon->sprite, "worker_icon");
    ASSERT_TRUE(row.unlockBtn->Press());
    EXPECT_EQ(PanelWorld::Wallet(), 1499);
    EXPECT_EQ(GameManager::FarmManager()->GetWorkerCount(), 0);
    EXPECT_TRUE(row.unlockBtn->CanPress());
}

// A hire from the row: paid, the member at level 1, its zone completed, the staff tab showing it,
// and all of it there again after a restart. A second row for the same member sells nothing.
TEST(LockedRow, AHireIsPaidSavedAndCompletesTheMembersZone) {
    struct Case {
        const char* what;
        bool worker;
    };
    for (const Case c : {Case{"farm worker", true}, Case{"waiter", false}}) {
        SCOPED_TRACE(c.what);
        PanelWorld fresh;
        World& w = fresh.Launch({}, 1000);
        PlayerUpgradePanel& panel = fresh.player();
        // The managers of the world that runs (a restart makes new ones).
        auto farm = []() -> FarmManager& { return *GameManager::FarmManager(); };
        auto kitchen = []() -> KitchenManager& { return *GameManager::KitchenManager(); };
        auto staffCount = [&] { return c.worker ? farm().GetWorkerCount() : kitchen().GetWaiterCount(); };
        auto speedLevels = [&]() -> Array<std::int32_t>& {
            return c.worker ? farm().GetInventoryData().laboursSpeedLvl : kitchen().GetKitchenData().waitersSpeedLvl;
        };
        auto zone = [&] { return (c.worker ? farm().Workers()->unlocks : kitchen().Waiters()->unlocks).at(0); };
        auto rows = [&]() -> std::vector<GameObject*>& { return c.worker ? panel.unlockedWorkers : panel.unlockedWaiters; };
        ASSERT_EQ(staffCount(), 0);

        WorkerLockedUI* row = &MakeRow(w);
        row->SetUI(1, c.worker, "Staff", "icon", 300);
        ASSERT_TRUE(row->unlockBtn->Press());
        EXPECT_EQ(PanelWorld::Wallet(), 700);
        EXPECT_EQ(staffCount(), 1);
        EXPECT_EQ((*speedLevels())[0], 1);
        EXPECT_FALSE(row->unlockBtn->CanPress()) << "the row's button is done";
        EXPECT_TRUE(zone()->Unlocked);
        EXPECT_FALSE(zone()->unlockTrig->ActiveSelf()) << "the zone sells the member no more";
        EXPECT_EQ(zone()->CashToUnlock(), 0);
        EXPECT_EQ(rows().size(), 1u) << "the staff tab shows the member";

        // Hired already: another row for the member takes nothing and keeps its bought levels.
        (*speedLevels())[0] = 3;
        WorkerLockedUI* second = &MakeRow(w);
        second->SetUI(1, c.worker, "Staff", "icon", 300);
        second->UI_UnlockWorkerBtn();
        EXPECT_EQ(PanelWorld::Wallet(), 700);
        EXPECT_EQ((*speedLevels())[0], 3);
        EXPECT_EQ(staffCount(), 1);
        // No such member in the record: nothing to sell.
        second->SetUI(99, c.worker, "Staff", "icon", 300);
        second->UI_UnlockWorkerBtn();
        EXPECT_EQ(PanelWorld::Wallet(), 700);

        fresh.Relaunch();
        EXPECT_EQ(staffCount(), 1) << "restored from the record";
        EXPECT_EQ(PanelWorld::Wallet(), 700);
        EXPECT_FALSE(zone()->unlockTrig->ActiveSelf());
        EXPECT_EQ(fresh.player().unlockedWorkers.size() + fresh.player().unlockedWaiters.size(), 1u);
    }
}
