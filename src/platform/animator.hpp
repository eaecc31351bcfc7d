#pragma once
// Animation state as data: named float (optionally damped), bool, integer and trigger parameters,
// and clips with lengths and named events loaded from content/animations.json. A trigger starts
// the clip bound to it; a clip may play only while a bool or integer parameter has a value; a float
// parameter may scale a clip's playback speed. Events call the operations registered under their
// name by the behaviours on the animator's object (Behaviour::OnAnimationEvent).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.hpp"

namespace orc {

struct AnimEvent {
    float time = 0;  // seconds into the clip at speed 1
    std::string function;
};

struct AnimClip {
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = false;
    float speed = 1;
    std::string speedParam;  // float parameter multiplying the speed, if set
    std::string trigger;     // trigger that starts the clip, if set
    std::string boolParam;   // the clip plays while this bool equals boolValue, if set
    bool boolValue = true;
    std::string intParam;    // the clip plays while this integer equals intValue, if set
    int intValue = 0;
    std::string next;        // clip after a non-looping one ends; empty: the default clip
    std::vector<AnimEvent> events;  // sorted by time
};

struct AnimController {
    std::string name;
    std::string defaultClip;
    std::vector<AnimClip> clips;
    const AnimClip* Find(std::string_view clip) const;
};

// Every controller of the content, by name. Load errors name the file, the JSON path and what was
// expected.
class AnimationLibrary {
public:
    // Returns an error text, empty on success.
    std::string LoadJson(const std::string& json, const std::string& sourceName);
    const AnimController* Find(std::string_view name) const;

private:
    std::map<std::string, std::unique_ptr<AnimController>, std::less<>> controllers_;
};

class Animator : public Behaviour {
public:
    using Behaviour::Start;  // the private Start(clip) below plays a clip; it is not the first-frame step
    const AnimController* controller = nullptr;

    void SetFloat(std::string_view name, float value);
    // Moves toward `value` with critically damped smoothing of `dampTime` seconds.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;  // set and not yet consumed by a clip
    int TriggerCount(std::string_view name) const;  // times set since creation (widget animators)

    // Sets the controller, with room for every parameter its clips name (before the first frame,
    // so that setting them in play grows nothing).
    void SetController(const AnimController* c);

    void Play(std::string_view clip);
    const AnimClip* CurrentClip() const { return current_; }
    float ClipTime() const { return clipTime_; }

    void Awake() override;
    void OnDestroy() override;
    // Advances the current clip, fires its events, follows triggers and conditions. Inline: most
    // animators of a frame only move their clip's time on, with nothing to start and no event due.
    void Tick(float dt) {
        if (!controller) return;
        if (unsettled_ || controller != settledController_) Settle();
        const AnimClip* clip = current_;
        if (!clip || dt <= 0) return;
        const float speed = clip->speed * (clip->speedParam.empty() ? 1.0f : SpeedParamValue(*clip));
        if (speed <= 0) return;
        const float to = clipTime_ + dt * speed;
        // Short of the clip's end and of its next event: only the time moves.
        if (to < freeUntil_) {
            clipTime_ = to;
            return;
        }
        Advance(clip, to);
    }

private:
    struct Param {
        std::string name;
        float f = 0;
        float velocity = 0;  // damping state
        bool b = false;
        int i = 0;
        bool trigger = false;
        int triggerCount = 0;
    };
    Param& Get(std::string_view name);
    const Param* Find(std::string_view name) const;
    bool ConditionHolds(const AnimClip& c) const;
    float SpeedParamValue(const AnimClip& clip) {  // GetFloat(clip.speedParam)
        if (speedParamClip_ == &clip && speedParamIndex_ != kNoParam) return params_[speedParamIndex_].f;
        return FindSpeedParam(clip);
    }
    float FindSpeedParam(const AnimClip& clip);
    // Starts the clips that triggers and conditions call for.
    void Settle();
    // The clip's time moved on to `to` from clipTime_: its events, its end, the clip after it.
    void Advance(const AnimClip* clip, float to);
    void Start(const AnimClip* clip);
    // Fires the current clip's events from `from` to `to`; gives the time of the first one after
    // `to` (infinite when none is).
    float FireEvents(float from, float to, bool includeFrom);
    void Dispatch(std::string_view function);

    std::vector<Param> params_;
    // Clips start on triggers and on bool and integer conditions; while none of those, the clip
    // and the controller change, a look that started nothing would start nothing again.
    bool unsettled_ = true;  // a bool, an integer, a trigger or the clip changed since the last look
    const AnimController* settledController_ = nullptr;
    const AnimClip* current_ = nullptr;
    float clipTime_ = 0;
    // Where the speed parameter of speedParamClip_ sits in params_, once found.
    static constexpr std::size_t kNoParam = static_cast<std::size_t>(-1);
    const AnimClip* speedParamClip_ = nullptr;
    std::size_t speedParamIndex_ = kNoParam;
    bool justStarted_ = false;
    // While the clip's time stays below this, it passes no event and stays short of the clip's end
    // (-infinity until the clip has moved on from its start).
    float freeUntil_ = -Mathf::Infinity;
    void MakeRoomForParams();
};

}  // namespace orc
