#pragma once
// How the window looks at the map: straight down (orthographic), turned so that the top of the
// screen is the way the player runs with the stick pushed up. The game's own camera looks along a
// diagonal from above; a top-down view keeps every zone and station readable with flat shapes,
// and turning it by the player's stick offset keeps a drag or a key going where it points.
// Height still shows a little: a point rises up the screen by `lift` of its height, so a carried
// column or the fruit on a tree stands above its footprint.
#include "platform/math.hpp"

namespace orc::app {

class ViewTransform {
public:
    Vec2 centre;                 // world x, z at the middle of the screen
    float upHeading = -45.0f;    // world heading, degrees (0 = +z, 90 = +x), that points up the screen
    float pixelsPerMetre = 36.0f;
    float lift = 0.45f;          // screen metres per metre of height
    int width = 1280, height = 720;  // pixels

    // Pixels, x right and y down, of a world point.
    Vec2 ToScreen(Vec3 world) const;
    // The ground point (height 0) under a screen pixel.
    Vec3 ToGround(Vec2 screen) const;
    float Pixels(float metres) const { return metres * pixelsPerMetre; }
    // A world direction on the ground as a screen direction (y down), unit length for a unit input.
    Vec2 ScreenDirection(Vec3 worldDirection) const;

private:
    Vec2 Up() const;     // world x, z of the screen's up
    Vec2 Right() const;  // world x, z of the screen's right
};

}  // namespace orc::app
