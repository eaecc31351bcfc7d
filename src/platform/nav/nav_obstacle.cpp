/*
 * Moves an obstacle's local box into world space for the mesh build.
 */
#include "platform/nav/nav_obstacle.hpp"

#include <cmath>

#include "platform/game_object.hpp"

namespace orc {

NavBox NavObstacle::WorldBox() const {
    const Vec3 scale = gameObject->LossyScale();
    const Vec3 s = Vec3::Scale(size, scale);
    // A mirrored object's scale is negative, and CheckGeometry rejects sizes that are not
    // positive.
    return {gameObject->TransformPoint(center), {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)},
            gameObject->EulerAngles().y};
}

}  // namespace orc
