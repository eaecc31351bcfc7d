#include "dining/customer_anim.hpp"

#include "dining/customer.hpp"
#include "platform/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/world.hpp"

namespace orc {

void CustomerAnim::Awake() {
    if (!anim) anim = gameObject->GetComponent<Animator>();
    if (!customer) customer = gameObject->GetComponentInParent<Customer>();
    OnAnimationEvent("IdleCompleted", [this] { IdleCompleted(); });
    OnAnimationEvent("MoveForward", [this] { if (customer) customer->MoveChair(); });
    OnAnimationEvent("MoveChairBack", [this] { if (customer) customer->MoveChairBack(); });
    OnAnimationEvent("StoolEnd", [this] { if (customer) customer->StoolEnd(); });
    OnAnimationEvent("EatAnimEnd", [this] { if (customer) customer->EatEnded(); });
    OnAnimationEvent("PickGlass", [this] { if (customer) customer->PickGlass(); });
    OnAnimationEvent("DestroyGlass", [this] { if (customer) customer->DestroyGlass(); });
}

void CustomerAnim::IdleCompleted() {
    if (!anim) return;
    if (anim->GetFloat("IdleVal") != 0.0f) anim->SetFloat("IdleVal", 0.0f);
    else anim->SetFloat("IdleVal", static_cast<float>(world->GetRandom().Range(1, 3)));
}

}  // namespace orc
