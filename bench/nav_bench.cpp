// Path-finding: navigation mesh build time for a 40 x 30 m restaurant floor with 40 boxes, the
// cost of one request answered across the map, and heap allocations per request in steady state
// (operator new and Detour's own allocator both counted).
#include <benchmark/benchmark.h>

#include <DetourAlloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "alloc_counter.hpp"
#include "platform/engine.hpp"
#include "platform/nav/nav_mesh_surface.hpp"
#include "platform/nav/recast_nav_mesh.hpp"
#include "platform/nav/recast_path_finder.hpp"
#include "platform/seeker.hpp"
#include "scene/scene_builder.hpp"

namespace {

using namespace orc;

std::atomic<std::uint64_t> detourAllocations{0};
void* CountedDetourAlloc(std::size_t size, dtAllocHint) {
    detourAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void CountDetourAllocations() { dtAllocSetCustom(CountedDetourAlloc, std::free); }
std::uint64_t Allocations() { return orc::bench::AllocCount() + detourAllocations.load(std::memory_order_relaxed); }

// The restaurant: a 40 x 30 m floor (x in [-20, 20], z in [-15, 15]); 5 rows of 8 boxes (tables,
// counters, stations) of varied sizes and headings, with aisles between them.
NavGeometry Restaurant() {
    NavGeometry g;
    g.floors.push_back({{0, 0, 0}, {40, 30}, 0});
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 8; ++col) {
            const int i = row * 8 + col;
            const Vec3 size{1.2f + 0.2f * static_cast<float>(i % 4), 0.8f + 0.1f * static_cast<float>(i % 3),
                            0.8f + 0.3f * static_cast<float>(i % 2)};
            const Vec3 center{-17.5f + 5.0f * static_cast<float>(col), size.y * 0.5f, -12.0f + 6.0f * static_cast<float>(row)};
            g.obstacles.push_back({center, size, 20.0f * static_cast<float>(i % 5)});
        }
    }
    return g;
}

// Runs `step` once per benchmark iteration; heap allocations per iteration.
template <class Step>
double AllocationsPerStep(benchmark::State& state, Step&& step) {
    const std::uint64_t before = Allocations();
    std::int64_t steps = 0;
    for (auto _ : state) {
        step();
        ++steps;
    }
    return static_cast<double>(Allocations() - before) / static_cast<double>(std::max<std::int64_t>(steps, 1));
}

constexpr Vec3 kFrom{-19, 0, -14.5f};
constexpr Vec3 kTo{19, 0, 14.5f};

// The argument is the cell size in centimetres (25 is the default).
void BM_NavMeshBuild(benchmark::State& state) {
    NavGeometry g = Restaurant();
    g.cellSize = static_cast<float>(state.range(0)) / 100.0f;
    int polygons = 0;
    for (auto _ : state) {
        RecastNavMesh mesh;
        if (!mesh.Build(g)) state.SkipWithError(mesh.Error().c_str());
        polygons = mesh.PolygonCount();
        benchmark::DoNotOptimize(polygons);
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavMeshBuild)->Arg(15)->Arg(20)->Arg(25)->Arg(30)->Unit(benchmark::kMillisecond);

// The navigation mesh of the shipped content's map, as its NavMeshSurface gathers it.
void BM_NavMeshBuildDefaultMap(benchmark::State& state) {
    SetLogLevel("off");
    World world;
    NavGeometry g;
    try {
        BuildWorld(world, Content::DefaultDir());
    } catch (const std::exception& e) {
        SetLogLevel("warning");
        state.SkipWithError(e.what());
        return;
    }
    SetLogLevel("warning");
    std::vector<NavMeshSurface*> surfaces;
    for (GameObject* root : world.Roots()) root->GetComponentsInChildren<NavMeshSurface>(surfaces, true);
    if (surfaces.empty()) {
        state.SkipWithError("the shipped content has no NavMeshSurface");
        return;
    }
    g = surfaces.front()->WorldGeometry();
    int polygons = 0;
    for (auto _ : state) {
        RecastNavMesh mesh;
        if (!mesh.Build(g)) state.SkipWithError(mesh.Error().c_str());
        polygons = mesh.PolygonCount();
    }
    state.counters["polygons"] = polygons;
    state.counters["obstacles"] = static_cast<double>(g.obstacles.size());
}
BENCHMARK(BM_NavMeshBuildDefaultMap)->Unit(benchmark::kMillisecond);

// One request across the map through the world's service, answered at the next frame start.
void BM_NavPathRequest(benchmark::State& state) {
    CountDetourAllocations();
    World world;
    world.SetPathFinder(std::make_unique<RecastPathFinder>(Restaurant()));
    PathFinder& finder = *world.GetPathFinder();
    int waypoints = 0;
    PathStatus status = PathStatus::Failed;
    auto request = [&] {
        finder.RequestPath(kFrom, kTo, [&](const PathResult& r) {
            waypoints = static_cast<int>(r.waypoints.size());
            status = r.status;
        });
        finder.DeliverAnswers();
    };
    request();  // warm: the first search touches the node pool's memory
    state.counters["allocs_per_request"] = AllocationsPerStep(state, request);
    state.counters["waypoints"] = waypoints;
    if (status != PathStatus::Complete) state.SkipWithError("the path across the map is not Complete");
}
BENCHMARK(BM_NavPathRequest)->Unit(benchmark::kMicrosecond);

// Thirty agents' seekers, each re-planning across the map once every 30 frames, one frame each.
void BM_NavSeekerFrames(benchmark::State& state) {
    CountDetourAllocations();
    World world;
    world.SetPathFinder(std::make_unique<RecastPathFinder>(Restaurant()));
    std::vector<Seeker*> seekers;
    for (int i = 0; i < 30; ++i) seekers.push_back(world.CreateObject("agent")->AddComponent<Seeker>());
    world.AwakePending();
    int answers = 0;
    std::int64_t frame = 0;
    auto step = [&] {
        Seeker* s = seekers[static_cast<std::size_t>(frame % 30)];
        const float t = static_cast<float>(frame % 7);
        s->StartPath({-19 + t, 0, -14.5f}, {19 - t, 0, 14.5f}, [&](const PathResult&) { ++answers; });
        world.Step();
        ++frame;
    };
    for (int i = 0; i < 60; ++i) step();  // every seeker has its buffer
    state.counters["allocs_per_frame"] = AllocationsPerStep(state, step);
    benchmark::DoNotOptimize(answers);
}
BENCHMARK(BM_NavSeekerFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
