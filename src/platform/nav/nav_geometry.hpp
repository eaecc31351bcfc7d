#pragma once
// What a navigation mesh is built from, as plain shapes: rectangles of walkable floor and solid
// boxes standing on it, both turned about the vertical axis only, and the size of the agents
// that walk it. Lengths in metres, headings in degrees about y.
#include <vector>

#include "platform/math.hpp"

namespace orc {

struct NavRect {
    Vec3 center;  // on the floor surface
    Vec2 size;    // along the rectangle's own x and z
    float yaw = 0;
};

struct NavBox {
    Vec3 center;
    Vec3 size;  // along the box's own axes
    float yaw = 0;
};

struct NavGeometry {
    std::vector<NavRect> floors;
    std::vector<NavBox> obstacles;  // block the floor wherever they leave an agent no head room
    float agentRadius = 0.4f;       // kept clear of obstacles and floor edges
    float agentHeight = 1.8f;
    float agentClimb = 0.3f;        // step between floors an agent still walks up or down
    // Grid the floor is sampled on. The agent's radius is kept rounded up to whole cells, and
    // build time grows with the inverse square (40 x 30 m: about 6 ms at 0.25, 9 ms at 0.2).
    float cellSize = 0.25f;
    float cellHeight = 0.05f;       // way-points lie within this of the floor's height
    float searchExtent = 4.0f;      // how far off walkable ground a start or target may lie
};

}  // namespace orc
