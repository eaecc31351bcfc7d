#include "core/worker_upgrade_so.hpp"

#include <algorithm>

#include "content/fields.hpp"

namespace orc {

std::vector<WorkerUpgrade> WorkerUpgradeSo::ReadLadder(const Fields& f, std::string_view key) {
    std::vector<WorkerUpgrade> ladder;
    for (const Fields& rung : f.Array(key)) ladder.push_back(WorkerUpgrade::FromContent(rung));
    return ladder;
}

float WorkerUpgradeSo::TargetAt(const std::vector<WorkerUpgrade>& ladder, int level, float fallback) {
    if (ladder.empty()) return fallback;
    return ladder[static_cast<std::size_t>(std::clamp(level - 1, 0, static_cast<int>(ladder.size()) - 1))].targetVal;
}

WorkerUpgradeSo WorkerUpgradeSo::FromContent(const Fields& f) {
    WorkerUpgradeSo so;
    so.speedUpgrades = ReadLadder(f, "speedUpgrades");
    so.capacityUpgrades = ReadLadder(f, "capacityUpgrades");
    return so;
}

}  // namespace orc
