/*
 * Turns contact notices for colliders tagged "Wall" into a flag and a normal, refreshed while
 * contact lasts; other colliders are ignored.
 */
#include "player/wall_detector.hpp"

#include "platform/physics_collider.hpp"

namespace orc {

void WallDetector::OnContactStay(const ContactInfo& contact) {
    if (!contact.other || !contact.other->CompareTag("Wall")) return;
    wallHitNormal = contact.normal;
    wallHitting = true;
}

void WallDetector::OnContactExit(Collider& other) {
    if (other.CompareTag("Wall")) wallHitting = false;
}

}  // namespace orc
