#include "platform/physics_shapes.hpp"

#include <algorithm>
#include <cmath>

namespace orc {
namespace {

constexpr float kTiny = 1e-6f;

Vec3 BoxRight(const WorldShape& b) { return {b.cosY, 0, -b.sinY}; }
Vec3 BoxForward(const WorldShape& b) { return {b.sinY, 0, b.cosY}; }

// A vertical segment of sphere centres at (x, z) from y0 up to y1, with radius r, against a box.
// A sphere is the segment with y0 == y1.
Separation SegmentVsBox(float x, float z, float y0, float y1, float r, const WorldShape& box) {
    const Vec3 c = box.center;
    const Vec3 h = box.half;
    Vec3 l = box.ToLocal({x - c.x, 0, z - c.z});
    float ly0 = y0 - c.y, ly1 = y1 - c.y;
    Vec3 q{Mathf::Clamp(l.x, -h.x, h.x), 0, Mathf::Clamp(l.z, -h.z, h.z)};
    float sy;
    if (ly1 < -h.y) {
        sy = ly1;
        q.y = -h.y;
    } else if (ly0 > h.y) {
        sy = ly0;
        q.y = h.y;
    } else {
        sy = 0.5f * (std::max(ly0, -h.y) + std::min(ly1, h.y));
        q.y = sy;
    }
    Vec3 d{l.x - q.x, sy - q.y, l.z - q.z};
    float dist = d.Magnitude();
    Separation s;
    Vec3 n;
    if (dist > kTiny) {
        n = d / dist;
        s.distance = dist - r;
    } else {
        // The segment runs through the box: leave by the nearest face.
        struct Way {
            float depth;
            Vec3 normal;
        };
        const Way ways[] = {{h.x - l.x, {1, 0, 0}},  {h.x + l.x, {-1, 0, 0}}, {h.z - l.z, {0, 0, 1}},
                            {h.z + l.z, {0, 0, -1}}, {h.y - ly0, {0, 1, 0}},  {ly1 + h.y, {0, -1, 0}}};
        const Way* best = &ways[0];
        for (const Way& w : ways) {
            if (w.depth < best->depth) best = &w;
        }
        n = best->normal;
        s.distance = -best->depth - r;
        if (n.x != 0) q.x = n.x * h.x;
        if (n.z != 0) q.z = n.z * h.z;
        if (n.y != 0) q.y = n.y * h.y;
    }
    s.normal = box.ToWorld(n);
    s.point = c + box.ToWorld(q);
    return s;
}

Separation SegmentVsSphere(float x, float z, float y0, float y1, float r, const WorldShape& sphere) {
    const Vec3 c = sphere.center;
    Vec3 d{x - c.x, Mathf::Clamp(c.y, y0, y1) - c.y, z - c.z};
    float dist = d.Magnitude();
    Separation s;
    s.normal = dist > kTiny ? d / dist : Vec3::Up();
    s.distance = dist - sphere.radius - r;
    s.point = c + s.normal * sphere.radius;
    return s;
}

Separation SegmentVs(float x, float z, float y0, float y1, float r, const WorldShape& other) {
    return other.kind == ShapeKind::Box ? SegmentVsBox(x, z, y0, y1, r, other) : SegmentVsSphere(x, z, y0, y1, r, other);
}

// Two boxes by separating axes: their four horizontal axes and the vertical. The separation is
// exact while they overlap and a lower bound of the gap otherwise, which is all a contact test
// within a small offset needs.
Separation BoxVsBox(const WorldShape& a, const WorldShape& b) {
    const Vec3 axes[] = {BoxRight(a), BoxForward(a), BoxRight(b), BoxForward(b)};
    Vec3 dc = a.center - b.center;
    Separation s;
    s.distance = std::fabs(dc.y) - a.half.y - b.half.y;
    s.normal = {0, dc.y < 0 ? -1.0f : 1.0f, 0};
    for (const Vec3& ax : axes) {
        float ra = a.half.x * std::fabs(Vec3::Dot(ax, BoxRight(a))) + a.half.z * std::fabs(Vec3::Dot(ax, BoxForward(a)));
        float rb = b.half.x * std::fabs(Vec3::Dot(ax, BoxRight(b))) + b.half.z * std::fabs(Vec3::Dot(ax, BoxForward(b)));
        float along = Vec3::Dot(dc, ax);
        float sep = std::fabs(along) - ra - rb;
        if (sep > s.distance) {
            s.distance = sep;
            s.normal = along < 0 ? -ax : ax;
        }
    }
    Vec3 l = b.ToLocal(dc);
    Vec3 q{Mathf::Clamp(l.x, -b.half.x, b.half.x), Mathf::Clamp(l.y, -b.half.y, b.half.y),
           Mathf::Clamp(l.z, -b.half.z, b.half.z)};
    s.point = b.center + b.ToWorld(q);
    return s;
}

}  // namespace

WorldShape WorldShape::Box(Vec3 center, Vec3 half, float headingCos, float headingSin) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    s.cosY = headingCos;
    s.sinY = headingSin;
    float ac = std::fabs(headingCos), as = std::fabs(headingSin);
    Vec3 e{ac * s.half.x + as * s.half.z, s.half.y, as * s.half.x + ac * s.half.z};
    s.bounds = {center - e, center + e};
    return s;
}

WorldShape WorldShape::Sphere(Vec3 center, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = std::fabs(radius);
    Vec3 e{s.radius, s.radius, s.radius};
    s.bounds = {center - e, center + e};
    return s;
}

Separation Separate(const Capsule& probe, const WorldShape& other) {
    const Vec3 b = probe.bottom;
    return SegmentVs(b.x, b.z, b.y, b.y + probe.segment, probe.radius, other);
}

Separation Separate(const WorldShape& probe, const WorldShape& other) {
    if (probe.kind == ShapeKind::Sphere) {
        const Vec3 c = probe.center;
        return SegmentVs(c.x, c.z, c.y, c.y, probe.radius, other);
    }
    if (other.kind == ShapeKind::Box) return BoxVsBox(probe, other);
    // A box probe against a sphere: measure from the sphere and turn the answer round.
    const Vec3 c = other.center;
    Separation s = SegmentVsBox(c.x, c.z, c.y, c.y, other.radius, probe);
    s.normal = -s.normal;
    s.point = c + s.normal * other.radius;
    return s;
}

}  // namespace orc
