#include "farm/worker_anim.hpp"

#include "core/idle_variant.hpp"

#include "platform/animator.hpp"

namespace orc {

// Registered as it is built: a member first woken in play (a hire) allocates nothing then.
WorkerAnim::WorkerAnim() { OnAnimationEvent("IdleCompleted", [this] { IdleCompleted(); }); }

void WorkerAnim::Start() {
    if (!anim) anim = gameObject->GetComponent<Animator>();
}

void WorkerAnim::IdleCompleted() { AlternateIdle(anim); }

}  // namespace orc
