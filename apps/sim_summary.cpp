#include "sim_summary.hpp"

#include <algorithm>

#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "services/ads_manager.hpp"
#include "services/analytics.hpp"
#include "services/fire_manager.hpp"
#include "services/internet_check.hpp"
#include "ui/ui_manager.hpp"

namespace orc::app {
namespace {

// The position in the array is taken as the ItemName value, so the counts must be stored in enum
// order. Kinds with a count of zero are written too, which keeps the set of keys the same from run
// to run.
nlohmann::ordered_json ByKind(const std::array<int, kItemKindCount>& counts) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    for (int i = 0; i < kItemKindCount; ++i) o[std::string(ToString(static_cast<ItemName>(i)))] = counts[static_cast<std::size_t>(i)];
    return o;
}

// Upgrade rungs the saved game holds: every level above the one a player or bought maker starts at.
nlohmann::ordered_json UpgradesBought(World& world) {
    const Settings& settings = world.GetSettings();
    // Summed over the makers that are unlocked and have their data: levels 3 and 1 give 2 + 0 = 2
    // rungs. The clamp keeps a level of 0 from counting as -1. Without a kitchen both sums stay 0.
    int makerSpeed = 0, makerCap = 0;
    if (const KitchenManager* kitchen = GameManager::KitchenManager()) {
        for (const ItemMaker* m : kitchen->itemMakers) {
            if (!m || !m->Unlocked || !m->SoData) continue;
            makerSpeed += std::max(m->SoData->speedLvl - 1, 0);
            makerCap += std::max(m->SoData->capLvl - 1, 0);
        }
    }
    nlohmann::ordered_json o;
    // The player's levels come from the settings and follow the same rule: level 4 is 3 rungs
    // bought.
    o["player_speed"] = std::max(Get(settings, Keys::PlayerSpeedLvl) - 1, 0);
    o["player_capacity"] = std::max(Get(settings, Keys::PlayerCapLvl) - 1, 0);
    o["maker_speed"] = makerSpeed;
    o["maker_capacity"] = makerCap;
    return o;
}

}  // namespace

void SimSummary::Write(nlohmann::ordered_json& out) const {
    // What happened in this process: the player's walk and the play tally since the world started.
    // Built apart and then merged in: `out` keeps its members in a vector, so a reference into it
    // does not survive the next member added.
    nlohmann::ordered_json run, saved;
    run["objects"] = world_.ObjectCount();
    run["player_distance_m"] = player_.metresWalked;
    run["bot_errands"] = player_.errands;
    const PlayTally tally = GameManager::inst ? GameManager::inst->tally : PlayTally{};
    run["items_picked"] = ByKind(tally.picked);
    run["items_made"] = ByKind(tally.made);
    run["customers_served"] = tally.customersServed;
    run["orders_served_by_waiters"] = tally.ordersServedByWaiters;
    run["items_carried_by_staff"] = tally.itemsCarriedByStaff;
    run["cash_earned"] = tally.cashEarned;
    run["cash_collected"] = tally.cashCollected;
    run["supervisor_cash"] = tally.supervisorCash;
    run["customers_seated_at_bar"] = tally.customersSeatedAtBar;
    // What the saved game holds now, whatever earlier runs did.
    saved["wallet"] = UIManager::inst ? UIManager::inst->Currency1() : 0;
    // The step saved, which is not always the one playing: step 9 is entered without a save.
    saved["tutorial_step"] = Get(world_.GetSettings(), Keys::TutIndex);
    saved["upgrades_bought"] = UpgradesBought(world_);
    WriteAdsAndAnalytics(run, saved);
    if (const InternetCheck* check = InternetCheck::inst) {
        run["internet"] = {{"probes", check->ProbesAnswered()}, {"failures", check->ProbesFailed()},
                           {"seconds_paused", check->SecondsWithoutInternet()}};
    }
    for (auto& [key, value] : run.items()) out["run"][key] = std::move(value);
    for (auto& [key, value] : saved.items()) out["saved_game"][key] = std::move(value);
}

void SimSummary::WriteAdsAndAnalytics(nlohmann::ordered_json& run, nlohmann::ordered_json& saved) const {
    const AdsManager::Stats ads = AdsManager::inst ? AdsManager::inst->GetStats() : AdsManager::Stats{};
    run["ads"] = {{"interstitials_shown", ads.interstitialsShown},
                  {"rewarded_videos_watched", ads.rewardedVideosWatched},
                  {"load_failures", ads.loadFailures}};
    // Either the owner or its log can be absent; both cases end as a null pointer, which the two
    // lines below turn into a count of 0 and an empty path.
    const EventLog* game = Analytics::inst ? Analytics::inst->Log() : nullptr;
    const AppAnalyticsService* app = FireManager::inst ? FireManager::inst->Service() : nullptr;
    run["analytics_events"] = {{"game", game ? game->Count() : 0}, {"app", app ? app->Count() : 0}};
    saved["event_files"] = {{"game", game ? game->Path() : ""}, {"app", app ? app->Path() : ""}};
}

}  // namespace orc::app
