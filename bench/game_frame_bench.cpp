// A frame of the whole default game as `orchardine sim --start full` starts it: every farm source,
// maker, dining table and stool bought, every upgrade, every staff member hired (farm workers,
// waiters, the supervisor), the tutorial finished, and the bot playing. Customers of the pool of
// 30 cycle through queue, seats and exit; the 70 cash bundles of the cash pool are kept in the air
// (standing for the payments of stations being bought). The world uses the real navigation mesh.
//
// BM_GameFrame's time is the mean of World::Step() alone; its counters give the median, the 99th
// percentile and the slowest frame in microseconds, the heap allocations per frame (the bot's
// decisions included), what the frames held, and how often the game was saved with what a save
// cost per frame (median and 99th percentile of the save step's time over all frames, and the
// median of the saves alone). The variants tell the cost of each part: rush hour (all 30
// customers in) against the content's pace gives the cost per customer, bundles:0 against
// bundles:1 the cost per bundle in flight, staff:0 (the same game with nobody hired) against
// staff:1 the cost per staff member.
//
// BM_NewGameFrame is a new game played by the bot from its first frame for a simulated hour, as
// `orchardine sim --data-dir NEW --seconds 3600` plays it, in a data folder on the real disk: the
// frames of the tutorial, of purchases and hires (each saved at the end of its frame) and of the
// play between them. Its counters give the median, 99th percentile and slowest of all frames, the
// purchase frames' count, median and slowest (and the median of their save step alone), and the
// allocations per frame.
//
// BM_Startup is the time from an empty world to the end of its second frame: content, scene,
// navigation mesh, saves, settings; mesh_file:1 starts as a second start does, with the
// navigation mesh's file left by the first in the data folder, mesh_file:0 without it, so the
// mesh is built.
//
//   build/orchardine_bench --benchmark_filter='BM_GameFrame|BM_NewGameFrame|BM_Startup'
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
#include "bot/purchase_ledger.hpp"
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

    // `rush`: a customer sent into the queue every 0.25 s, and a queue long enough for every
    // customer not seated, so that the whole pool is in; else the content's pace and queue.
    FullGame(bool rush, bool keepBundlesFlying, bool hire) : data(hire), bundles(keepBundlesFlying) {
        if (rush) {
            DiningManager* d = GameManager::DiningManager();
            d->minSpawnTime = d->maxSpawnTime = 0.25f;
            d->maxInQueue = d->customersToSpawn;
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

// The median, 99th percentile and slowest of frame times, as counters named `prefix`median_us...
void ReportFrames(benchmark::State& state, std::vector<double> frameUs, const std::string& prefix = "") {
    state.counters[prefix + "median_us"] = Percentile(frameUs, 0.5);
    state.counters[prefix + "p99_us"] = Percentile(frameUs, 0.99);
    state.counters[prefix + "max_us"] = frameUs.empty() ? 0 : *std::max_element(frameUs.begin(), frameUs.end());
}

// Simulated seconds before measuring: long enough for the item pools to reach the most items the
// play ever has out at once (each new peak makes one more copy).
constexpr double kWarmUpSeconds = 900;
constexpr int kMeasuredFrames = 3600;   // one simulated minute

// rush 0: customers come at the content's pace, one every 2.5 to 5 s, into a queue of the
// content's length. rush 1: one every 0.25 s into a queue that takes everyone not seated, so that
// all 30 are in. bundles 1: the cash pool kept in the air. staff 1: every staff member hired.
void BM_GameFrame(benchmark::State& state) {
    SetLogLevel("error");
    FullGame g(state.range(0) == 1, state.range(1) == 1, state.range(2) == 1);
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
    ReportFrames(state, frameUs);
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

// A new game in a fresh data folder, played by the bot; each iteration is one frame, the first
// one the game's first.
void BM_NewGameFrame(benchmark::State& state) {
    SetLogLevel("error");
    test::TempFolder dir("bench-new");
    World world({.seed = 1, .dataFolder = dir.Path().string()});
    std::shared_ptr<Content> content = BuildWorld(world, Content::DefaultDir());
    Bot bot(world);
    PurchaseLedger ledger(world);
    std::vector<double> frameUs, purchaseUs, purchaseSaveUs;
    SaveSet& saveSet = world.GetSaves();
    frameUs.reserve(static_cast<std::size_t>(state.max_iterations));
    std::uint64_t allocs = 0, purchaseAllocs = 0;
    int allocatingFrames = 0;
    for (auto _ : state) {
        bot.Tick();
        const int savesBefore = saveSet.Saves() + saveSet.FailedSaves();
        const std::uint64_t allocsBefore = orc::bench::AllocCount();
        const auto t0 = Clock::now();
        world.Step();
        const auto t1 = Clock::now();
        const std::uint64_t made = orc::bench::AllocCount() - allocsBefore;
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        frameUs.push_back(s * 1e6);
        allocs += made;
        allocatingFrames += made > 0 ? 1 : 0;
        // The ledger reads the world after the frame, outside its time.
        const int bought = ledger.BoughtCount();
        ledger.Observe();
        if (ledger.BoughtCount() != bought) {
            purchaseUs.push_back(s * 1e6);
            const bool saved = saveSet.Saves() + saveSet.FailedSaves() != savesBefore;
            purchaseSaveUs.push_back(saved ? saveSet.LastSaveSeconds() * 1e6 : 0.0);
            purchaseAllocs += made;
        }
    }
    const auto frames = static_cast<double>(frameUs.size());
    ReportFrames(state, frameUs);
    state.counters["purchases"] = static_cast<double>(purchaseUs.size());
    ReportFrames(state, purchaseUs, "purchase_");
    state.counters["purchase_save_median_us"] = Percentile(purchaseSaveUs, 0.5);
    state.counters["purchase_save_max_us"] = Percentile(purchaseSaveUs, 1.0);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
    state.counters["allocating_frames"] = allocatingFrames;
    state.counters["allocs_per_purchase"] =
        purchaseUs.empty() ? 0 : static_cast<double>(purchaseAllocs) / static_cast<double>(purchaseUs.size());
    state.counters["saves"] = world.GetSaves().Saves();
}
BENCHMARK(BM_NewGameFrame)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(3600 * 60)  // a simulated hour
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
