#pragma once
// The on-screen stick. It reads two axis values in [-1, 1] from whoever drives it: a finger or
// the mouse (Press, Drag, Release: a floating stick centred where the press began), the keyboard,
// the bot or a test (SetAxes). A push shorter than the dead zone reads as no push; a push longer
// than the stick's range reads as a full push. With snapping on for an axis, that axis reads -1, 0
// or 1: 0 while the stick points within 22.5 degrees of the other axis, so the two snapped axes
// together give eight directions.
#include "platform/behaviour.hpp"

namespace orc {

class Joystick : public Behaviour {
public:
    bool snapX = false;
    bool snapY = false;
    float deadZone = 0;        // fraction of a full push below which the stick reads zero
    float rangePixels = 120;   // screen distance of a full push

    float Horizontal() const;
    float Vertical() const;
    Vec2 Direction() const { return {Horizontal(), Vertical()}; }

    // Direct values (keyboard, bot, tests); the push is clipped to the unit circle.
    void SetAxes(float x, float y);
    // The push as last set, before the dead zone and snapping: what a recording keeps per frame.
    Vec2 Axes() const { return input_; }
    // Sets the push to a value Axes() read, bit for bit (SetAxes would clip a push whose length
    // rounds a hair above 1 a second time); anything else is taken as SetAxes takes it.
    void RestoreAxes(Vec2 axes);
    // A finger or mouse button, in screen pixels (y up).
    void Press(Vec2 screen);
    void Drag(Vec2 screen);
    void Release();
    bool IsPressed() const { return pressed_; }

    // The first joystick of the world, searched through every object; null when there is none.
    static Joystick* Find(World& world);

private:
    Vec2 Push() const;  // after dead zone and clipping
    float Snap(float value, bool horizontal) const;

    Vec2 input_;
    Vec2 origin_;
    bool pressed_ = false;
};

}  // namespace orc
