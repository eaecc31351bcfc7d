/*
 * Decides whether a button press goes through and runs its handlers, and works out where interface
 * rectangles land on the screen. Handlers may change their own button's list, so removal during a
 * press is only noted and Press finishes it. Rectangles are computed afresh on each call by
 * recursion up the ancestors, so a changed anchor or screen size shows at the next call.
 */
#include "platform/widgets.hpp"

#include "platform/game_object.hpp"
#include "platform/world.hpp"

namespace orc {

bool Button::CanPress() const {
    if (!interactable || !gameObject->ActiveInHierarchy()) return false;
    for (const GameObject* o = gameObject; o; o = o->Parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>(); g && !g->interactable) return false;
    }
    return true;
}

void Button::RemoveAllListeners() {
    if (pressing_) {
        removeAfterPress_ = listeners_.size();  // never destroy the handler that is running
        return;
    }
    listeners_.clear();
}

bool Button::Press() {
    if (!CanPress() || pressing_) return false;
    World& world = gameObject->GetWorld();
    if (world.pressObserver_ && world.pressDepth_ == 0 && !world.stepping_) world.pressObserver_(*this);
    ++world.pressDepth_;
    pressing_ = true;
    std::size_t count = listeners_.size();  // handlers added by a handler wait for the next press
    // If the first of three handlers removes all and then adds one, removeAfterPress_ is 3: the
    // loop stops at i = 1, the three are erased below and the new one stays.
    for (std::size_t i = 0; i < count && i >= removeAfterPress_; ++i) listeners_[i]();
    pressing_ = false;
    --world.pressDepth_;
    if (removeAfterPress_ > 0) {
        listeners_.erase(listeners_.begin(), listeners_.begin() + static_cast<std::ptrdiff_t>(removeAfterPress_));
        removeAfterPress_ = 0;
    }
    return true;
}

// Objects without a rectangle are skipped, so their scale and turn do not affect the widgets below
// them.
RectTransform* RectTransform::ParentRect() const {
    for (const GameObject* o = gameObject->Parent(); o; o = o->Parent()) {
        if (auto* r = o->GetComponent<RectTransform>()) return r;
    }
    return nullptr;
}

Vec2 RectTransform::Size(Vec2 screen) const {
    const RectTransform* parent = ParentRect();
    Vec2 outer = parent ? parent->Size(screen) : screen;
    // Anchors 0 to 1 across 1080 units with a sizeDelta of -40 give 1040.
    return Vec2::Scale(anchorMax - anchorMin, outer) + sizeDelta;
}

Vec2 RectTransform::ToScreen(Vec2 local, Vec2 screen) const {
    const RectTransform* parent = ParentRect();
    Vec2 outer = parent ? parent->Size(screen) : screen;
    // The rectangle above, in its own space: the screen's starts at its bottom left corner.
    Vec2 outerMin = parent ? Vec2::Scale(parent->pivot, outer) * -1.0f : Vec2{};
    Vec2 anchorLow = outerMin + Vec2::Scale(anchorMin, outer);
    Vec2 anchorHigh = outerMin + Vec2::Scale(anchorMax, outer);
    Vec2 at = anchorLow + Vec2::Scale(anchorHigh - anchorLow, pivot) + anchoredPosition;
    Vec3 scale = gameObject->LocalScale();
    Vec3 turned = gameObject->LocalRotation() * Vec3{local.x * scale.x, local.y * scale.y, 0};
    Vec2 p = at + Vec2{turned.x, turned.y};
    // p is measured from the parent's pivot, the space its ToScreen expects.
    return parent ? parent->ToScreen(p, screen) : p;
}

void RectTransform::Corners(Vec2 screen, Vec2 out[4]) const {
    Vec2 size = Size(screen);
    Vec2 low = Vec2::Scale(pivot, size) * -1.0f;
    Vec2 high = low + size;
    out[0] = ToScreen(low, screen);
    out[1] = ToScreen({high.x, low.y}, screen);
    out[2] = ToScreen(high, screen);
    out[3] = ToScreen({low.x, high.y}, screen);
}

}  // namespace orc
