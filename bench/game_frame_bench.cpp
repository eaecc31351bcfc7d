// A frame of the whole default game with everything bought: every farm source, maker and dining
// table, the tutorial finished, customers of the pool of 30 cycling through queue, seats and exit,
// and the 70 cash bundles of the cash pool in the air. Staff cannot be hired yet, so a stand-in
// does their work between frames through the stations' own operations: it feeds the makers from
// the farm sources, the player carries finished items to the tables, and tables are also served
// straight from the item catalogue (as a waiter with a full tray would) so that no customer waits
// on the makers; table cash is collected into the wallet. The world uses the real navigation mesh.
//
// BM_GameFrame's time is the mean of World::Step() alone; its counters give the median and 99th
// percentile in microseconds, the heap allocations per frame (the stand-in's work included), what
// the frames held, and how often the game was saved with what a save cost per frame (median and
// 99th percentile of the save step's time over all frames: the wallet moves all the time here, so
// a save runs at its bounded rate, each with an fsync per file written). BM_Startup is the time from an
// empty world to the end of its second frame: content, scene, navigation mesh, saves, settings.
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
#include "cash/cash.hpp"
#include "cash/cash_manager.hpp"
#include "core/game_manager.hpp"
#include "core/hud.hpp"
#include "core/item.hpp"
#include "dining/chair.hpp"
#include "dining/customer.hpp"
#include "dining/dining_manager.hpp"
#include "dining/table.hpp"
#include "farm/farm_manager.hpp"
#include "farm/item_source.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/engine.hpp"
#include "player/player_controller.hpp"
#include "player/player_zones.hpp"
#include "scene/scene_builder.hpp"
#include "scene/shipped_saves.hpp"
#include "support/temp_folder.hpp"

