#pragma once
// The path-finding service over a Recast/Detour navigation mesh built once from the map's floor
// and obstacles. When the build fails, every request is answered Failed with the build's error.
#include "platform/nav/nav_geometry.hpp"
#include "platform/nav/recast_nav_mesh.hpp"
#include "platform/path_finder.hpp"

namespace orc {

class RecastPathFinder : public PathFinder {
public:
    // With a `cachePath`, the mesh is loaded from that file when it was built from these shapes
    // (see RecastNavMesh::Build).
    explicit RecastPathFinder(const NavGeometry& geometry, PathFinderOptions options = {},
                              const std::string& cachePath = {});

    bool Ready() const { return mesh_.Ready(); }
    const std::string& BuildError() const { return mesh_.Error(); }
    const RecastNavMesh& Mesh() const { return mesh_; }

protected:
    PathAnswer FindPath(Vec3 from, Vec3 to, std::span<Vec3> out) override { return mesh_.FindPath(from, to, out); }

private:
    RecastNavMesh mesh_;
};

}  // namespace orc
