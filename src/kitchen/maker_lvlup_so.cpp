#include "kitchen/maker_lvlup_so.hpp"

#include <string>

#include "content/content.hpp"
#include "content/fields.hpp"
#include "core/worker_upgrade_so.hpp"

namespace orc {
namespace {
// A maker shows every finished item it holds on its grid: a capacity far beyond a grid's would
// build that many places. An hour per item is slower than any maker of the game.
constexpr int kMostCapacity = 100;
constexpr float kMostSecondsPerItem = 3600.0f;

[[noreturn]] void FailRung(const Fields& f, const char* ladder, std::size_t i, const std::string& what) {
    throw ContentError(f.File(), f.Path() + "/" + ladder + "/" + std::to_string(i) + "/targetVal", what);
}
}  // namespace

MakerLvlupSo MakerLvlupSo::FromContent(const Fields& f) {
    MakerLvlupSo so;
    so.bakingUpgrades = WorkerUpgradeSo::ReadLadder(f, "bakingUpgrades");
    so.capacityUpgrades = WorkerUpgradeSo::ReadLadder(f, "capacityUpgrades");
    if (so.bakingUpgrades.empty()) f.Fail("bakingUpgrades", "at least one rung (level 1)");
    if (so.capacityUpgrades.empty()) f.Fail("capacityUpgrades", "at least one rung (level 1)");
    for (std::size_t i = 0; i < so.bakingUpgrades.size(); ++i) {
        if (!(so.bakingUpgrades[i].targetVal > 0) || so.bakingUpgrades[i].targetVal > kMostSecondsPerItem)
            FailRung(f, "bakingUpgrades", i, "expected the seconds per item, above 0 and at most 3600");
    }
    int last = 0;
    for (std::size_t i = 0; i < so.capacityUpgrades.size(); ++i) {
        int cap = static_cast<int>(so.capacityUpgrades[i].targetVal);
        if (cap < 1 || cap > kMostCapacity) FailRung(f, "capacityUpgrades", i, "expected a capacity from 1 to 100");
        if (cap < last)
            FailRung(f, "capacityUpgrades", i,
                     "expected a capacity no lower than the rung before (" + std::to_string(last) + "), found " + std::to_string(cap));
        last = cap;
    }
    return so;
}

}  // namespace orc