namespace {

using namespace orc;
using Clock = std::chrono::steady_clock;

// A data folder holding the saves of a player who bought every station and finished the tutorial.
struct BoughtDataFolder {
    test::TempFolder dir{"bench"};
    BoughtDataFolder() {
        ShippedSaves saves = ShippedSaves::Read(Content::DefaultDir());
        saves.BuyEverything();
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

// The stand-in for the staff, run once before every frame.
class StaffStandIn {
public:
    explicit StaffStandIn(World& w) : world_(w) {
        farm_ = GameManager::FarmManager();
        kitchen_ = GameManager::KitchenManager();
        dining_ = GameManager::DiningManager();
        player_ = PlayerController::inst;
        zones_ = player_ ? player_->gameObject->GetComponent<PlayerZones>() : nullptr;
        if (!farm_ || !kitchen_ || !dining_ || !player_ || !zones_)
            throw std::runtime_error("the default scene lacks a manager");
        tray_.reserve(1);
    }

    void Tick() {
        // Someone is playing: the pause after a minute without activity would stop the game measured.
        Hud::ResetInactivity();
        FeedMakers();
        CarryFromMakers();
        ServeTables();
        CollectCash();
        KeepBundlesFlying();
    }

    long long servedFromKitchen = 0, servedFromTray = 0;

private:
    // Every unlocked maker takes one ingredient per frame from a farm source that has one.
    void FeedMakers() {
        for (ItemMaker* m : kitchen_->itemMakers) {
            if (!m->Unlocked || !m->CanReceive()) continue;
            for (std::size_t i = 0; i < m->itemMadeWith.size(); ++i) {
                if (m->pickedItemsStocks[i] >= m->stockCapacity) continue;
                ItemSource* s = SourceWithStock(m->itemMadeWith[i]);
                if (!s || !s->SendItem()) continue;
                m->ReceiveItem(m->itemMadeWith[i]);
                break;
            }
        }
    }

    ItemSource* SourceWithStock(ItemName kind) const {
        for (ItemSource* s : farm_->itemSources) {
            if (s->Unlocked && s->itemName() == kind && s->StockCount > 0) return s;
        }
        return nullptr;
    }

    bool Carries(ItemName kind) const {
        return std::any_of(player_->PickedItems.begin(), player_->PickedItems.end(),
                           [kind](const Item* i) { return i->itemName == kind; });
    }

    // The player takes one finished item per frame that some open order needs and it does not carry.
    void CarryFromMakers() {
        if (player_->StockCount >= player_->pickCapacity) return;
        for (const OrderPtr& o : kitchen_->AllOrders) {
            if (!o || Carries(o->OrderName)) continue;
            for (ItemMaker* m : kitchen_->itemMakers) {
                if (m->madeItem != o->OrderName || !m->CanSend() || !m->SendItem()) continue;
                player_->PickItem(o->OrderName);
                return;
            }
        }
    }

    // One item per table per frame: from the player's stack when it carries what the table needs,
    // else from the tray.
    void ServeTables() {
        for (Table* t : dining_->diningTables) {
            if (!t->CanReceive()) continue;
            bool served = false;
            t->ReceiveItem(player_->PickedItems, [&](bool received, ItemName kind) {
                if (!received) return;
                served = true;
                player_->DropItem(kind);
            });
            if (served) {
                ++servedFromKitchen;
                continue;
            }
            ItemName kind = OpenOrderAt(*t);
            if (kind == ItemName::None) continue;
            Item* item = farm_->InstantiateItem(kind, nullptr);
            if (!item) continue;
            tray_.assign(1, item);
            t->ReceiveItem(tray_, [&](bool received, ItemName) { served = received; });
            FarmManager::ReturnItem(item);
            if (served) ++servedFromTray;
        }
    }

    ItemName OpenOrderAt(const Table& t) const {
        for (const OrderPtr& o : kitchen_->AllOrders) {
            const Customer* c = o ? o->MyCustomer : nullptr;
            if (!c || !c->MyChair || c->MyChair->myTable != &t || !o->Outstanding()) continue;
            return o->OrderName;
        }
        return ItemName::None;
    }

    // One bundle per table per frame into the wallet, as the player standing in its cash zone.
    void CollectCash() {
        for (Table* t : dining_->diningTables) {
            if (t->HaveCash()) t->SendCash([this](float amount, Vec3 from) { zones_->PickCash(amount, from); });
        }
    }

    // Bundles land after 0.5 s and the pool hands them out oldest first, so launching one per idle
    // bundle keeps the whole pool in the air. These carry no money: they stand for the payments of
    // the stations the player would be buying.
    void KeepBundlesFlying() {
        CashManager* cm = CashManager::inst;
        if (!cm) return;
        const Vec3 from = dining_->queuePoint ? dining_->queuePoint->Position() : Vec3::Zero();
        for (int idle = CashManager::kPoolSize - BundlesInFlight(); idle > 0; --idle)
            cm->SendCash(from, Vec3{0, 0.75f, 0}, true);
    }

    World& world_;
    FarmManager* farm_ = nullptr;
    KitchenManager* kitchen_ = nullptr;
    DiningManager* dining_ = nullptr;
    PlayerController* player_ = nullptr;
    PlayerZones* zones_ = nullptr;
    std::vector<Item*> tray_;
};

struct FullGame {
    BoughtDataFolder data;
    World world{{.seed = 1, .dataFolder = data.dir.Path().string()}};
    std::shared_ptr<Content> content = BuildWorld(world, Content::DefaultDir());
    std::unique_ptr<StaffStandIn> staff;

    // `spawnEvery`: seconds between two customers sent into the queue; 0 keeps the content's pace.
    explicit FullGame(float spawnEvery = 0) {
        if (spawnEvery > 0) {
            DiningManager* d = GameManager::DiningManager();
            d->minSpawnTime = d->maxSpawnTime = spawnEvery;
        }
        world.Step();  // the pools (customers, cash bundles) are made on the first frame
        staff = std::make_unique<StaffStandIn>(world);
    }
    void Frame() {
        staff->Tick();
        world.Step();
    }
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

// Argument 0: customers come at the content's pace, one every 2.5 to 5 s (about 8 in at once).
// Argument 1: rush hour, one every 0.25 s whenever the queue has room, so that as many of the 30
// as the 12 seats and the queue of 7 hold are in at once (about 20).
void BM_GameFrame(benchmark::State& state) {
    SetLogLevel("error");
    FullGame g(state.range(0) == 1 ? 0.25f : 0.0f);
    const auto warmFrames = static_cast<int>(kWarmUpSeconds * g.world.Options().framesPerSecond);
    for (int i = 0; i < warmFrames; ++i) g.Frame();

    std::vector<double> frameUs;
    frameUs.reserve(static_cast<std::size_t>(kMeasuredFrames));
    double customers = 0, bundles = 0, orders = 0;  // summed per frame, then averaged
    int saves = 0;
    std::vector<double> saveUs;
    saveUs.reserve(static_cast<std::size_t>(kMeasuredFrames));
    SaveSet& saveSet = g.world.GetSaves();
    const long long kitchenBefore = g.staff->servedFromKitchen, trayBefore = g.staff->servedFromTray;
    orc::bench::SetAllocTracing(true);
    const std::uint64_t allocsBefore = orc::bench::AllocCount();
    for (auto _ : state) {
        g.staff->Tick();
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
    state.counters["served_kitchen_per_min"] = perMinute(g.staff->servedFromKitchen - kitchenBefore);
    state.counters["served_tray_per_min"] = perMinute(g.staff->servedFromTray - trayBefore);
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
    ->ArgName("rush")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(kMeasuredFrames)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_Startup(benchmark::State& state) {
    SetLogLevel("error");
    BoughtDataFolder data;
    std::vector<double> ms;
    for (auto _ : state) {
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
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
