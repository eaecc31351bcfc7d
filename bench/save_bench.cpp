// The save's cost on the game's thread: the end of a frame in which a save is due, with the three
// area records of a full start (every station bought, everyone hired) and the game's settings, in
// a data folder on the real disk. Each frame a payment changes the dining record and the wallet.
//
// urgent:1 is a purchase or a tutorial step: the frame end serializes and puts the save in place
// (writes and renames each changed file) before the frame ends, so that a kill right after it
// keeps the save; the flush to disk is the writer thread's, after the frame. urgent:0 is money
// moving in portions: the frame end serializes and hands the save to the writer thread, which
// places and flushes it while the game plays on (here the next save is due at once, so the writer
// merges what comes while it writes).
//
// The time is World::Step() alone; median_us and p99_us are its median and 99th percentile in
// microseconds, saves the saves made.
//
//   build/orchardine_bench --benchmark_filter=BM_SaveFrameEnd
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/data.hpp"
#include "platform/engine.hpp"
#include "content/content.hpp"
#include "scene/shipped_saves.hpp"
#include "support/temp_folder.hpp"

namespace {

using namespace orc;
using Clock = std::chrono::steady_clock;

// An area's record in the save set, written as the area managers write theirs.
template <class T>
struct BenchArea : SavedFile {
    BenchArea(std::string n, T& r) : name(std::move(n)), record(r) {}
    std::string name;
    T& record;
    bool WriteSave() override { return Data::SaveData(name, record); }
};

double NthOf(std::vector<double> v, double fraction) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(fraction * static_cast<double>(v.size() - 1))];
}

void BM_SaveFrameEnd(benchmark::State& state) {
    SetLogLevel("error");
    const bool urgent = state.range(0) != 0;
    test::TempFolder dir("save-bench");
    ShippedSaves saves = ShippedSaves::Read(Content::DefaultDir());
    saves.BuyEverything();
    saves.HireEveryone();
    std::vector<double> frameUs;
    std::uint64_t handOffs = 0;
    {
        World world({.seed = 1, .dataFolder = dir.Path().string()});
        BenchArea farm(saves.farm.datName, saves.farm.inventoryData);
        BenchArea kitchen(saves.kitchen.datName, saves.kitchen.kitchenData);
        BenchArea dining(saves.dining.datName, saves.dining.diningData);
        SaveSet& set = world.GetSaves();
        set.minInterval = 0;
        for (SavedFile* f : {static_cast<SavedFile*>(&farm), static_cast<SavedFile*>(&kitchen),
                             static_cast<SavedFile*>(&dining)})
            set.Add(f);
        Settings& settings = world.GetSettings();
        for (const char* key : {"TutIndex", "PlayerSpeedLvl", "PlayerCapLvl", "PlayerSkinNum", "IsNewUser"})
            settings.SetInt(key, 1);
        set.SaveNow();
        float wallet = 100;
        for (auto _ : state) {
            wallet += 1.25f;
            settings.SetFloat("Currency_1", wallet);
            saves.dining.diningData.supervisorSpeedLvl ^= 1;
            if (urgent) set.SaveAtFrameEnd();
            const int before = set.Saves();
            const auto t0 = Clock::now();
            world.Step();
            const auto t1 = Clock::now();
            handOffs += static_cast<std::uint64_t>(set.Saves() - before);
            const double s = std::chrono::duration<double>(t1 - t0).count();
            state.SetIterationTime(s);
            frameUs.push_back(s * 1e6);
        }
        set.WaitForDisk();
        state.counters["saves"] = static_cast<double>(handOffs);
        for (SavedFile* f : {static_cast<SavedFile*>(&farm), static_cast<SavedFile*>(&kitchen),
                             static_cast<SavedFile*>(&dining)})
            set.Remove(f);
    }
    state.counters["median_us"] = NthOf(frameUs, 0.5);
    state.counters["p99_us"] = NthOf(frameUs, 0.99);
}
BENCHMARK(BM_SaveFrameEnd)
    ->ArgName("urgent")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(2000)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
