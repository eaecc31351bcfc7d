#include "sim_summary.hpp"

#include <algorithm>

#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "core/tutorial_step.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "services/internet_check.hpp"
#include "ui/ui_manager.hpp"

namespace orc::app {
namespace {

nlohmann::ordered_json ByKind(const std::array<int, kItemKindCount>& counts) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    for (int i = 0; i < kItemKindCount; ++i) o[std::string(ToString(static_cast<ItemName>(i)))] = counts[static_cast<std::size_t>(i)];
    return o;
}

// Upgrade rungs the saved game holds: every level above the one a player or bought maker starts at.
nlohmann::ordered_json UpgradesBought(World& world) {
    const Settings& settings = world.GetSettings();
    int makerSpeed = 0, makerCap = 0;
    if (const KitchenManager* kitchen = GameManager::KitchenManager()) {
        for (const ItemMaker* m : kitchen->itemMakers) {
            if (!m || !m->Unlocked || !m->SoData) continue;
            makerSpeed += std::max(m->SoData->speedLvl - 1, 0);
            makerCap += std::max(m->SoData->capLvl - 1, 0);
        }
    }
    nlohmann::ordered_json o;
    o["player_speed"] = std::max(Get(settings, Keys::PlayerSpeedLvl) - 1, 0);
    o["player_capacity"] = std::max(Get(settings, Keys::PlayerCapLvl) - 1, 0);
    o["maker_speed"] = makerSpeed;
    o["maker_capacity"] = makerCap;
    return o;
}

}  // namespace

void SimSummary::Write(nlohmann::ordered_json& out) const {
    out["objects"] = world_.ObjectCount();
    out["player_distance_m"] = bot_.GetStats().metresWalked;
    out["bot_errands"] = bot_.GetStats().errands;
    const PlayTally tally = GameManager::inst ? GameManager::inst->tally : PlayTally{};
    out["items_picked"] = ByKind(tally.picked);
    out["items_made"] = ByKind(tally.made);
    out["customers_served"] = tally.customersServed;
    out["orders_served_by_waiters"] = tally.ordersServedByWaiters;
    out["items_carried_by_staff"] = tally.itemsCarriedByStaff;
    out["cash_earned"] = tally.cashEarned;
    out["cash_collected"] = tally.cashCollected;
    out["supervisor_cash"] = tally.supervisorCash;
    out["customers_seated_at_bar"] = tally.customersSeatedAtBar;
    out["wallet"] = UIManager::inst ? UIManager::inst->Currency1() : 0;
    out["tutorial_step"] = TutorialStep::Index();
    out["upgrades_bought"] = UpgradesBought(world_);
    if (const InternetCheck* check = InternetCheck::inst) {
        out["internet"] = {{"probes", check->ProbesAnswered()}, {"failures", check->ProbesFailed()},
                           {"seconds_paused", check->SecondsWithoutInternet()}};
    }
}

}  // namespace orc::app
