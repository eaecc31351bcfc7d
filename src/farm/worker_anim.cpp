/*
 * Hooks the idle clip's end event in Awake, looks up a missing Animator in Start and hands it to
 * AlternateIdle.
 */
#include "farm/worker_anim.hpp"

#include "core/idle_variant.hpp"

#include "platform/animator.hpp"

namespace orc {

void WorkerAnim::Awake() {
    OnAnimationEvent("IdleCompleted", [this] { IdleCompleted(); });
}

void WorkerAnim::Start() {
    if (!anim) anim = gameObject->GetComponent<Animator>();
}

void WorkerAnim::IdleCompleted() { AlternateIdle(anim); }

}  // namespace orc
