#pragma once
// Marks its object as a solid box that agents walk around. The navigation mesh is baked once at
// world start from every obstacle in the scene, active or not, so stations that are unlocked
// later are walked around from the first frame; an obstacle made after that changes nothing.
#include "platform/behaviour.hpp"
#include "platform/nav/nav_geometry.hpp"

namespace orc {

class NavObstacle : public Behaviour {
public:
    Vec3 center;         // in the object's space
    Vec3 size{1, 1, 1};  // in the object's space

    // The box in world space; only the object's heading about y turns it.
    NavBox WorldBox() const;
};

}  // namespace orc
