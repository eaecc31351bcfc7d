/*
 * Hands the mesh the base's MaxWaypoints, then builds or loads it at construction.
 */
#include "platform/nav/recast_path_finder.hpp"

namespace orc {

RecastPathFinder::RecastPathFinder(const NavGeometry& geometry, PathFinderOptions options, const std::string& cachePath)
    : PathFinder(options), mesh_(MaxWaypoints()) {
    mesh_.Build(geometry, cachePath);
}

}  // namespace orc
