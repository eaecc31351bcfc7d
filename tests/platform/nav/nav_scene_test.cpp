// The navigation mesh as content declares it: a surface with floors, obstacle components on the
// scene's objects, and agents' seekers answered through the world.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/fields.hpp"
#include "platform/engine.hpp"
#include "platform/nav/nav_mesh_surface.hpp"
#include "platform/nav/recast_path_finder.hpp"
#include "platform/seeker.hpp"
#include "support/test_world.hpp"

using namespace orc;

namespace {

// A 12 x 8 m room, a table in the middle (a NavObstacle on a child, turned with its parent) and
// a locked counter that is still inactive; the walker stands west of the table.
constexpr const char* kRoom = R"({"objects": [
  {"name": "Ground", "position": [2, 0, 0], "components": [
    {"type": "NavMeshSurface", "agentRadius": 0.3,
     "floors": [{"center": [-2, 0, 0], "size": [12, 8]}],
     "obstacles": [{"center": [-2, 0.5, 3.5], "size": [12, 1, 1]}]}]},
  {"name": "Dining", "rotation": [0, 90, 0], "children": [
    {"name": "Table", "components": [{"type": "NavObstacle", "center": [0, 0.4, 0], "size": [4, 0.8, 1]}]}]},
  {"name": "Counter", "active": false, "position": [3, 0, -2],
   "components": [{"type": "NavObstacle", "size": [1, 1, 3]}]},
  {"name": "Walker", "position": [-4, 0, 0], "components": [{"type": "Seeker"}]}
]})";

}  // namespace

TEST(NavScene, TheSurfaceBuildsFromContentAndSeekersWalkAroundTheObstacles) {
    test::TestWorld tw;
    tw.Scene("scene.json", kRoom);
    World& w = tw.Build();
    auto* surface = w.Find("Ground")->GetComponent<NavMeshSurface>();
    ASSERT_NE(surface->Finder(), nullptr);
    ASSERT_TRUE(surface->Finder()->Ready()) << surface->Finder()->BuildError();
    EXPECT_EQ(w.GetPathFinder(), static_cast<const PathFinder*>(surface->Finder()));

    NavGeometry g = surface->WorldGeometry();
    ASSERT_EQ(g.floors.size(), 1u);
    EXPECT_NEAR(g.floors[0].center.x, 0.0f, 1e-5f);  // moved by the surface's object
    ASSERT_EQ(g.obstacles.size(), 3u);               // its own wall, the table, the locked counter
    EXPECT_NEAR(g.obstacles[1].yaw, 90.0f, 1e-3f);

    auto* seeker = w.Find("Walker")->GetComponent<Seeker>();
    PathResult got;
    std::vector<Vec3> points;
    seeker->StartPath(seeker->gameObject->Position(), {4, 0, 0}, [&](const PathResult& r) {
        got = r;
        points.assign(r.waypoints.begin(), r.waypoints.end());
    });
    EXPECT_TRUE(points.empty());
    w.Step();
    ASSERT_EQ(got.status, PathStatus::Complete) << got.error;
    ASSERT_GE(points.size(), 3u);
    EXPECT_LT(Vec3::Distance(points.front(), {-4, 0, 0}), 0.01f);
    EXPECT_LT(Vec3::Distance(points.back(), {4, 0, 0}), 0.01f);
    // The table, turned to run along x from -0.5 to 0.5 and z from -2 to 2, is walked round.
    for (Vec3 p : points) EXPECT_TRUE(std::fabs(p.x) > 0.5f || std::fabs(p.z) > 2.0f) << p.x << ", " << p.z;

    // Through the locked counter's place (x 2.5 to 3.5, z -3.5 to -0.5): it is walked round too.
    seeker->StartPath({2, 0, -2}, {3, 0, -2}, [&](const PathResult& r) { got = r; });
    w.Step();
    EXPECT_EQ(got.status, PathStatus::Partial);
    EXPECT_TRUE(got.detail & kPathTargetOffMesh);
}

