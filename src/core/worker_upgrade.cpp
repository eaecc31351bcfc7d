#include "core/worker_upgrade.hpp"

#include <cmath>

#include "content/fields.hpp"

namespace orc {

WorkerUpgrade WorkerUpgrade::FromContent(const Fields& f) {
    WorkerUpgrade u;
    u.lvlToUnlock = f.Int("lvlToUnlock", u.lvlToUnlock);
    u.targetVal = f.Float("targetVal", u.targetVal);
    u.onVideo = f.Bool("onVideo", u.onVideo);
    u.price = f.Int("price", u.price);
    // A negative price would pay the buyer for the upgrade.
    if (u.price < 0) f.Fail("price", "a price of 0 or more");
    // Speeds, capacities and seconds of a rung are small numbers; one far beyond any of them (or
    // beyond a float) is a typing slip that would stall the game building what it names.
    constexpr float kMostTarget = 10000.0f;
    if (!std::isfinite(u.targetVal) || u.targetVal < 0 || u.targetVal > kMostTarget)
        f.Fail("targetVal", "a value from 0 to 10000");
    return u;
}

}  // namespace orc
