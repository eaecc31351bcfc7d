#include "ui/hud_button_slide.hpp"

#include "platform/animator.hpp"
#include "platform/log.hpp"
#include "platform/tweens.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"

namespace orc {

void HudButtonSlide::Awake() {
    rect_ = GetComponent<RectTransform>();
    button_ = GetComponent<Button>();
    if (!rect_) LogWarning("a sliding button without a RectTransform stays where it is=> {}", gameObject->name);
    if (rect_) inPosition_ = rect_->anchoredPosition;
    OnAnimationEvent("SlideOut", [this] { SlideOut(); });
    OnAnimationEvent("SlideIn", [this] { SlideIn(); });
    OnAnimationEvent("SlidIn", [this] { SlidIn(); });
}

void HudButtonSlide::SlideOut() {
    out_ = true;
    if (button_) button_->interactable = false;
    SlideTo(inPosition_ + outOffset);
}

void HudButtonSlide::SlideIn() { SlideTo(inPosition_); }

void HudButtonSlide::SlidIn() {
    out_ = false;
    if (button_) button_->interactable = true;
}

void HudButtonSlide::SlideTo(Vec2 to) {
    if (!rect_) return;
    Tweens& tweens = world->GetTweens();
    tweens.KillAll(gameObject);
    const Animator* anim = GetComponent<Animator>();
    const AnimClip* clip = anim ? anim->CurrentClip() : nullptr;
    const float seconds = clip ? clip->length - anim->ClipTime() : 0.0f;
    from_ = rect_->anchoredPosition;
    to_ = to;
    if (!(seconds > 0)) {
        rect_->anchoredPosition = to;
        return;
    }
    tweens.Value(gameObject, 0, 1, seconds, [this](float t) { rect_->anchoredPosition = Vec2::Lerp(from_, to_, t); });
}

}  // namespace orc
