/*
 * Routes the animation events of a customer's model to the Customer methods that move its state
 * on; each handler reads the customer field when the event fires, so with none found the event is
 * dropped.
 */
#include "dining/customer_anim.hpp"

#include "core/idle_variant.hpp"
#include "dining/customer.hpp"
#include "platform/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/world.hpp"

namespace orc {

void CustomerAnim::Awake() {
    // A field set beforehand wins; the search only fills one left null.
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

void CustomerAnim::IdleCompleted() { AlternateIdle(anim); }

}  // namespace orc
