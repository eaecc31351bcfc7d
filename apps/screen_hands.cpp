#include "screen_hands.hpp"

#include <algorithm>
#include <cmath>

#include "window_hand.hpp"

namespace orc::app {
namespace {

constexpr float kPastTheRim = 1.2f;  // a full push goes this far past the stick's range

Vec2 Rounded(Vec2 p) { return {std::round(p.x), std::round(p.y)}; }

}  // namespace

void ScreenHands::Send(PointerEvent::Kind kind, Vec2 at) {
    input_.pointer.clear();
    input_.pointer.push_back({kind, at});
    hand_.Take(input_);
}

std::optional<Vec2> ScreenHands::RestPoint() {
    const float w = static_cast<float>(hand_.Width()), h = static_cast<float>(hand_.Height());
    // Far enough from the edges that a full push stays in the window, where the window allows.
    const float reach = hand_.Person().StickRange() * kPastTheRim + 1;
    auto inside = [&](float x, float y) {
        return Rounded({w < 2 * reach ? w * 0.5f : std::clamp(x, reach, w - reach),
                        h < 2 * reach ? h * 0.5f : std::clamp(y, reach, h - reach)});
    };
    // Low in the middle, where a phone's thumb sits, then further out and up.
    const Vec2 places[] = {inside(w * 0.5f, h - reach), inside(w * 0.3f, h - reach), inside(w * 0.7f, h - reach),
                           inside(w * 0.5f, h * 0.6f),  inside(w * 0.3f, h * 0.5f),  inside(w * 0.7f, h * 0.5f)};
    const ViewFrame& frame = hand_.Look();
    for (Vec2 p : places) {
        if (!frame.HitAt(p).onWidget) return p;
    }
    return std::nullopt;
}

bool ScreenHands::Push(Vec2 axes) {
    if (!held_) {
        const std::optional<Vec2> rest = RestPoint();
        if (!rest) return false;
        Send(PointerEvent::Kind::Press, *rest);
        if (!hand_.Person().StickHeld()) {  // the game has no stick
            Send(PointerEvent::Kind::Release, *rest);
            return false;
        }
        held_ = true;
        rest_ = at_ = *rest;
    }
    float push = hand_.Person().StickRange();
    if (axes.Magnitude() > 0.99f) push *= kPastTheRim;
    // The stick's y points up the screen, the window's down.
    const Vec2 to = Rounded(rest_ + Vec2{axes.x, -axes.y} * push);
    if (to.x != at_.x || to.y != at_.y) {
        Send(PointerEvent::Kind::Drag, to);
        at_ = to;
    }
    return true;
}

void ScreenHands::Release() {
    if (!held_) return;
    held_ = false;
    Send(PointerEvent::Kind::Release, at_);
}

bool ScreenHands::Press(Button& button) {
    Release();  // one hand: the thumb comes off the stick to press
    const ViewFrame& frame = hand_.Look();
    std::optional<Vec2> at = frame.ClickPoint(&button);
    if (!at) return false;
    if (frame.HitAt(Rounded(*at)).button == &button) at = Rounded(*at);
    input_.pointer.clear();
    input_.pointer.push_back({PointerEvent::Kind::Press, *at});
    input_.pointer.push_back({PointerEvent::Kind::Release, *at});
    const std::vector<Button*>& pressed = hand_.Take(input_);
    return std::find(pressed.begin(), pressed.end(), &button) != pressed.end();
}

}  // namespace orc::app
