#include "platform/nav/recast_path_finder.hpp"

namespace orc {

RecastPathFinder::RecastPathFinder(const NavGeometry& geometry, PathFinderOptions options)
    : PathFinder(options), mesh_(MaxWaypoints()) {
    mesh_.Build(geometry);
}

}  // namespace orc
