/*
 * Passes a reward request to the installed service, or refuses it at once when there is none.
 */
#include "core/rewarded_video.hpp"

#include "platform/log.hpp"

namespace orc {

void RewardedVideos::Request(Answer callback) {
    if (inst) {
        inst->ShowRewardedAd(std::move(callback));
        return;
    }
    LogWarning("no rewarded video ready=>");
    if (callback) callback(false);
}

}  // namespace orc
