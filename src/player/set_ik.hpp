#pragma once
// Idle variety on the animated model: at the end of each idle cycle (animation event
// "IdleCompleted") "IdleVal" goes back to the base idle after a variant, or to variant 1 or 2
// at random after the base idle. Lives on the object of the Animator whose events it hears.
#include "platform/behaviour.hpp"

namespace orc {

class Animator;

class SetIk : public Behaviour {
public:
    Animator* anim = nullptr;  // found on this object at the first frame when not set

    void IdleCompleted();

    void Awake() override;
    void Start() override;
};

}  // namespace orc
