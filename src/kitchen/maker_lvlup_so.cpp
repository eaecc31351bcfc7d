#include "kitchen/maker_lvlup_so.hpp"

#include <string>

#include "content/content.hpp"
#include "content/fields.hpp"
#include "core/worker_upgrade_so.hpp"

namespace orc {
namespace {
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
        if (!(so.bakingUpgrades[i].targetVal > 0))
            FailRung(f, "bakingUpgrades", i, "expected the seconds per item, above 0");
    }
    int last = 0;
    for (std::size_t i = 0; i < so.capacityUpgrades.size(); ++i) {
        int cap = static_cast<int>(so.capacityUpgrades[i].targetVal);
        if (cap < 1) FailRung(f, "capacityUpgrades", i, "expected a capacity of at least 1");
        if (cap < last)
            FailRung(f, "capacityUpgrades", i,
                     "expected a capacity no lower than the rung before (" + std::to_string(last) + "), found " + std::to_string(cap));
        last = cap;
    }
    return so;
}

}  // namespace orc
