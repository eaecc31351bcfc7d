#include "view_transform.hpp"

#include <cmath>

namespace orc::app {

Vec2 ViewTransform::Up() const {
    float h = upHeading * Mathf::Deg2Rad;
    return {Mathf::Sin(h), Mathf::Cos(h)};
}

// A quarter turn clockwise from up, seen from above.
Vec2 ViewTransform::Right() const {
    float h = upHeading * Mathf::Deg2Rad;
    return {Mathf::Cos(h), -Mathf::Sin(h)};
}

Vec2 ViewTransform::ToScreen(Vec3 world) const {
    float dx = world.x - centre.x, dz = world.z - centre.y;
    Vec2 up = Up(), right = Right();
    float across = dx * right.x + dz * right.y;
    float along = dx * up.x + dz * up.y + world.y * lift;
    return {static_cast<float>(width) * 0.5f + across * pixelsPerMetre,
            static_cast<float>(height) * 0.5f - along * pixelsPerMetre};
}

Vec3 ViewTransform::ToGround(Vec2 screen) const {
    float ppm = pixelsPerMetre > 0 ? pixelsPerMetre : 1.0f;
    float across = (screen.x - static_cast<float>(width) * 0.5f) / ppm;
    float along = (static_cast<float>(height) * 0.5f - screen.y) / ppm;
    Vec2 up = Up(), right = Right();
    return {centre.x + across * right.x + along * up.x, 0, centre.y + across * right.y + along * up.y};
}

Vec2 ViewTransform::ScreenDirection(Vec3 d) const {
    Vec2 up = Up(), right = Right();
    return {d.x * right.x + d.z * right.y, -(d.x * up.x + d.z * up.y)};
}

}  // namespace orc::app
