/*
 * Routes pointer events either to the interface or to the on-screen stick, and merges the stick
 * with the keyboard. A press picks the side, and the drags and release after it stay there even
 * when the pointer moves off. Take comes first and stores the keys; Apply then settles the push
 * and touch for the frame.
 */
#include "person_input.hpp"

#include "platform/joystick.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"

namespace orc::app {

PersonInput::PersonInput(World& world) : world_(world), joystick_(Joystick::Find(world)) {}

void PersonInput::Take(const WindowInput& input, int screenHeight, const ViewFrame* shown) {
    keyStick_ = input.keyStick;
    for (const PointerEvent& e : input.pointer) {
        if (shown && e.kind == PointerEvent::Kind::Press) {
            const ViewHit hit = shown->HitAt(e.at);
            onInterface_ = hit.onWidget;
            pressed_ = hit.button;
        }
        if (onInterface_) {
            if (e.kind != PointerEvent::Kind::Release) continue;
            onInterface_ = false;
            // The button under the release is one of the picture just drawn, so still there.
            Button* released = shown ? shown->HitAt(e.at).button : nullptr;
            // pressed_ can be null when the press hit a widget without a button; the null check
            // keeps a release off any button from matching it.
            if (released && released == pressed_) released->Press();
            pressed_ = nullptr;
            continue;
        }
        if (!joystick_) continue;
        // The stick counts screen pixels upward, the window downward.
        Vec2 up{e.at.x, static_cast<float>(screenHeight) - e.at.y};
        switch (e.kind) {
            case PointerEvent::Kind::Press:
                joystick_->Press(up);
                // Kept in window coordinates for drawing, unlike `up`.
                origin_ = knob_ = e.at;
                break;
            case PointerEvent::Kind::Drag:
                joystick_->Drag(up);
                knob_ = e.at;
                break;
            case PointerEvent::Kind::Release: joystick_->Release(); break;
        }
    }
}

void PersonInput::Apply() {
    bool keys = keyStick_.SqrMagnitude() > 0;
    bool finger = StickHeld();
    // With no finger down, released keys give (0, 0) and recentre the stick; during a drag the
    // finger's push stands.
    if (joystick_ && !finger) joystick_->SetAxes(keyStick_.x, keyStick_.y);
    world_.pointer.held = finger || keys;
}

bool PersonInput::StickHeld() const { return joystick_ && joystick_->IsPressed(); }

float PersonInput::StickRange() const { return joystick_ ? joystick_->rangePixels : 120.0f; }

}  // namespace orc::app
