#pragma once
// An upgrade ladder asset: a speed ladder and a capacity ladder.
#include <string_view>
#include <vector>

#include "core/worker_upgrade.hpp"

namespace orc {

struct WorkerUpgradeSo {
    std::vector<WorkerUpgrade> speedUpgrades;
    std::vector<WorkerUpgrade> capacityUpgrades;

    // The target value of rung `level` - 1 of a ladder, clamped to it (a level from a save of
    // other content reads the nearest end); `fallback` for an empty ladder.
    static float TargetAt(const std::vector<WorkerUpgrade>& ladder, int level, float fallback);

    static WorkerUpgradeSo FromContent(const Fields& f);
    // Reads one ladder, an array of rungs, under `key`.
    static std::vector<WorkerUpgrade> ReadLadder(const Fields& f, std::string_view key);
    // Rung level - 1 of `ladder`, clamped to it (a saved level beyond it reads its last rung);
    // null for an empty ladder.
    static const WorkerUpgrade* Rung(const std::vector<WorkerUpgrade>& ladder, int level);
};

}  // namespace orc
