#pragma once
// A person's hands on the game, as the window reports them, put onto the on-screen stick: the
// mouse or a finger presses, drags and lets go as on the phone's floating stick (the push is the
// drag from the press point), and WASD or the arrows push it while no finger holds it. Either
// counts as the screen being touched (World::pointer). A press on the interface is not the
// stick's: let go on the same button, it is a click and presses the button.
#include <cstdint>
#include <vector>

#include "platform/math.hpp"
#include "play_view.hpp"

namespace orc {
class World;
class Joystick;
class Button;
}  // namespace orc

namespace orc::app {

// A press, drag or release of the mouse's left button or a finger, in drawing pixels (y down).
struct PointerEvent {
    enum class Kind : std::uint8_t { Press, Drag, Release };
    Kind kind = Kind::Press;
    Vec2 at;
};

// What a person did since the last poll.
struct WindowInput {
    bool quit = false;
    std::vector<PointerEvent> pointer;
    float zoom = 1.0f;  // factor asked for with the wheel or the + and - keys
    Vec2 keyStick;      // WASD or the arrows, y up, each axis -1, 0 or 1
};

class PersonInput {
public:
    explicit PersonInput(World& world);

    // The events of one poll, on a drawing `screenHeight` pixels high. `shown`, the picture last
    // drawn, tells which presses fall on the interface; without it every press is the stick's.
    void Take(const WindowInput& input, int screenHeight, const ViewFrame* shown = nullptr);
    // Sets the stick and the touch for the coming game frame.
    void Apply();

    // The stick as a finger holds it, for drawing: where the press began and where it is now.
    bool StickHeld() const;
    Vec2 StickOrigin() const { return origin_; }
    Vec2 StickKnob() const { return knob_; }
    float StickRange() const;

private:
    World& world_;
    Joystick* joystick_;
    Vec2 keyStick_, origin_, knob_;
    bool onInterface_ = false;     // the press being held began on a widget
    Button* pressed_ = nullptr;    // the button it began on; only compared, never called, at the release
};

}  // namespace orc::app
