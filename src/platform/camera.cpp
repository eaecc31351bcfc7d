#include "platform/camera.hpp"

#include <algorithm>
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

ViewBounds::Answer ViewBounds::Decide(Vec3 world, float radius, float* clearance) const {
    if (clearance) *clearance = 0;
    if (!usable_) return Answer::Unsure;
    // The same offset, bit for bit, as the projection's.
    const Vec3 d = world - eye_;
    const float lx = Vec3::Dot(toX_, d), ly = Vec3::Dot(toY_, d), lz = Vec3::Dot(toZ_, d);
    const float ax = std::fabs(lx), ay = std::fabs(ly);
    // At least the distance from the eye; not finite for no place (inf, NaN), left to the projection.
    const float size = ax + ay + std::fabs(lz);
    if (!(size <= std::numeric_limits<float>::max())) return Answer::Unsure;
    const float ez = kSlack * size;
    // How far a bound's margin over its slack lasts: a metre's change of the offset moves a
    // bound's value by at most its rate here (the turn's rows are of about unit length) and its
    // slack by a few times kSlack more, both within the 3 % allowed.
    const float rateZ = 1.03f, rateX = (1 + halfW_) * 1.03f, rateY = (1 + halfH_) * 1.03f;
    const float nearOut = near_ - ez - lz, farOut = lz - far_ - ez;
    if (nearOut >= 0 || farOut >= 0) {
        if (clearance) *clearance = std::max(nearOut, farOut) / rateZ;
        return Answer::Outside;
    }
    // In front of the eye for sure, or too close to its plane to say (NaN lands here too).
    if (!(lz > ez)) return Answer::Unsure;
    // The viewport's sides with the radius's slack, multiplied out by the (positive) distance:
    // inside while lz * halfW + 2 r aspect >= |lx|, and lz * halfH + 2 r >= |ly|.
    const float rx = 2 * radius * aspect_, ry = 2 * radius;
    const float gx = lz * halfW_ + rx - ax, gy = lz * halfH_ + ry - ay;
    const float ex = kSlack * ((1 + halfW_) * size + lz * halfW_ + ax + std::fabs(rx));
    const float ey = kSlack * ((1 + halfH_) * size + lz * halfH_ + ay + std::fabs(ry));
    if (gx < -ex || gy < -ey) {
        if (clearance) *clearance = std::max((-gx - ex) / rateX, (-gy - ey) / rateY);
        return Answer::Outside;
    }
    const float nearIn = lz - near_ - ez, farIn = far_ - ez - lz;
    if (nearIn > 0 && farIn > 0 && gx > ex && gy > ey) {
        if (clearance) *clearance = std::min({nearIn / rateZ, farIn / rateZ, (gx - ex) / rateX, (gy - ey) / rateY});
        return Answer::Inside;
    }
    return Answer::Unsure;
}

void VisibilityProbe::Awake() { world->RegisterVisibilityProbe(this); }
void VisibilityProbe::OnDestroy() { world->UnregisterVisibilityProbe(this); }

}  // namespace orc
