// Content name of the player's zone handling.
#include "content/component_registry.hpp"
#include "platform/widgets.hpp"
#include "player/player_zones.hpp"

namespace orc {

void RegisterPlayerZoneComponents(ComponentRegistry& r) {
    // The gaps and the unlock time fall back to the component's own values. Both widgets may be
    // absent: without a fill bar, the bin empties the stack at the first notice.
    r.Add<PlayerZones>("PlayerZones", CreationRank::Default, [](PlayerZones& z, const Fields& f) {
        z.playerCanvas = f.OptionalObject("playerCanvas");
        z.fillBar = f.OptionalComponent<Image>("fillBar");
        z.pickGap = f.Seconds("pickGap", z.pickGap);
        z.cashGap = f.Seconds("cashGap", z.cashGap);
        z.unlockTime = f.Seconds("unlockTime", z.unlockTime);
    });
}

}  // namespace orc
