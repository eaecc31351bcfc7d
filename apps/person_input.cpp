#include "person_input.hpp"

#include "platform/joystick.hpp"
#include "platform/world.hpp"

namespace orc::app {

PersonInput::PersonInput(World& world) : world_(world), joystick_(Joystick::Find(world)) {}

void PersonInput::Take(const WindowInput& input, int screenHeight) {
    keyStick_ = input.keyStick;
    if (!joystick_) return;
    for (const PointerEvent& e : input.pointer) {
        // The stick counts screen pixels upward, the window downward.
        Vec2 up{e.at.x, static_cast<float>(screenHeight) - e.at.y};
        switch (e.kind) {
            case PointerEvent::Kind::Press:
                joystick_->Press(up);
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
    if (joystick_ && !finger) joystick_->SetAxes(keyStick_.x, keyStick_.y);
    world_.pointer.held = finger || keys;
}

bool PersonInput::StickHeld() const { return joystick_ && joystick_->IsPressed(); }

float PersonInput::StickRange() const { return joystick_ ? joystick_->rangePixels : 120.0f; }

}  // namespace orc::app
