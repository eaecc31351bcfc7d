#pragma once
// The scene's walkable ground. On its creation step it builds the navigation mesh from its own
// floors and obstacles and the box of every NavObstacle in the world, and hands the world a
// RecastPathFinder over it. One surface per world; the mesh stays for the world's life. With a
// data folder the mesh is kept there as a file and loaded from it while the shapes are unchanged.
#include <string>

#include "platform/behaviour.hpp"
#include "platform/nav/nav_geometry.hpp"
#include "platform/path_finder.hpp"

namespace orc {

class RecastPathFinder;

// The mesh's file in the world's data folder.
inline constexpr const char* kNavMeshCacheFile = "navmesh.cache";

class NavMeshSurface : public Behaviour {
public:
    // Floors and obstacles in this object's space (its position, heading and scale apply);
    // agent and cell sizes in metres as they are.
    NavGeometry geometry;
    PathFinderOptions options;

    void Awake() override;

    // What the mesh is built from: `geometry` in world space, with every NavObstacle's box.
    NavGeometry WorldGeometry() const;
    // The finder this surface installed (owned by the world), or null.
    const RecastPathFinder* Finder() const { return finder_; }
    // Why the surface made no mesh: empty once its finder holds one (and before the creation step).
    std::string BuildError() const;

private:
    const RecastPathFinder* finder_ = nullptr;
};

}  // namespace orc
