// A frame of the whole default game as `orchardine sim --start full` starts it: every farm source,
// maker, dining table and stool bought, every upgrade, every staff member hired (farm workers,
// waiters, the supervisor), the tutorial finished, and the bot playing. Customers of the pool of
// 30 cycle through queue, seats and exit; the 70 cash bundles of the cash pool are kept in the air
// (standing for the payments of stations being bought). The world uses the real navigation mesh.
//
// BM_GameFrame's time is the mean of World::Step() alone; its counters give the median and 99th
// percentile in microseconds, the heap allocations per frame (the bot's decisions included), what
// the frames held, and how often the game was saved with what a save cost per frame (median and
// 99th percentile of the save step's time over all frames, and the median of the saves alone).
// The variants tell the cost of each part: rush hour against the content's pace gives the cost
// per customer, bundles:0 against bundles:1 the cost per bundle in flight, staff:0 (the same game
// with nobody hired) against staff:1 the cost per staff member. BM_Startup is the time from an
// empty world to the end of its second frame: content, scene, navigation mesh, saves, settings;
// mesh_file:1 starts as a second start does, with the navigation mesh's file left by the first
// in the data folder, mesh_file:0 without it, so the mesh is built.
//
//   build/orchardine_bench --benchmark_filter='BM_GameFrame|BM_Startup'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "alloc_counter.hpp"
#include "bot/bot.hpp"
#include "cash/cash.hpp"
#include "cash/cash_manager.hpp"
#include "core/game_manager.hpp"
#include "core/hud.hpp"
#include "dining/customer.hpp"
#include "dining/dining_manager.hpp"
#include "dining/supervisor.hpp"
#include "farm/worker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "kitchen/waiter.hpp"
#include "platform/engine.hpp"
#include "platform/nav/nav_mesh_surface.hpp"
#include "scene/scene_builder.hpp"
#include "scene/shipped_saves.hpp"
#include "support/temp_folder.hpp"

namespace {

using namespace orc;
using Clock = std::chrono::steady_clock;

// A data folder holding the saves of a player who bought everything, finished the tutorial and,
// with `hire`, hired every staff member: what `orchardine sim --start full` writes.
struct FullDataFolder {
    test::TempFolder dir{"bench"};
    explicit FullDataFolder(bool hire = true) {
        ShippedSaves saves = ShippedSaves::Read(Content::DefaultDir());
        saves.BuyEverything();
        if (hire) saves.HireEveryone();
        if (std::string e = saves.Write(dir.Path().string()); !e.empty()) throw std::runtime_error(e);
        if (std::string e = WriteTutorialDone(dir.Path().string()); !e.empty()) throw std::runtime_error(e);
    }
};

int BundlesInFlight() {
    CashManager* cm = CashManager::inst;
    if (!cm) return 0;
    return static_cast<int>(std::count_if(cm->moveableCashes.begin(), cm->moveableCashes.end(),
                                          [](const Cash* c) { return c->gameObject->ActiveSelf(); }));
}

// Bundles land after 0.5 s and the pool hands them out oldest first, so launching one per idle
// bundle keeps the whole pool in the air. These carry no money.
void KeepBundlesFlying() {
    CashManager* cm = CashManager::inst;
    DiningManager* dining = GameManager::DiningManager();
    if (!cm || !dining) return;
    const Vec3 from = dining->queuePoint ? dining->queuePoint->Position() : Vec3::Zero();
    for (int idle = CashManager::kPoolSize - BundlesInFlight(); idle > 0; --idle) cm->SendCash(from, Vec3{0, 0.75f, 0}, true);
}

template <class T>
int CountActive(World& w) {
    int n = 0;
    std::vector<T*> found;
    for (GameObject* r : w.Roots()) {
        found.clear();
        r->GetComponentsInChildren<T>(found);
        n += static_cast<int>(found.size());
    }
    return n;
}

struct FullGame {
    FullDataFolder data;
    World world{{.seed = 1, .dataFolder = data.dir.Path().string()}};
    std::shared_ptr<Content> content = BuildWorld(world, Content::DefaultDir());
    Bot bot{world};
    bool bundles;

