#pragma once
// The slide of a heads-up display button (the map and upgrade buttons), driven by the animator on
// its object: the clip its "Out" trigger starts moves the button off the screen by `outOffset`,
// the clip of "In" brings it back where the scene placed it, each over the clip's length. From the
// moment it starts to go until it is back in place the button cannot be pressed: a person cannot
// reach what is not on the screen, and a button caught half way is not there to be meant.
//
// The clips call it by their events (content/animations.json, controller "HudButton"):
// "SlideOut" and "SlideIn" at a clip's start, "SlidIn" at the end of the slide in.
#include "platform/behaviour.hpp"
#include "platform/math.hpp"

namespace orc {

class Button;
class RectTransform;

class HudButtonSlide : public Behaviour {
public:
    Vec2 outOffset{300, 0};  // interface units from the button's place to where it waits while out

    // Whether the button is out or on its way out or back (it cannot be pressed then).
    bool IsOut() const { return out_; }

    void Awake() override;

private:
    void SlideOut();
    void SlideIn();
    void SlidIn();
    // Moves the button from where it is to `to` over what is left of the playing clip.
    void SlideTo(Vec2 to);

    RectTransform* rect_ = nullptr;
    Button* button_ = nullptr;
    Vec2 inPosition_;  // where the scene placed it
    Vec2 from_, to_;   // the slide under way
    bool out_ = false;
};

}  // namespace orc
