/*
 * Reads the speed and capacity ladders from content and finds the rung for a level; TargetAt looks
 * up through Rung, so both clamp alike.
 */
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
    const WorkerUpgrade* r = Rung(ladder, level);
    return r ? r->targetVal : fallback;
}

WorkerUpgradeSo WorkerUpgradeSo::FromContent(const Fields& f) {
    WorkerUpgradeSo so;
    so.speedUpgrades = ReadLadder(f, "speedUpgrades");
    so.capacityUpgrades = ReadLadder(f, "capacityUpgrades");
    return so;
}

const WorkerUpgrade* WorkerUpgradeSo::Rung(const std::vector<WorkerUpgrade>& ladder, int level) {
    if (ladder.empty()) return nullptr;
    // Levels count from 1 and indexes from 0: with 3 rungs, level 2 gives index 1, level 0 gives 0
    // and level 9 gives 2. The pointer is valid only while the ladder is unchanged.
    return &ladder[static_cast<std::size_t>(std::clamp(level - 1, 0, static_cast<int>(ladder.size()) - 1))];
}

}  // namespace orc
