#include "view_transform.hpp"

#include <cmath>

#include "platform/camera.hpp"
#include "platform/game_object.hpp"

namespace orc::app {

ViewTransform ViewTransform::Of(const Camera& camera, int width, int height) {
    ViewTransform v;
    v.eye = camera.gameObject->Position();
    v.turn = camera.gameObject->Rotation();
    v.fieldOfView = camera.fieldOfView;
    v.nearClip = camera.nearClipPlane;
    v.width = width;
    v.height = height;
    return v;
}

float ViewTransform::HalfHeight() const { return Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad); }

Vec3 ViewTransform::Local(Vec3 world) const { return turn.Inverse() * (world - eye); }

float ViewTransform::Depth(Vec3 world) const { return Local(world).z; }

Vec2 ViewTransform::ToScreen(Vec3 world) const {
    // The camera's viewport point (Camera::WorldToViewportPoint), with y turned downward.
    Vec3 local = Local(world);
    const float halfH = HalfHeight();
    const float halfW = halfH * static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
    if (std::fabs(local.z) < 1e-6f) local.z = local.z < 0 ? -1e-6f : 1e-6f;
    const float vx = 0.5f + 0.5f * (local.x / (local.z * halfW));
    const float vy = 0.5f + 0.5f * (local.y / (local.z * halfH));
    return {vx * static_cast<float>(width), (1.0f - vy) * static_cast<float>(height)};
}

bool ViewTransform::OnScreen(Vec3 world) const {
    if (!(Depth(world) > 0)) return false;
    const Vec2 p = ToScreen(world);
    return p.x >= 0 && p.x <= static_cast<float>(width) && p.y >= 0 && p.y <= static_cast<float>(height);
}

std::optional<Vec3> ViewTransform::ToGround(Vec2 screen) const {
    const float halfH = HalfHeight();
    const float halfW = halfH * static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
    const float x = (screen.x / static_cast<float>(width) * 2.0f - 1.0f) * halfW;
    const float y = (1.0f - screen.y / static_cast<float>(height) * 2.0f) * halfH;
    const Vec3 ray = turn * Vec3{x, y, 1};
    if (!(ray.y < -1e-6f)) return std::nullopt;  // level or upward: it never meets the ground
    const float t = -eye.y / ray.y;
    if (!(t > 0)) return std::nullopt;
    return Vec3{eye.x + ray.x * t, 0, eye.z + ray.z * t};
}

float ViewTransform::PixelsAt(Vec3 at, float metres) const {
    const float depth = Depth(at);
    if (!(depth > 1e-3f)) return 0;
    return metres / (2.0f * HalfHeight() * depth) * static_cast<float>(height);
}

}  // namespace orc::app
