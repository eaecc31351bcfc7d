#pragma once
// One maker's level ladders. Rung k describes level k + 1; level 1 is what a maker has when it is
// bought.
#include <vector>

#include "core/worker_upgrade.hpp"

namespace orc {

class Fields;

struct MakerLvlupSo {
    std::vector<WorkerUpgrade> bakingUpgrades;    // targetVal: game seconds per finished item
    std::vector<WorkerUpgrade> capacityUpgrades;  // targetVal: the capacity, used truncated

    // Both ladders have a rung; every speed is above 0 seconds; capacities are at least 1 and
    // never fall along the ladder (a maker's grids only grow).
    static MakerLvlupSo FromContent(const Fields& f);
};

}  // namespace orc
