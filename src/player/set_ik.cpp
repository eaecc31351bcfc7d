/*
 * Hooks one animation event in Awake; its handler switches an animator float between zero and a
 * random variant, so the float itself remembers which came last.
 */
#include "player/set_ik.hpp"

#include "platform/animator.hpp"
#include "platform/random.hpp"
#include "platform/world.hpp"

namespace orc {

void SetIk::Awake() {
    OnAnimationEvent("IdleCompleted", [this] { IdleCompleted(); });
}

void SetIk::Start() {
    if (!anim) anim = GetComponent<Animator>();
}

void SetIk::IdleCompleted() {
    if (!anim) return;
    if (anim->GetFloat("IdleVal") != 0) {
        anim->SetFloat("IdleVal", 0);
    } else {
        // Range leaves out its upper bound here, giving 1 or 2.
        anim->SetFloat("IdleVal", static_cast<float>(world->GetRandom().Range(1, 3)));
    }
}

}  // namespace orc
