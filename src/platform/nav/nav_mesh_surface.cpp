#include "platform/nav/nav_mesh_surface.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/nav/nav_obstacle.hpp"
#include "platform/nav/recast_path_finder.hpp"
#include "platform/world.hpp"

namespace orc {

NavGeometry NavMeshSurface::WorldGeometry() const {
    NavGeometry g = geometry;
    const Vec3 scale = gameObject->LossyScale();
    const float yaw = gameObject->EulerAngles().y;
    for (NavRect& f : g.floors) {
        f.center = gameObject->TransformPoint(f.center);
        f.size = {std::fabs(f.size.x * scale.x), std::fabs(f.size.y * scale.z)};
        f.yaw += yaw;
    }
    for (NavBox& b : g.obstacles) {
        b.center = gameObject->TransformPoint(b.center);
        const Vec3 s = Vec3::Scale(b.size, scale);
        b.size = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
        b.yaw += yaw;
    }
    std::vector<NavObstacle*> obstacles;
    for (GameObject* root : world->Roots()) root->GetComponentsInChildren<NavObstacle>(obstacles, true);
    for (const NavObstacle* o : obstacles) g.obstacles.push_back(o->WorldBox());
    return g;
}

std::string NavMeshSurface::BuildError() const { return finder_ && !finder_->Ready() ? finder_->BuildError() : std::string(); }

void NavMeshSurface::Awake() {
    if (world->GetPathFinder()) {
        LogError("NavMeshSurface on '{}': the world already has a path finder; one surface holds all the floors",
                 gameObject->name);
        return;
    }
    // The mesh of a world whose floors and obstacles did not change since the last start is read
    // back from the data folder instead of built again.
    const std::string& data = world->Options().dataFolder;
    auto finder = std::make_unique<RecastPathFinder>(WorldGeometry(), options,
                                                     data.empty() ? std::string() : data + "/" + kNavMeshCacheFile);
    if (finder->Ready()) {
        Log("navigation mesh of '{}': {} polygons", gameObject->name, finder->Mesh().PolygonCount());
    } else {
        // Installed all the same: every request then fails with this text instead of waiting forever.
        LogError("NavMeshSurface on '{}': {}", gameObject->name, finder->BuildError());
    }
    finder_ = finder.get();
    world->SetPathFinder(std::move(finder));
}

}  // namespace orc
