#pragma once
// The bot's hands: all it does to the game goes through these, as a person's thumb and fingers.
// Headless (`sim`, the tests) they are GameHands, which set the on-screen stick and press the
// game's buttons the way a front end's input code would; in the window they are the window's own
// pointer on the picture it draws (apps), where a button that is not drawn cannot be pressed.
#include "platform/math.hpp"

namespace orc {

class World;
class Joystick;
class Button;

class BotHands {
public:
    virtual ~BotHands() = default;
    // Holds the stick pushed by `axes` (the stick's own axes, y up, length at most 1) and so keeps
    // the screen touched; a push of (0, 0) is a thumb resting on the stick. False when the hands
    // cannot reach the stick (something drawn over every place a thumb would rest).
    virtual bool Push(Vec2 axes) = 0;
    // Lets go of the stick; nothing when it is not held.
    virtual void Release() = 0;
    // Presses `button` as a person presses it; false when the press did not go through (the
    // button ignored it, or in the window: it is not drawn, covered, or drawn inert).
    virtual bool Press(Button& button) = 0;
};

// Hands on the game's own stick and buttons, without a screen between.
class GameHands final : public BotHands {
public:
    explicit GameHands(World& world) : world_(world) {}
    bool Push(Vec2 axes) override;
    void Release() override;
    bool Press(Button& button) override;

private:
    Joystick* Stick();

    World& world_;
    Joystick* joystick_ = nullptr;
};

}  // namespace orc