TEST(NavScene, ContentErrorsNameTheField) {
    struct Case {
        const char* components;
        const char* path;
    } cases[] = {
        {R"([{"type": "NavMeshSurface", "floors": [{"size": [3]}]}])", "/objects/0/components/0/floors/0/size"},
        {R"([{"type": "NavMeshSurface", "floors": []}])", "/objects/0/components/0/floors"},
        {R"([{"type": "NavMeshSurface", "floors": [{"size": [3, 3]}], "agentHeight": 0}])",
         "/objects/0/components/0/agentHeight"},
        {R"([{"type": "NavMeshSurface", "floors": [{"size": [3, 3]}], "obstacles": [{"size": [1, -1, 1]}]}])",
         "/objects/0/components/0/obstacles/0/size"},
        {R"([{"type": "NavObstacle", "size": [1, 1, 1], "yaw": 10}])", "/objects/0/components/0/yaw"},
    };
    for (const Case& c : cases) {
        test::TestWorld tw;
        tw.Scene("scene.json", std::string(R"({"objects": [{"name": "Ground", "components": )") + c.components + "}]}");
        try {
            tw.Build();
            ADD_FAILURE() << "no error for " << c.components;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.Path(), c.path) << e.what();
        }
    }
}

// Content whose floor gives no mesh is refused: a game whose walkers find no path would play on
// with nobody moving. A surface built without content still installs its finder, whose every
// answer then says why; a second surface is an error and the first one's mesh serves.
TEST(NavScene, AFloorWithoutAMeshIsAContentErrorAndAFailedBuildFailsEveryRequest) {
    test::TestWorld tw;
    tw.Scene("scene.json", R"({"objects": [
      {"name": "Tiny", "components": [{"type": "NavMeshSurface", "floors": [{"size": [0.4, 0.4]}]}]}]})");
    try {
        tw.Build();
        ADD_FAILURE() << "built";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.Path(), "/objects/0/components/0");
        EXPECT_NE(std::string(e.what()).find("no walkable ground"), std::string::npos) << e.what();
    }

    LogCapture log;
    World w;
    auto* tiny = w.CreateObject("Tiny")->AddComponent<NavMeshSurface>();
    tiny->geometry.floors = {NavRect{{}, {0.4f, 0.4f}, 0}};
    auto* other = w.CreateObject("Other")->AddComponent<NavMeshSurface>();
    other->geometry.floors = {NavRect{{}, {9, 9}, 0}};
    auto* seeker = w.CreateObject("Walker")->AddComponent<Seeker>();
    w.AwakePending();
    EXPECT_TRUE(log.Contains("NavMeshSurface on 'Tiny': no walkable ground"));
    EXPECT_TRUE(log.Contains("NavMeshSurface on 'Other': the world already has a path finder"));
    EXPECT_NE(tiny->BuildError().find("no walkable ground"), std::string::npos);
    EXPECT_EQ(other->BuildError(), "") << "it made no finder";
    PathResult got;
    std::string error;
    seeker->StartPath({}, {1, 0, 1}, [&](const PathResult& r) {
        got = r;
        error = r.error;
    });
    w.Step();
    EXPECT_EQ(got.status, PathStatus::Failed);
    EXPECT_NE(error.find("no walkable ground"), std::string::npos) << error;
}

// The surface keeps its mesh in the data folder: the next start loads it, and a start whose
// obstacles changed (the counter moved) builds the mesh of the new room.
TEST(NavScene, TheDataFolderKeepsTheMeshForTheNextStartOfTheSameRoom) {
    test::TestWorld tw;
    tw.Scene("scene.json", kRoom);
    auto mesh = [&]() -> const RecastNavMesh& {
        return tw.world().Find("Ground")->GetComponent<NavMeshSurface>()->Finder()->Mesh();
    };
    tw.Build();
    EXPECT_FALSE(mesh().FromCache());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(tw.DataDir()) / kNavMeshCacheFile));
    const NavPolyMesh first = mesh().PolyMesh();
    tw.Relaunch();
    EXPECT_TRUE(mesh().FromCache());
    EXPECT_EQ(mesh().PolyMesh(), first);

    std::string moved = kRoom;
    moved.replace(moved.find("[3, 0, -2]"), 10, "[3, 0, -1]");
    tw.WriteContent("scene.json", moved);
    tw.Relaunch();
    EXPECT_FALSE(mesh().FromCache());
    RecastNavMesh fresh;
    ASSERT_TRUE(fresh.Build(tw.world().Find("Ground")->GetComponent<NavMeshSurface>()->WorldGeometry()));
    EXPECT_EQ(mesh().PolyMesh(), fresh.PolyMesh());
    EXPECT_NE(mesh().PolyMesh(), first);
}
