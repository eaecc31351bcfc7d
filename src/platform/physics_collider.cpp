/*
 * Writes a collider's shape fields and ties its lifetime to the world's physics layer. The setters
 * change fields alone; the layer measures the world shape from them later. Awake registers the
 * collider, enabling or disabling it marks the layer's membership stale, and destruction
 * unregisters it.
 */
#include "platform/physics_collider.hpp"

#include "platform/game_object.hpp"
#include "platform/physics.hpp"
#include "platform/world.hpp"

namespace orc {
namespace {
// Creation order across the thread's worlds: pairs are reported in this order.
thread_local std::uint64_t nextSerial = 1;
}  // namespace

Collider::Collider() : serial_(nextSerial++) {}

Collider& Collider::SetBox(Vec3 boxCenter, Vec3 boxSize) {
    shape = ColliderShape::Box;
    center = boxCenter;
    size = boxSize;
    return *this;
}

Collider& Collider::SetSphere(Vec3 sphereCenter, float sphereRadius) {
    shape = ColliderShape::Sphere;
    center = sphereCenter;
    radius = sphereRadius;
    return *this;
}

Collider& Collider::SetTrigger(bool trigger) {
    isTrigger = trigger;
    return *this;
}

const std::string& Collider::Tag() const { return gameObject->tag; }

void Collider::Awake() {
    world->GetPhysics().Add(this);
    registered_ = true;
}

void Collider::OnEnable() { world->GetPhysics().MembershipChanged(); }

void Collider::OnDisable() {
    Physics& physics = world->GetPhysics();
    // Ending the pairs here lets their exits go out without waiting for the next fixed step.
    physics.EndPairsWith(this);
    physics.MembershipChanged();
}

void Collider::OnDestroy() {
    if (registered_) world->GetPhysics().Remove(this);
    registered_ = false;
}

}  // namespace orc
