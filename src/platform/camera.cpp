#include "platform/camera.hpp"

#include <cmath>
#include <limits>

#include "platform/world.hpp"

namespace orc {

Vec3 Camera::WorldToViewportPoint(Vec3 world, float halfH) const {
    Vec3 local = gameObject->Rotation().Inverse() * (world - gameObject->Position());
    float halfW = halfH * Aspect();
    if (std::fabs(local.z) < 1e-6f) local.z = local.z < 0 ? -1e-6f : 1e-6f;
    float x = local.x / (local.z * halfW);
    float y = local.y / (local.z * halfH);
    return {0.5f + 0.5f * x, 0.5f + 0.5f * y, local.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth), v.y * static_cast<float>(pixelHeight), v.z};
}

bool Camera::SphereInView(Vec3 world, float radius, float halfH) const {
    Vec3 v = WorldToViewportPoint(world, halfH);
    float margin = 0.0f;
    if (v.z > 0) margin = radius / (v.z * halfH);
    return ViewportInView(v, margin);
}

ViewBounds::ViewBounds(const Camera& cam, float halfH) {
    const Quat turn = cam.gameObject->Rotation().Inverse();
    eye_ = cam.gameObject->Position();
    // The turn is linear in the offset, so its columns are the turned axes.
    const Vec3 cx = turn * Vec3{1, 0, 0}, cy = turn * Vec3{0, 1, 0}, cz = turn * Vec3{0, 0, 1};
    toX_ = {cx.x, cy.x, cz.x};
    toY_ = {cx.y, cy.y, cz.y};
    toZ_ = {cx.z, cy.z, cz.z};
    aspect_ = cam.Aspect();
    halfH_ = halfH;
    halfW_ = halfH * aspect_;
    near_ = cam.nearClipPlane;
    far_ = cam.farClipPlane;
    // A turn far from unit length scales offsets; a near plane at (or behind) the eye lets the
    // projection's guard against dividing by zero decide; a view of no width or height bounds
    // nothing. Those are left to the projection.
    const float len2 = Quat::Dot(turn, turn);
    usable_ = len2 > 0.98f && len2 < 1.02f && near_ >= 1e-3f && far_ > near_ && halfH_ > 0 && aspect_ > 0 &&
              std::isfinite(halfW_) && std::isfinite(far_) && std::isfinite(eye_.x + eye_.y + eye_.z);
}

ViewBounds::Answer ViewBounds::Decide(Vec3 world, float radius) const {
    if (!usable_) return Answer::Unsure;
    // The same offset, bit for bit, as the projection's.
    const Vec3 d = world - eye_;
    const float lx = Vec3::Dot(toX_, d), ly = Vec3::Dot(toY_, d), lz = Vec3::Dot(toZ_, d);
    const float ax = std::fabs(lx), ay = std::fabs(ly);
    const float size = ax + ay + std::fabs(lz);  // at least the distance from the eye
    if (!(size <= std::numeric_limits<float>::max())) return Answer::Unsure;  // not a place (inf, NaN)
    const float ez = kSlack * size;
    if (lz <= near_ - ez || lz >= far_ + ez) return Answer::Outside;
    // In front of the eye for sure, or too close to its plane to say (NaN lands here too).
    if (!(lz > ez)) return Answer::Unsure;
    // The viewport's sides with the radius's slack, multiplied out by the (positive) distance:
    // inside while lz * halfW + 2 r aspect >= |lx|, and lz * halfH + 2 r >= |ly|.
    const float rx = 2 * radius * aspect_, ry = 2 * radius;
    const float gx = lz * halfW_ + rx - ax, gy = lz * halfH_ + ry - ay;
    const float ex = kSlack * ((1 + halfW_) * size + lz * halfW_ + ax + std::fabs(rx));
    const float ey = kSlack * ((1 + halfH_) * size + lz * halfH_ + ay + std::fabs(ry));
    if (gx < -ex || gy < -ey) return Answer::Outside;
    if (lz > near_ + ez && lz < far_ - ez && gx > ex && gy > ey) return Answer::Inside;
    return Answer::Unsure;
}

void VisibilityProbe::Awake() { world->RegisterVisibilityProbe(this); }
void VisibilityProbe::OnDestroy() { world->UnregisterVisibilityProbe(this); }

}  // namespace orc
