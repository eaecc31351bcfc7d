#pragma once
// The rewarded videos the upgrade buttons offer (player, makers, staff). The ads service
// implements this and registers as RewardedVideos::inst while it lives; the buttons ask through
// Request, so that a game without one (no ads service yet, a test, a tool) grants nothing.
#include "platform/small_fn.hpp"

namespace orc {

class RewardedVideos {
public:
    static inline thread_local RewardedVideos* inst = nullptr;
    // Hears once: true when the reward was earned, false when no video could be shown or the
    // video was closed without reward.
    using Answer = SmallFn<void(bool rewarded)>;

    virtual ~RewardedVideos() = default;
    virtual void ShowRewardedAd(Answer callback) = 0;

    // Asks the installed service. With none, logs "no rewarded video ready=>" and answers false
    // at once: nothing is granted.
    static void Request(Answer callback);
};

}  // namespace orc
