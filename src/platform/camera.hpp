#pragma once
// A perspective camera: position and rotation come from its object; field of view is vertical,
// in degrees. Viewport coordinates run from (0, 0) at the bottom left to (1, 1) at the top right,
// with z the distance in front of the camera.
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
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // In front of the camera and inside the viewport, with `margin` viewport units of slack.
    bool IsInView(Vec3 world, float margin = 0.0f) const;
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
};

}  // namespace orc
