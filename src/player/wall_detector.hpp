#pragma once
// Whether the character is pressing against a wall, and the wall's normal. It listens to the
// contacts of the collider on its own object: put it on a small solid sensor collider in front of
// the character (a child of the character controller's object), so that the contact ends as soon
// as the character turns away from the wall. On the controller's own object it would hear the
// capsule's contacts instead, which last while the capsule merely grazes the wall.
#include "platform/behaviour.hpp"

namespace orc {

class WallDetector : public Behaviour {
public:
    bool wallHitting = false;
    Vec3 wallHitNormal;  // of the last wall contact; kept when the contact ends

    bool WallHitting() const { return wallHitting; }
    Vec3 WallNormal() const { return wallHitNormal; }

    void OnContactStay(const ContactInfo& contact) override;
    void OnContactExit(Collider& other) override;
};

}  // namespace orc
