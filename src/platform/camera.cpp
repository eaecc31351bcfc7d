#include "platform/camera.hpp"

#include <cmath>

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

void VisibilityProbe::Awake() { world->RegisterVisibilityProbe(this); }
void VisibilityProbe::OnDestroy() { world->UnregisterVisibilityProbe(this); }

}  // namespace orc
