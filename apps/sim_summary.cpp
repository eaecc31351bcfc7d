#include "sim_summary.hpp"

#include "core/game_manager.hpp"
#include "ui/ui_manager.hpp"

namespace orc::app {
namespace {

nlohmann::ordered_json ByKind(const std::array<int, kItemKindCount>& counts) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    for (int i = 0; i < kItemKindCount; ++i) o[std::string(ToString(static_cast<ItemName>(i)))] = counts[static_cast<std::size_t>(i)];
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
    out["cash_earned"] = tally.cashEarned;
    out["cash_collected"] = tally.cashCollected;
    out["wallet"] = UIManager::inst ? UIManager::inst->Currency1() : 0;
}

}  // namespace orc::app
