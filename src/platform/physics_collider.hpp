#pragma once
// A box or sphere volume on an object, in the object's space: it follows the object's world
// position, heading and scale (a box turns only about the vertical; a tilt is ignored with a
// warning). A trigger reports the character controllers that overlap it; a solid one stops them.
// A solid collider inside a character's own hierarchy moves with the character: it blocks nothing
// and instead hears, on its own object, the contacts it makes with the map (a sensor, such as the
// wall detector in front of the player). Trigger colliders inside a character are ignored.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.hpp"
#include "platform/physics_shapes.hpp"

namespace orc {

class CharacterController;

enum class ColliderShape : std::uint8_t { Box, Sphere };

// One overlap or contact a probe (a character's capsule or a sensor) is in.
struct PhysicsPair {
    Collider* other = nullptr;
    std::uint64_t serial = 0;  // the other's creation number: pairs are kept and reported in this order
    bool trigger = false;
    Vec3 point, normal;  // contacts: as last measured
};

// The map colliders around a character, gathered for a region a little larger than it needs, so
// that while it stays inside that region and the map stays as it was its lookups need not walk the
// grid. Kept by the character, filled by the physics layer.
struct NearbyColliders {
    Aabb region;
    std::uint64_t mapVersion = 0;      // of the physics layer when gathered; 0: never
    std::vector<std::uint32_t> slots;  // places among the physics layer's statics
};

class Collider : public Behaviour {
public:
    Collider();

    ColliderShape shape = ColliderShape::Box;
    Vec3 center;           // in the object's space
    Vec3 size{1, 1, 1};    // box, in the object's space
    float radius = 0.5f;   // sphere, in the object's space (scaled by the largest scale axis)
    bool isTrigger = false;

    Collider& SetBox(Vec3 boxCenter, Vec3 boxSize);
    Collider& SetSphere(Vec3 sphereCenter, float sphereRadius);
    Collider& SetTrigger(bool trigger);

    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const { return Tag() == tag; }
    // The world-space shape as of the last physics refresh.
    const WorldShape& Shape() const { return worldShape_; }
    // The character this collider rides with, if any.
    CharacterController* Mover() const { return mover_; }
    std::uint64_t Serial() const { return serial_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics;
    std::uint64_t serial_;
    WorldShape worldShape_;
    CharacterController* mover_ = nullptr;
    int staticSlot_ = -1;  // its place among the physics layer's statics, if it is one
    bool registered_ = false;
    bool tiltWarned_ = false;
    std::vector<PhysicsPair> pairs_;  // as a sensor: its current contacts

    // What the shape was last measured from: its object's pose (by version) and the fields. A map
    // of still colliders is then re-checked each step without being re-measured.
    bool seenObject_ = false;  // false: nothing remembered, measure again
    std::uint64_t seenPoseVersion_ = 0;
    ColliderShape seenShape_ = ColliderShape::Box;
    Vec3 seenCenter_, seenSize_;
    float seenRadius_ = 0;
    bool seenTrigger_ = false;
    bool seenNotANumber_ = false;  // a field held NaN, which equals nothing, itself included

    // The character it rides with as last worked out, and what from: its object's line of
    // ancestors (itself first) and the physics layer's count of character changes then.
    static constexpr int kLineKept = 8;
    const GameObject* riderLine_[kLineKept] = {};
    int riderLineDepth_ = -1;  // -1: nothing kept (never worked out, or a deeper line)
    std::uint64_t riderControllers_ = 0;
    CharacterController* riderFound_ = nullptr;
};

}  // namespace orc
