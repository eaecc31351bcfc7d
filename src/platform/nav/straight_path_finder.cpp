/*
 * Answers with the two end points; out must have room for both.
 */
#include "platform/nav/straight_path_finder.hpp"

namespace orc {

PathAnswer StraightPathFinder::FindPath(Vec3 from, Vec3 to, std::span<Vec3> out) {
    out[0] = from;
    out[1] = to;
    return {PathStatus::Complete, 0, 2, {}};
}

}  // namespace orc
