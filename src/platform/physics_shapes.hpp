#pragma once
// World-space shapes of the physics layer and the distance tests between them. Boxes turn only
// about the vertical (the map's walls and zones stand upright); the character's capsule is always
// upright. Every test returns the separation of the two shapes (negative while they overlap), the
// normal pointing from the other shape toward the probing one, and the point of the other shape
// nearest the probe.
#include <cstdint>
#include <cstring>

#include "platform/math.hpp"

namespace orc {

struct Aabb {
    Vec3 min, max;
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
    Aabb Expanded(float by) const { return {min - Vec3{by, by, by}, max + Vec3{by, by, by}}; }
};

// Whether two values hold the same bits: for floats stricter than == (-0 differs from 0), except
// that a NaN matches its own bits.
template <class V>
bool BitsEqual(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

enum class ShapeKind : std::uint8_t { Box, Sphere };

struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center;
    Vec3 half;                // box: half extents along its own axes
    float cosY = 1, sinY = 0;  // box: its heading
    float radius = 0;         // sphere
    Aabb bounds;

    static WorldShape Box(Vec3 center, Vec3 half, float headingCos, float headingSin);
    static WorldShape Sphere(Vec3 center, float radius);
    // A volume shrunk to nothing (scaled to zero on some axis) holds nothing and stops nothing.
    bool Empty() const { return kind == ShapeKind::Box ? !(half.x > 0 && half.y > 0 && half.z > 0) : !(radius > 0); }
    // A direction or offset between the world and the box's own axes.
    Vec3 ToLocal(Vec3 d) const { return {d.x * cosY - d.z * sinY, d.y, d.x * sinY + d.z * cosY}; }
    Vec3 ToWorld(Vec3 d) const { return {d.x * cosY + d.z * sinY, d.y, -d.x * sinY + d.z * cosY}; }
};

// An upright capsule: the segment of sphere centres runs from `bottom` up by `segment`.
struct Capsule {
    Vec3 bottom;
    float segment = 0;
    float radius = 0.5f;
    Aabb Bounds() const {
        return {{bottom.x - radius, bottom.y - radius, bottom.z - radius},
                {bottom.x + radius, bottom.y + segment + radius, bottom.z + radius}};
    }
};

struct Separation {
    float distance = 0;  // gap between the surfaces; negative while they overlap
    Vec3 normal;         // unit, from the other shape toward the probe
    Vec3 point;          // on the other shape's surface
};

Separation Separate(const Capsule& probe, const WorldShape& other);
Separation Separate(const WorldShape& probe, const WorldShape& other);

}  // namespace orc
