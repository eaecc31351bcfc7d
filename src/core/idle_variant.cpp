/*
 * Flips IdleVal between 0 and a random variant: from 0 it draws one, from anything else it returns
 * to 0.
 */
#include "core/idle_variant.hpp"

#include "platform/animator.hpp"
#include "platform/world.hpp"

namespace orc {

void AlternateIdle(Animator* anim) {
    if (!anim) return;
    if (anim->GetFloat("IdleVal") != 0.0f) {
        anim->SetFloat("IdleVal", 0.0f);
        return;
    }
    anim->SetFloat("IdleVal", static_cast<float>(anim->gameObject->GetWorld().GetRandom().Range(1, 3)));
}

}  // namespace orc
