#pragma once
// An upright capsule that moves by collide-and-slide against the solid colliders of the map and
// stands on the floor plane or on solid boxes. Moves are cut into steps shorter than half the
// radius, so no speed carries it through a wall. Once per fixed step the physics layer reports to
// the behaviours on its object the trigger zones the capsule overlaps (enter, stay, exit) and the
// solid colliders it touches (contact stay with the normal, contact exit). A disabled controller
// neither moves nor collides, and its zones and contacts end. A capsule that the ground holds (a
// move straight down that left it within a hair of where it was, on something below) stands
// settled: further moves straight down leave it where it is, without a collision test, until it
// is moved otherwise, placed anew or the map changes under it.
#include <cstdint>
#include <vector>

#include "platform/behaviour.hpp"
#include "platform/physics.hpp"
#include "platform/physics_collider.hpp"
#include "platform/physics_shapes.hpp"

namespace orc {

enum CollisionFlags : std::uint8_t { kCollidedNone = 0, kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4 };

class CharacterController : public Behaviour {
public:
    CharacterController();
    float radius = 0.5f;
    float height = 2.0f;  // end to end, at least twice the radius
    Vec3 center;          // of the capsule, in the object's space

    // Moves by `motion` (metres), sliding along what it hits. Returns what it hit.
    std::uint8_t Move(Vec3 motion) {
        // Settled, and pressed straight down again where it stands in the same map: as it was.
        if (isSettled_ && motion.x == 0 && motion.z == 0 && motion.y < 0 && motion.y > -Mathf::Infinity &&
            IsActiveAndEnabled() && SettledKeyNow() == settled_) {
            velocity_ = {};
            return flags_;
        }
        return MoveBy(motion);
    }
    // Moves horizontally at `speed` (metres per second; its y is ignored) for this frame, falling
    // under the physics layer's gravity. Returns whether it stands on the ground.
    bool SimpleMove(Vec3 speed);

    bool IsGrounded() const { return grounded_; }  // the last move ended on something below
    Vec3 Velocity() const { return velocity_; }     // of the last move, metres per second
    std::uint8_t Flags() const { return flags_; }   // of the last move
    // The capsule at the object's current place, scaled like the object.
    Capsule WorldCapsule() const;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics;
    std::uint8_t MoveBy(Vec3 motion);
    // Pushes the capsule whose bottom sphere centre is `pos` + `offset` out of the floor and the
    // candidates; false when it cannot be freed.
    bool Resolve(Vec3& pos, Vec3 offset, const Capsule& cap, std::uint8_t& flags);

    Vec3 velocity_;
    bool grounded_ = false;
    std::uint8_t flags_ = kCollidedNone;
    float fallSpeed_ = 0;  // SimpleMove's own vertical speed
    bool registered_ = false;
    std::vector<PhysicsPair> pairs_;        // zones and contacts of the capsule
    std::vector<Collider*> candidates_;     // solids near the current move
    NearbyColliders nearProbe_, nearMove_;  // around the capsule at its probe, and around its moves
    // What the capsule overlapped and touched at its last probe, and what that was worked out
    // from: while the capsule and the map stay as they were, the probe's answer stays too.
    struct ProbeKey {
        std::uint64_t poseVersion = 0, mapVersion = 0;
        float radius = 0, height = 0;
        Vec3 center;
        bool operator==(const ProbeKey&) const = default;
    };
    ProbeKey probed_;
    bool hasProbed_ = false;
    // What a settled capsule (see the header) stands on: its pose and the map as the move that
    // settled it left them, and the shape it had.
    struct SettledKey {
        std::uint64_t poseVersion = 0, mapVersion = 0;
        float radius = 0, height = 0;
        Vec3 center;
        bool floorEnabled = false;
        float floorHeight = 0;
        bool operator==(const SettledKey& o) const {
            return poseVersion == o.poseVersion && mapVersion == o.mapVersion && SameBits(radius, o.radius) &&
                   SameBits(height, o.height) && SameBits(center, o.center) && floorEnabled == o.floorEnabled &&
                   SameBits(floorHeight, o.floorHeight);
        }
    };
    SettledKey SettledKeyNow() const;
    SettledKey settled_;
    bool isSettled_ = false;
    bool pairsAreFound_ = false;  // pairs_ were set to probeFound_ by a probe nobody heard
    std::vector<PhysicsPair> probeFound_;
};

inline CharacterController::SettledKey CharacterController::SettledKeyNow() const {
    const Physics& physics = world->GetPhysics();
    return {gameObject->PoseVersion(), physics.mapVersion_, radius, height, center, physics.floorEnabled,
            physics.floorHeight};
}

}  // namespace orc
