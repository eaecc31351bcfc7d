// The Recast/Detour navigation mesh: paths around boxes, targets off the mesh, unusable shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/nav/recast_nav_mesh.hpp"

using namespace orc;

namespace {

// A 20 x 10 m room centred on the origin: x in [-10, 10], z in [-5, 5].
NavGeometry Room(std::vector<NavBox> boxes = {}) {
    // Cell size, agent radius and the other settings keep their defaults, so tests read them from
    // the returned geometry, as with g.agentRadius, and change what they need before Build.
    NavGeometry g;
    g.floors.push_back({{0, 0, 0}, {20, 10}, 0});
    g.obstacles = std::move(boxes);
    return g;
}

// Horizontal distance from p to the box's footprint (0 inside it).
float Clearance(Vec3 p, const NavBox& b) {
    // Turning the offset back by the box's yaw lets the box be measured along its own axes. Height
    // is ignored. For an unturned box of 2 x 6 m at the origin, the point (4, 0, 7) gives dx = 4 -
    // 1 = 3 and dz = 7 - 3 = 4, so the clearance is 5.
    Vec3 local = Quat::Euler(0, b.yaw, 0).Inverse() * (p - b.center);
    float dx = std::max(std::fabs(local.x) - b.size.x * 0.5f, 0.0f);
    float dz = std::max(std::fabs(local.z) - b.size.z * 0.5f, 0.0f);
    return std::hypot(dx, dz);
}

// Least clearance of the walked line, sampled every 5 cm.
float LeastClearance(const std::vector<Vec3>& path, const std::vector<NavBox>& boxes) {
    // This start value comes back when there is nothing to measure: no boxes, or a path of fewer
    // than two points. A "greater than" check then passes.
    float least = 1e9f;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        // The division is cut to a whole number, so samples can lie slightly further apart than 5
        // cm: 0.12 m gives 2 steps of 0.06 m. At least one step keeps the division below valid
        // when two points coincide.
        int steps = std::max(1, static_cast<int>(Vec3::Distance(path[i], path[i + 1]) / 0.05f));
        for (int k = 0; k <= steps; ++k) {
            Vec3 p = Vec3::Lerp(path[i], path[i + 1], static_cast<float>(k) / static_cast<float>(steps));
            for (const NavBox& b : boxes) least = std::min(least, Clearance(p, b));
        }
    }
    return least;
}

// Leaves out y, for targets given above the floor whose way-points lie on it.
float Horizontal(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct Found {
    PathAnswer answer;
    std::vector<Vec3> points;
};

// Asks with room for 64 points and keeps those the answer counts. The clamp turns a negative count
// into an empty path, and the points are copied because the buffer ends with this call.
Found Find(RecastNavMesh& mesh, Vec3 from, Vec3 to) {
    std::vector<Vec3> buf(64);
    Found f;
    f.answer = mesh.FindPath(from, to, buf);
    f.points.assign(buf.begin(), buf.begin() + std::max(0, f.answer.count));
    return f;
}

std::string Describe(const std::vector<Vec3>& path) {
    std::string s;
    for (Vec3 p : path) s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ") ";
    return s;
}

}  // namespace

