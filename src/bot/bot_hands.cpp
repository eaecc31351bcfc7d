#include "bot/bot_hands.hpp"

#include "platform/joystick.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"

namespace orc {

Joystick* GameHands::Stick() {
    if (!joystick_) joystick_ = Joystick::Find(world_);
    return joystick_;
}

bool GameHands::Push(Vec2 axes) {
    Joystick* stick = Stick();
    if (!stick) return false;
    stick->SetAxes(axes.x, axes.y);
    world_.pointer.held = true;
    return true;
}

void GameHands::Release() {
    if (Joystick* stick = Stick()) stick->SetAxes(0, 0);
    world_.pointer.held = false;
}

bool GameHands::Press(Button& button) { return button.Press(); }

}  // namespace orc
