#pragma once
// A rewarded-video service whose answers the test gives: each request waits until Answer, as a
// video being watched does.
//
//   test::ScriptedVideos videos;
//   button->Press();                 // asks for a video
//   videos.Answer(true);             // the reward was earned
#include "core/rewarded_video.hpp"

namespace orc::test {

class ScriptedVideos : public RewardedVideos {
public:
    ScriptedVideos() : outer_(inst) { inst = this; }
    ~ScriptedVideos() override { inst = outer_; }
    ScriptedVideos(const ScriptedVideos&) = delete;
    ScriptedVideos& operator=(const ScriptedVideos&) = delete;

    void ShowRewardedAd(Answer callback) override {
        ++requests;
        // A new request replaces the one still waiting, as the ads service does.
        pending_ = std::move(callback);
    }
    // Tells the waiting request its answer; false when none is waiting.
    bool Answer(bool rewarded) {
        if (!pending_) return false;
        RewardedVideos::Answer answer = std::move(pending_);  // a new request may come from the answer
        answer(rewarded);
        return true;
    }

    int requests = 0;

private:
    RewardedVideos* outer_;
    RewardedVideos::Answer pending_;
};

// Sets the installed rewarded-video service aside while it lives, as in a game without one.
class NoRewardedVideos {
public:
    NoRewardedVideos() : outer_(RewardedVideos::inst) { RewardedVideos::inst = nullptr; }
    ~NoRewardedVideos() { RewardedVideos::inst = outer_; }
    NoRewardedVideos(const NoRewardedVideos&) = delete;
    NoRewardedVideos& operator=(const NoRewardedVideos&) = delete;

private:
    RewardedVideos* outer_;
};

}  // namespace orc::test
