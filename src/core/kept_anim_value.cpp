/*
 * Forwards a set to the animator only when the animator or the value differs from the last one
 * remembered.
 */
#include "core/kept_anim_value.hpp"

#include "platform/animator.hpp"
#include "platform/math.hpp"

namespace orc {

bool KeptAnimValue::Repeats(const Animator* animator, float value) {
    if (known_ && animator_ == animator && SameBits(value_, value)) return true;
    known_ = true;
    animator_ = animator;
    value_ = value;
    return false;
}

void KeptAnimValue::SetBool(Animator* animator, std::string_view name, bool value) {
    // The null test comes first, so a call without an animator leaves the remembered set
    // untouched.
    if (!animator || Repeats(animator, value ? 1.0f : 0.0f)) return;
    animator->SetBool(name, value);
}

void KeptAnimValue::SetFloat(Animator* animator, std::string_view name, float value) {
    if (!animator || Repeats(animator, value)) return;
    animator->SetFloat(name, value);
}

}  // namespace orc
