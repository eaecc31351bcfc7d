#pragma once
// A navigation mesh built with Recast from plain floor and obstacle shapes, searched with
// Detour. The build runs once, at world start, and allocates freely; a search afterwards uses
// only the query, node pool and corridor buffers made with the mesh, so it allocates nothing.
//
// Start and target are each moved to the nearest walkable point within the geometry's search
// extent. A target that is off the mesh, or on ground the start cannot reach, gives a Partial
// answer ending at the nearest point that can be reached; a start or target farther off than the
// extent gives a Failed answer. No input makes a search crash.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/nav/nav_geometry.hpp"
#include "platform/nav/nav_mesh_cache.hpp"
#include "platform/path_finder.hpp"

namespace orc {

class RecastNavMesh {
public:
    // A search visits at most `maxNodes` polygons and a path crosses at most `maxCorridor`.
    explicit RecastNavMesh(int maxWaypoints = 64, int maxNodes = 2048, int maxCorridor = 256);
    ~RecastNavMesh();
    RecastNavMesh(const RecastNavMesh&) = delete;
    RecastNavMesh& operator=(const RecastNavMesh&) = delete;

    // Replaces the mesh. False, with Error() telling why, when the shapes are unusable or leave
    // no walkable ground; searches then fail with that text.
    bool Build(const NavGeometry& geometry);
    // The same, through the mesh file at `cachePath` (empty: none): a file built from these very
    // shapes and settings is loaded instead of building; a missing, stale or unreadable one is
    // replaced by the mesh built afresh, with a log line saying why (none when it was missing).
    bool Build(const NavGeometry& geometry, const std::string& cachePath);
    // True when the last Build loaded the mesh from its file.
    bool FromCache() const { return fromCache_; }
    // The polygons Detour searches, as Recast built them (or as the file gave them).
    const NavPolyMesh& PolyMesh() const { return poly_; }
    // The hash of everything the build reads, that a mesh file must carry.
    static std::uint64_t CacheKey(const NavGeometry& geometry);
    bool Ready() const;
    const std::string& Error() const { return error_; }
    int PolygonCount() const;

    // Way-points from the start to the target, written into `out`.
    PathAnswer FindPath(Vec3 from, Vec3 to, std::span<Vec3> out);

private:
    struct Detour;
    // Recast's part, from checked shapes: an empty text, or why no mesh could be made.
    static std::string BuildPolyMesh(const NavGeometry& geometry, NavPolyMesh& out);
    // Detour's part, over `poly_`.
    bool Install(const NavGeometry& geometry);

    std::unique_ptr<Detour> dt_;
    std::string error_;
    NavPolyMesh poly_;
    bool fromCache_ = false;
    float extent_[3] = {0, 0, 0};  // half size of the box searched around a start or target
};

}  // namespace orc
