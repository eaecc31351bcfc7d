#include "core/worker_upgrade_so.hpp"

#include "content/fields.hpp"

namespace orc {

std::vector<WorkerUpgrade> WorkerUpgradeSo::ReadLadder(const Fields& f, std::string_view key) {
    std::vector<WorkerUpgrade> ladder;
    for (const Fields& rung : f.Array(key)) ladder.push_back(WorkerUpgrade::FromContent(rung));
    return ladder;
}

WorkerUpgradeSo WorkerUpgradeSo::FromContent(const Fields& f) {
    WorkerUpgradeSo so;
    so.speedUpgrades = ReadLadder(f, "speedUpgrades");
    so.capacityUpgrades = ReadLadder(f, "capacityUpgrades");
    return so;
}

}  // namespace orc
