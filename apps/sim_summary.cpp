#include "sim_summary.hpp"

namespace orc::app {

void SimSummary::AfterFrame() {}

void SimSummary::Write(nlohmann::ordered_json& out) const {
    out["objects"] = world_.ObjectCount();
    out["player_distance_m"] = bot_.GetStats().metresWalked;
    out["bot_errands"] = bot_.GetStats().errands;
}

}  // namespace orc::app
