#include "platform/joystick.hpp"

#include <cmath>

#include "platform/game_object.hpp"
#include "platform/world.hpp"

namespace orc {

void Joystick::SetAxes(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0;  // a broken feed reads as no push
    Vec2 v{x, y};
    float m = v.Magnitude();
    input_ = m > 1.0f ? v * (1.0f / m) : v;
}

void Joystick::RestoreAxes(Vec2 axes) {
    // SetAxes leaves lengths up to 1 alone and scales longer ones to about 1, never beyond this.
    constexpr float kClippedLength = 1.0001f;
    if (std::isfinite(axes.x) && std::isfinite(axes.y) && axes.Magnitude() <= kClippedLength) input_ = axes;
    else SetAxes(axes.x, axes.y);
}

void Joystick::Press(Vec2 screen) {
    pressed_ = true;
    origin_ = screen;
    input_ = {};
}

void Joystick::Drag(Vec2 screen) {
    if (!pressed_) return;
    float range = rangePixels > 0 ? rangePixels : 1.0f;
    Vec2 d = screen - origin_;
    SetAxes(d.x / range, d.y / range);
}

void Joystick::Release() {
    pressed_ = false;
    input_ = {};
}

Vec2 Joystick::Push() const {
    // The dead zone tests the length of the whole push, so a small x still counts while y is
    // large.
    if (input_.Magnitude() < deadZone) return {};
    return input_;
}

float Joystick::Snap(float value, bool horizontal) const {
    if (value == 0) return 0;
    Vec2 p = Push();
    // The angle from the other axis decides whether this one counts at all.
    float fromOther = Mathf::Atan2(std::fabs(horizontal ? p.x : p.y), std::fabs(horizontal ? p.y : p.x)) * Mathf::Rad2Deg;
    if (fromOther < 22.5f) return 0;
    return value > 0 ? 1.0f : -1.0f;
}

float Joystick::Horizontal() const {
    float v = Push().x;
    return snapX ? Snap(v, true) : v;
}

float Joystick::Vertical() const {
    float v = Push().y;
    return snapY ? Snap(v, false) : v;
}

namespace {
// Depth first, an object before its children; inactive objects are searched too.
Joystick* FindBelow(GameObject* o) {
    if (auto* j = o->GetComponent<Joystick>()) return j;
    for (GameObject* ch : o->Children()) {
        if (Joystick* j = FindBelow(ch)) return j;
    }
    return nullptr;
}
}  // namespace

Joystick* Joystick::Find(World& world) {
    for (GameObject* root : world.Roots()) {
        if (Joystick* j = FindBelow(root)) return j;
    }
    return nullptr;
}

}  // namespace orc
