#include "core/worker_upgrade.hpp"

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
    if (u.targetVal < 0) f.Fail("targetVal", "a value of 0 or more");
    return u;
}

}  // namespace orc
