#include "sim_summary.hpp"

namespace orc::app {

void SimSummary::AfterFrame() {}

void SimSummary::Write(nlohmann::ordered_json& out) const { out["objects"] = world_.ObjectCount(); }

}  // namespace orc::app
