/*
 * Subscribes to three clip events in Awake: two of them scale the hand item in and out with
 * tweens, and the one that hides it also delivers through ItemMaker::AddNewBakedItem.
 */
#include "kitchen/chef_anim.hpp"

#include "core/idle_variant.hpp"
#include "kitchen/item_maker.hpp"
#include "platform/animator.hpp"
#include "platform/tweens.hpp"
#include "platform/world.hpp"

namespace orc {
namespace {
constexpr float kShowHandItemTime = 0.15f;
constexpr float kHideHandItemTime = 0.25f;
}  // namespace

void ChefAnim::Awake() {
    if (!anim) anim = gameObject->GetComponent<Animator>();
    if (!itemMaker) itemMaker = gameObject->GetComponentInParent<ItemMaker>();
    OnAnimationEvent("IdleCompleted", [this] { IdleCompleted(); });
    OnAnimationEvent("EnableHandItem", [this] { EnableHandItem(); });
    OnAnimationEvent("DisableHandItem", [this] { DisableHandItem(); });
}

void ChefAnim::IdleCompleted() { AlternateIdle(anim); }

void ChefAnim::EnableHandItem() {
    if (!chefHandItem) return;
    Tweens& tweens = world->GetTweens();
    // Ends a hide still running, or two tweens would fight over the scale.
    tweens.KillAll(chefHandItem);
    tweens.Scale(chefHandItem, Vec3::One(), kShowHandItemTime);
}

void ChefAnim::DisableHandItem() {
    if (chefHandItem) {
        Tweens& tweens = world->GetTweens();
        tweens.KillAll(chefHandItem);
        tweens.Scale(chefHandItem, Vec3::Zero(), kHideHandItemTime);
    }
    // Stands outside the check above, so a chef without a hand item still delivers.
    if (itemMaker) itemMaker->AddNewBakedItem();
}

}  // namespace orc
