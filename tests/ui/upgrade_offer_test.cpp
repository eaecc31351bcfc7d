// Every level row of the three upgrade panels at once, on the shipped game: the player's rows,
// a maker's rows and the staff rows of two workers and two waiters, each member and line at a
// level of its own, so that a row reading another's level or ladder shows.
#include "ui/upgrade_offer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base_class.hpp"
#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/engine.hpp"
#include "staff/unlock_npc.hpp"
#include "ui/panel_world.hpp"
#include "ui/worker_unlock_ui.hpp"

using namespace orc;
using orc::test::PanelWorld;

namespace {

// What a row's button reads for a member at `level` of `ladder`.
std::string Offered(const std::vector<WorkerUpgrade>& ladder, int level) {
    if (level >= static_cast<int>(ladder.size())) return "MAX";
    const WorkerUpgrade& next = ladder[static_cast<std::size_t>(level)];
    return next.onVideo ? "" : "$" + BaseClass::IntToComaString(next.price);
}

int Coloured(const std::vector<Image*>& bars, Color c) {
    int n = 0;
    for (const Image* b : bars) n += b->color == c ? 1 : 0;
    return n;
}

WorkerUnlockUI& StaffRow(const std::vector<GameObject*>& rows, int id) {
    for (GameObject* o : rows) {
        if (auto* row = o->GetComponent<WorkerUnlockUI>(); row && row->Id == id) return *row;
    }
    throw std::runtime_error("no staff row " + std::to_string(id));
}

}  // namespace

TEST(UpgradeRows, EachRowOfEveryPanelShowsItsOwnMembersLevelAndNextRung) {
    PanelWorld pw;
    pw.Launch({{Keys::PlayerSpeedLvl, 2}, {Keys::PlayerCapLvl, 3}}, 0);
    FarmManager* farm = GameManager::FarmManager();
    KitchenManager* kitchen = GameManager::KitchenManager();
    for (UnlockNPC* zone : {farm->Workers()->unlocks.at(0), farm->Workers()->unlocks.at(1), kitchen->Waiters()->unlocks.at(0),
                            kitchen->Waiters()->unlocks.at(1)})
        zone->PayCash(zone->CashToUnlock());
    pw.w().RunFor(0.5);
    struct Levels {
        int speed, cap;
    };
    const Levels worker[] = {{2, 3}, {4, 1}}, waiter[] = {{3, 5}, {5, 2}}, maker{4, 2};
    for (std::size_t i = 0; i < 2; ++i) {
        (*farm->GetInventoryData().laboursSpeedLvl)[i] = worker[i].speed;
        (*farm->GetInventoryData().laboursCapLvl)[i] = worker[i].cap;
        (*kitchen->GetKitchenData().waitersSpeedLvl)[i] = waiter[i].speed;
        (*kitchen->GetKitchenData().waitersCapLvl)[i] = waiter[i].cap;
    }
    kitchen->itemMakers.at(0)->SoData->speedLvl = maker.speed;
    kitchen->itemMakers.at(0)->SoData->capLvl = maker.cap;

    // As the next start finds them on disk.
    pw.Relaunch();
    farm = GameManager::FarmManager();
    kitchen = GameManager::KitchenManager();
    PlayerUpgradePanel& player = pw.player();
    MakerLvlupPanel& makers = pw.maker();
    makers.ShowMakerLvlup(1, "", "");

    struct Row {
        std::string what;
        const std::vector<Image*>& bars;
        Color reached;
        const Text* label;
        int level;
        const std::vector<WorkerUpgrade>& ladder;
    };
    std::vector<Row> rows = {
        {"player speed", player.playerSpeedLvlBars, player.lvlupSpeedColor, player.playerSpeedUpTxt, 2,
         player.playerLvlupSo.speedUpgrades},
        {"player capacity", player.playerCapLvlBars, player.lvlupCapColor, player.playerCapUpTxt, 3,
         player.playerLvlupSo.capacityUpgrades},
        {"maker 1 speed", makers.makerSpeedLvlBars, makers.lvlupSpeedColor, makers.makerSpeedUpTxt, maker.speed,
         kitchen->makersLvlupSo.at(0).bakingUpgrades},
        {"maker 1 capacity", makers.makerCapLvlBars, makers.lvlupCapColor, makers.makerCapUpTxt, maker.cap,
         kitchen->makersLvlupSo.at(0).capacityUpgrades},
    };
    for (int id : {1, 2}) {
        const auto i = static_cast<std::size_t>(id - 1);
        for (bool isWorker : {true, false}) {
            WorkerUnlockUI& r = StaffRow(isWorker ? player.unlockedWorkers : player.unlockedWaiters, id);
            const std::string who = (isWorker ? "worker " : "waiter ") + std::to_string(id);
            const WorkerUpgradeSo& ladders = (isWorker ? farm->Workers()->ladders : kitchen->Waiters()->ladders).at(i);
            const Levels l = isWorker ? worker[i] : waiter[i];
            rows.push_back({who + " speed", r.speedLvlBars, r.lvlupSpeedCol, r.speedUpTxt, l.speed, ladders.speedUpgrades});
            rows.push_back({who + " capacity", r.capLvlBars, r.lvlupCapCol, r.capUpTxt, l.cap, ladders.capacityUpgrades});
        }
    }
    ASSERT_EQ(rows.size(), 12u);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(Coloured(r.bars, r.reached), r.level);
        EXPECT_EQ(Coloured(r.bars, Color::White()), static_cast<int>(r.bars.size()) - r.level);
        ASSERT_NE(r.label, nullptr);
        EXPECT_EQ(r.label->text, Offered(r.ladder, r.level));
    }
}