    // `spawnEvery`: seconds between two customers sent into the queue; 0 keeps the content's pace.
    FullGame(float spawnEvery, bool keepBundlesFlying, bool hire) : data(hire), bundles(keepBundlesFlying) {
        if (spawnEvery > 0) {
            DiningManager* d = GameManager::DiningManager();
            d->minSpawnTime = d->maxSpawnTime = spawnEvery;
        }
    }
    // What runs before each frame: the bot's turn and the bundles launched.
    void BeforeFrame() {
        // Someone is playing: the pause after a minute without activity would stop the game measured.
        Hud::ResetInactivity();
        bot.Tick();
        if (bundles) KeepBundlesFlying();
    }
    void Frame() {
        BeforeFrame();
        world.Step();
    }
    int Staff() { return CountActive<Worker>(world) + CountActive<Waiter>(world) + CountActive<Supervisor>(world); }
};

int ActiveCustomers() {
    DiningManager* d = GameManager::DiningManager();
    if (!d) return 0;
    return static_cast<int>(std::count_if(d->customers.begin(), d->customers.end(),
                                          [](const Customer* c) { return c->gameObject->ActiveSelf(); }));
}

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

// Simulated seconds before measuring: long enough for the item pools to reach the most items the
// play ever has out at once (each new peak makes one more copy).
constexpr double kWarmUpSeconds = 900;
constexpr int kMeasuredFrames = 3600;   // one simulated minute

// rush 0: customers come at the content's pace, one every 2.5 to 5 s. rush 1: one every 0.25 s
// whenever the queue has room, so that as many of the 30 as the seats and the queue hold are in.
// bundles 1: the cash pool kept in the air. staff 1: every staff member hired.
void BM_GameFrame(benchmark::State& state) {
    SetLogLevel("error");
    FullGame g(state.range(0) == 1 ? 0.25f : 0.0f, state.range(1) == 1, state.range(2) == 1);
    const auto warmFrames = static_cast<int>(kWarmUpSeconds * g.world.Options().framesPerSecond);
    for (int i = 0; i < warmFrames; ++i) g.Frame();

    std::vector<double> frameUs;
    frameUs.reserve(static_cast<std::size_t>(kMeasuredFrames));
    double customers = 0, bundles = 0, orders = 0;  // summed per frame, then averaged
    int saves = 0;
    std::vector<double> saveUs;
    saveUs.reserve(static_cast<std::size_t>(kMeasuredFrames));
    SaveSet& saveSet = g.world.GetSaves();
    const int servedBefore = GameManager::inst ? GameManager::inst->tally.customersServed : 0;
    orc::bench::SetAllocTracing(true);
    const std::uint64_t allocsBefore = orc::bench::AllocCount();
    for (auto _ : state) {
        g.BeforeFrame();
        const int savesBefore = saveSet.Saves() + saveSet.FailedSaves();
        const auto t0 = Clock::now();
        g.world.Step();
        const auto t1 = Clock::now();
        const bool saved = saveSet.Saves() + saveSet.FailedSaves() != savesBefore;
        saves += saved ? 1 : 0;
        saveUs.push_back(saved ? saveSet.LastSaveSeconds() * 1e6 : 0.0);
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        frameUs.push_back(s * 1e6);
        customers += ActiveCustomers();
        bundles += BundlesInFlight();
        orders += static_cast<double>(GameManager::KitchenManager()->AllOrders.size());
    }
    const std::uint64_t allocs = orc::bench::AllocCount() - allocsBefore;
    orc::bench::SetAllocTracing(false);
    orc::bench::PrintAllocTraces("BM_GameFrame");
    const auto frames = static_cast<double>(frameUs.size());
    customers /= frames;
    bundles /= frames;
    orders /= frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
    state.counters["median_us"] = Percentile(frameUs, 0.5);
    state.counters["p99_us"] = Percentile(frameUs, 0.99);
    state.counters["customers_active"] = customers;
    state.counters["bundles_in_flight"] = bundles;
    state.counters["open_orders"] = orders;
    const double minutes = frames / g.world.Options().framesPerSecond / 60.0;
    const auto perMinute = [minutes](long long n) { return static_cast<double>(n) / minutes; };
    const int servedAfter = GameManager::inst ? GameManager::inst->tally.customersServed : 0;
    state.counters["served_per_min"] = perMinute(servedAfter - servedBefore);
    state.counters["staff"] = g.Staff();
    state.counters["saves_per_min"] = perMinute(saves);
    state.counters["save_median_us"] = Percentile(saveUs, 0.5);
    state.counters["save_p99_us"] = Percentile(saveUs, 0.99);
    std::vector<double> eachSave;
    for (double us : saveUs) {
        if (us > 0) eachSave.push_back(us);
    }
    state.counters["save_each_median_us"] = Percentile(eachSave, 0.5);
    state.counters["objects"] = g.world.ObjectCount();
}
BENCHMARK(BM_GameFrame)
    ->ArgNames({"rush", "bundles", "staff"})
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Args({0, 0, 1})
    ->Args({0, 1, 0})
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(kMeasuredFrames)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_Startup(benchmark::State& state) {
    SetLogLevel("error");
    FullDataFolder data;
    const bool keepMesh = state.range(0) != 0;
    std::vector<double> ms;
    for (auto _ : state) {
        if (!keepMesh) std::filesystem::remove(data.dir.Path() / kNavMeshCacheFile);
        const auto t0 = Clock::now();
        auto world = std::make_unique<World>(WorldOptions{.seed = 1, .dataFolder = data.dir.Path().string()});
        std::shared_ptr<Content> content = BuildWorld(*world, Content::DefaultDir());
        world->Step();
        world->Step();
        const auto t1 = Clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1e3);
        benchmark::DoNotOptimize(world->ObjectCount());
        world.reset();  // ending a world is not part of its start
    }
    state.counters["median_ms"] = Percentile(ms, 0.5);
}
BENCHMARK(BM_Startup)
    ->ArgName("mesh_file")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
