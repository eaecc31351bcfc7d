#pragma once
// Base of every component. A component lives on one GameObject and receives the engine's steps:
// creation (Awake), first frame (Start), per frame (Update, LateUpdate), fixed step, activation,
// application pause, visibility, trigger and contact notices. Override only what you need: the
// world calls Update, LateUpdate and FixedUpdate only on classes that override them.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.hpp"
#include "platform/small_fn.hpp"

namespace orc {

class World;
class GameObject;
class Collider;

// One contact of a moving character controller with a solid collider, reported every fixed step
// while it lasts.
struct ContactInfo {
    Collider* other = nullptr;
    Vec3 point;
    Vec3 normal;  // points from the solid toward the mover
};

class Behaviour {
public:
    Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour() = default;

    GameObject* gameObject = nullptr;  // the owner; set before Awake
    World* world = nullptr;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, awoken, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnContactStay(const ContactInfo& /*contact*/) {}
    virtual void OnContactExit(Collider& /*other*/) {}

    // Timed calls by name on game time. `name` must outlive the call (use a literal). Several
    // calls of one name may be pending; CancelInvoke(name) cancels them all.
    void Invoke(std::string_view name, float delay, Action fn);
    void InvokeRepeating(std::string_view name, float firstDelay, float interval, Action fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;
    // A wait on unscaled real time (runs while the game is paused by a time scale of 0).
    void InvokeRealtime(std::string_view name, float delay, Action fn);

    // Animation events named `eventName` fired by an Animator on this object call `fn`.
    void OnAnimationEvent(std::string_view eventName, Action fn);

    template <class T>
    T* GetComponent() const;

protected:
    // For a class whose per-frame step does nothing while some state of its own holds: while
    // `idle`, the world leaves out the steps named in `steps` (kStepUpdate, kStepLateUpdate,
    // kStepFixedUpdate), as if they returned at once. The class sets it wherever that state
    // changes.
    void SetStepsIdle(unsigned char steps, bool idle);

private:
    friend class World;
    friend class GameObject;
    friend class Timers;
    friend class Animator;
    friend class Physics;  // reads steps_: which components hear its notices
    void AddPendingCall(std::string_view name, int delta);

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroyed_ = false;
    unsigned char steps_ = 0;  // which per-frame steps the class overrides (World::StepMask)
    // Its places in the world's Update, LateUpdate and FixedUpdate lists (those steps_ names) and,
    // for an animator, in the list of animators the frame ticks.
    std::uint32_t stepSlots_[4] = {};
    bool ticked_ = false;  // an animator in the world's list
    unsigned char idleSteps_ = 0;  // steps left out (SetStepsIdle)
    // Names with calls pending and their counts. A behaviour has a few names pending at once: they
    // live in the object itself, and a name whose count drops to zero leaves its place to the next,
    // so that scheduling allocates nothing; more names at once than that go to `morePendingCalls_`.
    struct PendingName {
        std::string_view name;
        int count = 0;
    };
    static constexpr std::size_t kPendingNamesInPlace = 4;
    PendingName* FindPending(std::string_view name);
    const PendingName* FindPending(std::string_view name) const;
    std::array<PendingName, kPendingNamesInPlace> pendingCalls_{};
    std::vector<PendingName> morePendingCalls_;
    std::vector<std::pair<std::string_view, Action>> animEvents_;  // registered in Awake
};

}  // namespace orc

#include "platform/game_object.hpp"

// Inline: the world, physics and visibility ask it of every candidate every step.
inline bool orc::Behaviour::IsActiveAndEnabled() const {
    return enabled_ && awoken_ && !destroyed_ && gameObject->ActiveInHierarchy();
}

template <class T>
T* orc::Behaviour::GetComponent() const {
    return gameObject->GetComponent<T>();
}