TEST(NavRecast, PathsGoAroundObstaclesFromTheStartToTheTarget) {
    // In each case the straight line is blocked but a way remains. In the slalom the first wall
    // covers z from -5 to 2 and the second from -2 to 5, so the path must swing above z = 2 and
    // then below z = -2.
    struct Case {
        const char* name;
        std::vector<NavBox> boxes;
        Vec3 from, to;
    } cases[] = {
        {"a box across the way", {{{0, 0.5f, 0}, {2, 1, 6}, 0}}, {-6, 0, 0}, {6, 0, 0}},
        {"a box turned 45 degrees", {{{0, 0.5f, 0}, {1, 1, 6}, 45}}, {-6, 0, 0}, {6, 0, 0}},
        {"a tall box standing in the floor", {{{0, 1.0f, 0}, {2, 4, 6}, 0}}, {-6, 0, 1}, {6, 0, -1}},
        {"a slalom between two walls",
         {{{-3, 0.5f, -1.5f}, {1, 1, 7}, 0}, {{3, 0.5f, 1.5f}, {1, 1, 7}, 0}},
         {-8, 0, 0},
         {8, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavGeometry g = Room(c.boxes);
        RecastNavMesh mesh;
        ASSERT_TRUE(mesh.Build(g)) << mesh.Error();
        Found f = Find(mesh, c.from, c.to);
        ASSERT_EQ(f.answer.status, PathStatus::Complete) << f.answer.error;
        EXPECT_EQ(f.answer.detail, 0);
        // A direct line has two points, so a third proves that the path turned somewhere.
        ASSERT_GE(f.points.size(), 3u) << Describe(f.points);
        EXPECT_LT(Vec3::Distance(f.points.front(), c.from), 0.01f) << Describe(f.points);
        EXPECT_LT(Vec3::Distance(f.points.back(), c.to), 0.01f) << Describe(f.points);
        // The mesh keeps at least the agent's radius from every box's sides; round a corner the
        // outline's simplification cuts in by up to about a cell.
        EXPECT_GT(LeastClearance(f.points, c.boxes), 0.5f * g.agentRadius) << Describe(f.points);
        for (Vec3 p : f.points) {
            // The walkable area ends one agent radius inside the floor's edges at x = 10 and z =
            // 5; the extra centimetre absorbs rounding.
            EXPECT_LE(std::fabs(p.x), 10 - g.agentRadius + 0.01f);
            EXPECT_LE(std::fabs(p.z), 5 - g.agentRadius + 0.01f);
        }
    }
}

// A start inside a box among many small polygons (a field of posts about it) begins its path at
// the mesh's nearest point: beside the box's nearest side, never at a polygon farther off.
TEST(NavRecast, AStartInsideABoxBeginsAtTheNearestSide) {
    const NavBox block{{0, 0.5f, 0}, {4, 1, 2}, 0};  // x in [-2, 2], z in [-1, 1]
    std::vector<NavBox> boxes{block};
    for (float x : {-7.0f, -4.5f, 4.5f, 7.0f}) {
        for (float z : {-3.5f, 3.5f}) boxes.push_back({{x, 0.5f, z}, {0.6f, 1, 0.6f}, 0});
    }
    NavGeometry g = Room(boxes);
    RecastNavMesh mesh;
    ASSERT_TRUE(mesh.Build(g)) << mesh.Error();
    for (float x : {-1.8f, -1.0f, 0.0f, 0.7f, 1.8f}) {
        for (float z : {-0.8f, 0.0f, 0.8f}) {
            const Vec3 from{x, 0, z};
            SCOPED_TRACE(Describe({from}));
            Found f = Find(mesh, from, {-8, 0, 4});
            ASSERT_FALSE(f.points.empty()) << f.answer.error;
            EXPECT_NE(f.answer.detail & kPathStartOffMesh, 0);
            const float side = std::min(2 - std::fabs(x), 1 - std::fabs(z));
            EXPECT_LT(Horizontal(f.points.front(), from), side + g.agentRadius + 0.3f) << Describe(f.points);
            EXPECT_GT(Clearance(f.points.front(), block), 0.2f) << Describe(f.points);
        }
    }
}

TEST(NavRecast, ATargetOffTheMeshGivesTheNearestPointOrAnError) {
    const NavBox block{{0, 0.5f, 0}, {2, 1, 2}, 0};
    const NavBox wall{{0, 0.5f, 0}, {1, 1, 12}, 0};  // splits the room in two
    // The expected end points lie 0.4 m outside the shape that stops the path: the block's side at
    // x = -1 gives -1.4, the wall's at -0.5 gives -0.9, and the floor's edge at 10 gives 9.6. A
    // start at x = 1.2 is outside the block but within that margin, so it is moved onto the mesh
    // and flagged while the path still completes. A target 2 m past the edge finds a nearest
    // point; one 90 m past it fails.
    struct Case {
        const char* name;
        std::vector<NavBox> boxes;
        Vec3 from, to;
        PathStatus status;
        std::uint8_t detail;
        Vec3 nearest;       // where a Partial answer ends, within `slack`
        float slack;
        const char* error;  // part of a Failed answer's text
    } cases[] = {
        {"inside a box", {block}, {-6, 0, 0}, {-0.5f, 0, 0.2f}, PathStatus::Partial, kPathTargetOffMesh, {-1.4f, 0, 0.2f}, 0.25f, ""},
        {"past the floor's edge", {}, {0, 0, 0}, {12, 0, 1}, PathStatus::Partial, kPathTargetOffMesh, {9.6f, 0, 1}, 0.25f, ""},
        {"behind a wall", {wall}, {-6, 0, 1}, {6, 0, 1}, PathStatus::Partial, kPathTargetUnreachable, {-0.9f, 0, 1}, 0.25f, ""},
        {"at seat height above the floor", {}, {0, 0, 0}, {3, 0.45f, 2}, PathStatus::Complete, 0, {}, 0, ""},
        {"from the margin of a box", {block}, {1.2f, 0, 0}, {6, 0, 0}, PathStatus::Complete, kPathStartOffMesh, {}, 0, ""},
        {"far off the map", {}, {0, 0, 0}, {100, 0, 0}, PathStatus::Failed, 0, {}, 0, "no end polygon"},
        {"from far off the map", {}, {0, 0, 50}, {0, 0, 0}, PathStatus::Failed, 0, {}, 0, "no start polygon"},
        {"far below the floor", {}, {0, 0, 0}, {2, -30, 0}, PathStatus::Failed, 0, {}, 0, "no end polygon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecastNavMesh mesh;
        ASSERT_TRUE(mesh.Build(Room(c.boxes))) << mesh.Error();
        Found f = Find(mesh, c.from, c.to);
        EXPECT_EQ(f.answer.status, c.status) << f.answer.error << " " << Describe(f.points);
        if (c.status == PathStatus::Failed) {
            EXPECT_EQ(f.answer.count, 0);
            EXPECT_NE(std::string(f.answer.error).find(c.error), std::string::npos) << f.answer.error;
            // A failed answer has no points, so the checks on the path's end do not apply.
            continue;
        }
        EXPECT_EQ(f.answer.detail, c.detail);
        ASSERT_FALSE(f.points.empty());
        if (c.status == PathStatus::Partial) {
            EXPECT_LT(Horizontal(f.points.back(), c.nearest), c.slack) << Describe(f.points);
            for (const NavBox& b : c.boxes) EXPECT_GT(Clearance(f.points.back(), b), 0.2f);
        } else {
            // Compared without height because the seat-height target is at y = 0.45 while the path
            // ends on the floor, as the next check demands.
            EXPECT_LT(Horizontal(f.points.back(), c.to), 0.01f);
            EXPECT_NEAR(f.points.back().y, 0.0f, 0.01f) << "way-points lie on the floor";
        }
    }
}

// A target exactly midway between two mirror-image islands is as near to each: the nearest point
// with the lower x (then z) wins, whichever island the floors list first and however the mesh
// library orders its polygons, so every build walks to the same one.
TEST(NavRecast, ATargetMidwayBetweenTwoIslandsGoesToTheOneWithTheLowerXThenZ) {
    struct Case {
        const char* name;
        std::vector<NavRect> floors;
        Vec3 target;
        Vec3 start;       // on the island that should win
        bool lowerX;      // the winner's side: lower x, or else lower z
    } cases[] = {
        {"side by side", {{{-4, 0, 0}, {6, 6}, 0}, {{4, 0, 0}, {6, 6}, 0}}, {0, 0, 0}, {-4, 0, 0}, true},
        {"side by side, listed the other way", {{{4, 0, 0}, {6, 6}, 0}, {{-4, 0, 0}, {6, 6}, 0}}, {0, 0, 0}, {-4, 0, 0}, true},
        {"one behind the other", {{{0, 0, -4}, {6, 6}, 0}, {{0, 0, 4}, {6, 6}, 0}}, {0, 0, 0}, {0, 0, -4}, false},
        {"one behind the other, listed the other way", {{{0, 0, 4}, {6, 6}, 0}, {{0, 0, -4}, {6, 6}, 0}}, {0, 0, 0}, {0, 0, -4}, false},
        {"long strips one behind the other", {{{0, 0, 3}, {20, 3}, 0}, {{0, 0, -3}, {20, 3}, 0}}, {0, 0, 0}, {0, 0, -3}, false},
        {"long strips, listed the other way", {{{0, 0, -3}, {20, 3}, 0}, {{0, 0, 3}, {20, 3}, 0}}, {0, 0, 0}, {0, 0, -3}, false},
        {"diagonal neighbours", {{{-4, 0, 4}, {6, 6}, 0}, {{4, 0, -4}, {6, 6}, 0}}, {0, 0, 0}, {-4, 0, 4}, true},
        // The mesh is longer in z, so the library's tree lists the island with the lower z first.
        {"diagonal neighbours, long in z", {{{-4, 0, 6}, {6, 10}, 0}, {{4, 0, -6}, {6, 10}, 0}}, {0, 0, 0}, {-4, 0, 6}, true},
        {"diagonal neighbours, long in z, listed the other way", {{{4, 0, -6}, {6, 10}, 0}, {{-4, 0, 6}, {6, 10}, 0}}, {0, 0, 0}, {-4, 0, 6}, true},
        {"diagonal neighbours, long in x", {{{6, 0, -4}, {10, 6}, 0}, {{-6, 0, 4}, {10, 6}, 0}}, {0, 0, 0}, {-6, 0, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavGeometry g;
        g.floors = c.floors;
        RecastNavMesh mesh;
        ASSERT_TRUE(mesh.Build(g)) << mesh.Error();
        Found f = Find(mesh, c.start, c.target);
        // Reached, as near as the island lets: the target's nearest ground is on the start's island.
        ASSERT_EQ(f.answer.status, PathStatus::Partial) << f.answer.error;
        EXPECT_EQ(f.answer.detail, kPathTargetOffMesh) << Describe(f.points);
        ASSERT_FALSE(f.points.empty());
        const Vec3 end = f.points.back();
        if (c.lowerX) EXPECT_LT(end.x, c.target.x) << Describe(f.points);
        else EXPECT_LT(end.z, c.target.z) << Describe(f.points);
    }
}

TEST(NavRecast, UnusableShapesFailTheBuildAndEveryRequestWithTheReason) {
    // Builds a fresh valid room and applies one change, so each case has a single reason to fail.
    auto with = [](auto change) {
        NavGeometry g = Room();
        change(g);
        return g;
    };
    // The limits are met in different ways: a cell of 0.001 m on a 20 x 10 m floor would need
    // 20000 x 10000 cells, while the last box, 30 x 30 m and 2 m high from y = 0, leaves no ground
    // at all. Boxes and floors are named in the error by their index from 0.
    struct Case {
        const char* name;
        NavGeometry geometry;
        const char* error;
    } cases[] = {
        {"no floor", with([](NavGeometry& g) { g.floors.clear(); }), "no floor"},
        {"a floor narrower than the agent", with([](NavGeometry& g) { g.floors[0].size = {0.5f, 0.5f}; }),
         "no walkable ground"},
        {"a box with no depth", with([](NavGeometry& g) { g.obstacles.push_back({{0, 0, 0}, {1, 1, 0}, 0}); }),
         "obstacle box 0"},
        {"a floor that is not a number", with([](NavGeometry& g) { g.floors[0].center.x = std::nanf(""); }),
         "floor rectangle 0"},
        {"a grid too fine to build", with([](NavGeometry& g) { g.cellSize = 0.001f; }), "raise the cell size"},
        {"a box covering the floor", with([](NavGeometry& g) { g.obstacles.push_back({{0, 1, 0}, {30, 2, 30}, 0}); }),
         "no walkable ground"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecastNavMesh mesh;
        EXPECT_FALSE(mesh.Build(c.geometry));
        EXPECT_FALSE(mesh.Ready());
        EXPECT_NE(mesh.Error().find(c.error), std::string::npos) << mesh.Error();
        // A request on a mesh whose build failed is allowed and must repeat the build's own error,
        // so the caller learns the cause from the answer alone.
        Found f = Find(mesh, {0, 0, 0}, {1, 0, 1});
        EXPECT_EQ(f.answer.status, PathStatus::Failed);
        EXPECT_EQ(f.answer.error, mesh.Error());
    }
}

TEST(NavRecast, ABoxBlocksOnlyWhereItLeavesNoHeadRoom) {
    struct Case {
        const char* name;
        float bottom;  // of a 1 m thick slab across the room's middle, leaving a gap at z > 3
        bool blocks;
    } cases[] = {{"a shelf above head height", 2.0f, false}, {"a counter top at waist height", 0.9f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecastNavMesh mesh;
        // The slab's centre is half its thickness above its bottom. It spans z from -5 to 3, so a
        // way round exists even when it blocks.
        ASSERT_TRUE(mesh.Build(Room({{{0, c.bottom + 0.5f, -1}, {2, 1, 8}, 0}})));
        Found f = Find(mesh, {-6, 0, 0}, {6, 0, 0});
        EXPECT_EQ(f.answer.status, PathStatus::Complete);
        // Both cases complete, so the status cannot tell them apart. The number of points can: two
        // for the straight walk beneath, more for the detour through the gap.
        EXPECT_EQ(f.points.size() > 2, c.blocks) << Describe(f.points);
    }
}

TEST(NavRecast, APathLongerThanTheBufferComesBackCutAsPartial) {
    NavGeometry g = Room({{{-3, 0.5f, -1.5f}, {1, 1, 7}, 0}, {{3, 0.5f, 1.5f}, {1, 1, 7}, 0}});
    // The limit of 3 comes from the mesh here, since Find always offers 64 places. The slalom
    // needs more points than that.
    RecastNavMesh mesh(3);
    ASSERT_TRUE(mesh.Build(g));
    Found f = Find(mesh, {-8, 0, 0}, {8, 0, 0});
    EXPECT_EQ(f.answer.status, PathStatus::Partial);
    EXPECT_EQ(f.answer.detail, kPathTooLong);
    EXPECT_EQ(f.points.size(), 3u);
    // The cut path must be the first part of the real one. Jumping from the second point straight
    // to the target could cross a wall and bring this to 0.
    EXPECT_GT(LeastClearance(f.points, g.obstacles), 0.0f);
}

TEST(NavRecast, FloorRectanglesJoinIntoOneWalkableArea) {
    // The first two rectangles overlap for x in [3, 5] and z in [0, 1], while the first and third
    // merely touch along x = -5. Starting at (-2, 0, 0), each target can be reached only across
    // one of these joins.
    NavGeometry g;
    g.floors.push_back({{0, 0, 0}, {10, 2}, 0});   // x in [-5, 5], z in [-1, 1]
    g.floors.push_back({{4, 0, 5}, {2, 10}, 0});   // x in [3, 5], z in [0, 10]
    g.floors.push_back({{-6, 0, 0}, {6, 2}, 90});  // turned: x in [-7, -5], z in [-3, 3]
    RecastNavMesh mesh;
    ASSERT_TRUE(mesh.Build(g)) << mesh.Error();
    for (Vec3 to : {Vec3{4, 0, 8}, Vec3{-6, 0, 2.5f}}) {
        Found f = Find(mesh, {-2, 0, 0}, to);
        EXPECT_EQ(f.answer.status, PathStatus::Complete) << Describe(f.points);
        EXPECT_LT(Horizontal(f.points.back(), to), 0.01f);
    }
}

TEST(NavRecast, AnyRequestOnAFurnishedRoomGivesASoundAnswer) {
    std::vector<NavBox> boxes;
    // Boxes stand 3 m apart in x, alternate between z = -1.5 and 1.5 and turn 15 degrees more each
    // time: box 2 is at x = -1.5, z = -1.5, turned by 30.
    for (int i = 0; i < 6; ++i)
        boxes.push_back({{-7.5f + 3 * static_cast<float>(i), 0.4f, (i % 2) ? 1.5f : -1.5f}, {1.6f, 0.8f, 1.2f},
                         15.0f * static_cast<float>(i)});
    RecastNavMesh mesh;
    ASSERT_TRUE(mesh.Build(Room(boxes)));
    // The fixed seed repeats the same requests on each run with the same library. The ranges go
    // past the room's edges at 10 and 5, so off-mesh starts and targets occur too.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-14, 14), z(-9, 9), y(-1, 2);
    int complete = 0;
    for (int i = 0; i < 200; ++i) {
        Vec3 from{x(rng), y(rng), z(rng)}, to{x(rng), y(rng), z(rng)};
        Found f = Find(mesh, from, to);
        if (f.answer.status == PathStatus::Failed) {
            EXPECT_FALSE(f.answer.error.empty());
            continue;
        }
        // A Partial answer may be a single point, for which LeastClearance has no segment to
        // sample.
        ASSERT_GE(f.points.size(), 1u);
        if (f.answer.status == PathStatus::Complete) {
            ++complete;
            EXPECT_LT(Horizontal(f.points.back(), to), 0.01f);
        }
        EXPECT_GT(LeastClearance(f.points, boxes), 0.0f) << Describe(f.points);
    }
    // Failed answers skip the path checks, so without this count a mesh that refused everything
    // would pass.
    EXPECT_GT(complete, 20);
}
