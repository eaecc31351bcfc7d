#pragma once
// The worker model's companion: the end of the idle clip ("IdleCompleted") alternates the plain
// idle with a random variant.
#include "platform/behaviour.hpp"

namespace orc {

class Animator;

class WorkerAnim : public Behaviour {
public:
    Animator* anim = nullptr;  // the model's animator; found on the same object when not set

    WorkerAnim();
    void IdleCompleted();

    void Start() override;
};

}  // namespace orc
