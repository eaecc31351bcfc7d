// Content names of the path-finding components: the walkable ground, the boxes agents walk
// around and the agents' seekers.
//
//   {"type": "NavMeshSurface", "agentRadius": 0.4,
//    "floors": [{"center": [0, 0, 0], "size": [40, 30]}],
//    "obstacles": [{"center": [3, 0.5, 2], "size": [2, 1, 1], "yaw": 30}]}
//   {"type": "NavObstacle", "size": [1.6, 0.8, 0.8], "center": [0, 0.4, 0]}
//   {"type": "Seeker"}
#include "content/component_registry.hpp"
#include "platform/nav/nav_mesh_surface.hpp"
#include "platform/nav/nav_obstacle.hpp"
#include "platform/seeker.hpp"

namespace orc {
namespace {

// Metres from 0 (above 0 unless `zeroAllowed`) to `most`: an agent or a grid cell far beyond the
// game's is a typing slip, and the mesh builder sizes its grid and margins in whole cells of it.
float Metres(const Fields& f, std::string_view key, float def, bool zeroAllowed, float most) {
    const float v = f.FloatIn(key, def, 0.0f, most, "metres");
    if (!zeroAllowed && v == 0) f.Fail(key, "metres above 0, at most " + std::to_string(static_cast<int>(most)));
    return v;
}

// A size of `n` positive numbers.
std::vector<float> Size(const Fields& f, int n, const char* expected) {
    std::vector<float> s = f.Floats("size");
    if (static_cast<int>(s.size()) != n) f.Fail("size", expected);
    for (float v : s) {
        if (!(v > 0)) f.Fail("size", expected);
    }
    return s;
}

NavBox ReadBox(const Fields& f) {
    std::vector<float> s = Size(f, 3, "three positive numbers [x, y, z] in metres");
    return {f.Vector("center", Vec3::Zero()), {s[0], s[1], s[2]}, f.Float("yaw", 0.0f)};
}

}  // namespace

void RegisterNavComponents(ComponentRegistry& r) {
    // Built before anything else wakes, so that any creation step may already ask for a path.
    r.Add<NavMeshSurface>("NavMeshSurface", CreationRank::Registrations, [](NavMeshSurface& s, const Fields& f) {
        NavGeometry& g = s.geometry;
        for (const Fields& floor : f.Array("floors")) {
            std::vector<float> size = Size(floor, 2, "two positive numbers [x, z] in metres");
            g.floors.push_back({floor.Vector("center", Vec3::Zero()), {size[0], size[1]}, floor.Float("yaw", 0.0f)});
        }
        if (g.floors.empty()) f.Fail("floors", "at least one floor rectangle");
        for (const Fields& box : f.OptionalArray("obstacles")) g.obstacles.push_back(ReadBox(box));
        g.agentRadius = Metres(f, "agentRadius", g.agentRadius, true, 10);
        g.agentHeight = Metres(f, "agentHeight", g.agentHeight, false, 10);
        g.agentClimb = Metres(f, "agentClimb", g.agentClimb, true, 10);
        g.cellSize = Metres(f, "cellSize", g.cellSize, false, 10);
        g.cellHeight = Metres(f, "cellHeight", g.cellHeight, false, 10);
        g.searchExtent = Metres(f, "searchExtent", g.searchExtent, false, 100);
        // Both are buffers made when the surface starts: a slip of a few digits would allocate gigabytes.
        s.options.maxWaypoints = f.IntIn("maxWaypoints", s.options.maxWaypoints, 2, 4096, "a whole number");
        s.options.requestSlots = f.IntIn("requestSlots", s.options.requestSlots, 1, 1024, "a whole number");
    }, [](const NavMeshSurface& s, const Fields& f) {
        // A game whose walkers find no path plays on with nobody moving: refused like any content slip.
        if (std::string why = s.BuildError(); !why.empty())
            throw ContentError(f.File(), f.Path(), "expected floors, obstacles and cell sizes that give a navigation mesh, found: " +
                                                       Excerpt(why, 300));
    });
    r.Add<NavObstacle>("NavObstacle", CreationRank::Default, [](NavObstacle& o, const Fields& f) {
        NavBox b = ReadBox(f);
        if (f.Has("yaw")) f.Fail("yaw", "no heading: an obstacle turns with its object");
        o.center = b.center;
        o.size = b.size;
    });
    r.Add<Seeker>("Seeker", CreationRank::Default);
}

}  // namespace orc
