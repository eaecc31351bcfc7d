// The bot in front of the ads: it watches what shows and presses the panels' buttons as a person.
#include "bot/bot.hpp"
#include "platform/engine.hpp"
#include "platform/joystick.hpp"
#include "services/simulated_ad_network.hpp"

namespace orc {
namespace {
constexpr double kInterLookSeconds = 2.0;   // a person's look at an interstitial before the close

}  // namespace

bool Bot::WatchAds() {
    SimulatedAdNetwork* net = adNetwork_;
    if (!net) return false;
    if (net->Showing(AdFormat::Rewarded)) {
        ReleaseStick();
        if (net->RewardEarned()) Press(net->videoCloseBtn, "the video's close button");
        return true;
    }
    if (net->Showing(AdFormat::Interstitial)) {
        ReleaseStick();
        const double now = world_.time.unscaledTime;
        if (adSeenAt_ < 0) adSeenAt_ = now;
        if (now - adSeenAt_ >= kInterLookSeconds && net->interCloseBtn) {
            Press(net->interCloseBtn, "the advert's close button");
            adSeenAt_ = -1;
        }
        return true;
    }
    adSeenAt_ = -1;
    return false;
}

}  // namespace orc
