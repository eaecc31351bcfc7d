#pragma once
// A perspective camera: position and rotation come from its object; field of view is vertical,
// in degrees. Viewport coordinates run from (0, 0) at the bottom left to (1, 1) at the top right,
// with z the distance in front of the camera.
#include <cmath>
#include <cstdint>

#include "platform/behaviour.hpp"

namespace orc {

class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    int pixelWidth = 1080;
    int pixelHeight = 1920;

    float Aspect() const { return static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight); }
    // Half the view's height at one metre in front of the camera: tan(fieldOfView / 2).
    float HalfHeight() const { return Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad); }
    Vec3 WorldToViewportPoint(Vec3 world) const { return WorldToViewportPoint(world, HalfHeight()); }
    // The same with HalfHeight() given, for a caller projecting many points with one camera.
    Vec3 WorldToViewportPoint(Vec3 world, float halfHeight) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // In front of the camera and inside the viewport, with `margin` viewport units of slack.
    bool IsInView(Vec3 world, float margin = 0.0f) const { return ViewportInView(WorldToViewportPoint(world), margin); }
    bool ViewportInView(Vec3 viewport, float margin = 0.0f) const {
        return viewport.z > nearClipPlane && viewport.z < farClipPlane && viewport.x >= -margin &&
               viewport.x <= 1 + margin && viewport.y >= -margin && viewport.y <= 1 + margin;
    }
    // Whether any part of the sphere of `radius` around `world` could be in view: its centre's
    // viewport point with the radius, seen at the centre's distance, as slack. `halfHeight` is
    // HalfHeight().
    bool SphereInView(Vec3 world, float radius, float halfHeight) const;
};

// A camera's view taken once, to sort many spheres by a few dot products each. Where a sphere is
// clearly inside or clearly outside, Decide gives the answer Camera::SphereInView would; within a
// small fraction of the distance of an edge (far more than the rounding of either way of working
// it out) it says Unsure, and only the projection itself can tell.
class ViewBounds {
public:
    enum class Answer : unsigned char { Outside, Inside, Unsure };
    // `halfHeight` is the camera's HalfHeight(). The bounds hold while the camera's pose, clip
    // planes and pixel size do.
    ViewBounds(const Camera& cam, float halfHeight);
    Answer Decide(Vec3 world, float radius) const { return Decide(world, radius, nullptr); }
    // The same, also giving how far (in metres) the sphere's offset from the camera may change,
    // the camera keeping its turn and lens, before the answer could change: 0 when Unsure.
    Answer Decide(Vec3 world, float radius, float* clearance) const;

private:
    // The slack, as a fraction of the sizes involved, within which an answer counts as unsure.
    static constexpr float kSlack = 1e-4f;
    Vec3 eye_;
    // The camera's turn undone, as rows: a point's offset from the eye dotted with each gives
    // its x, y and z in the camera's frame.
    Vec3 toX_, toY_, toZ_;
    float halfW_ = 0, halfH_ = 0, aspect_ = 0, near_ = 0, far_ = 0;
    bool usable_ = false;  // false for views too odd to bound (everything is then Unsure)
};

// Stands in for a renderer: tells the behaviours on its object when it comes into and goes out of
// the main camera's view (checked once per frame, after LateUpdate).
class VisibilityProbe : public Behaviour {
public:
    float radius = 0.5f;  // metres around the object's position that count as the object
    bool IsVisible() const { return visible_; }
    void Awake() override;
    void OnDestroy() override;

private:
    friend class World;
    bool visible_ = false;
    // What visible_ was last worked out from: the view's turn and lens (World::RunVisibility's
    // number for them), the radius and the object's offset from the camera; and the square of
    // how far that offset may change before the answer could. While they hold, the answer holds.
    std::uint64_t seenTurn_ = 0;
    float seenRadius_ = 0;
    Vec3 seenOffset_;
    float clearance2_ = 0;
};

}  // namespace orc
