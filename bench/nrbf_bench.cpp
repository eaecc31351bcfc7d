// Save and load of each area's record in memory (no disk), with the records of a played game
// (tests/interop/cases/played-*.json). bench/nrbf_compare runs these beside mono's formatter.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "alloc_counter.hpp"
#include "core/data.hpp"
#include "platform/nrbf/json.hpp"
#include <build_paths.hpp>  // generated: where this checkout lives

namespace {

using namespace orc;

// The area names both the file and the benchmark, and T must be the record type that file holds:
// "dining" reads played-dining.json as DiningData.
template <class T>
T Played(const char* area) {
    std::ifstream in(std::string(ORCHARDINE_SOURCE_DIR) + "/tests/interop/cases/played-" + area + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return nrbf::FromJson<T>(nrbf::Json::parse(text.str()));
}

// Call it right after the timed loop. kAvgIterations divides the difference by the iterations, so
// 500 allocations over 100 passes show as 5; file_bytes is shown undivided.
void Report(benchmark::State& state, std::uint64_t allocationsBefore, std::size_t bytes) {
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(bench::AllocCount() - allocationsBefore),
                                                     benchmark::Counter::kAvgIterations);
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

template <class T>
void NrbfSave(benchmark::State& state, const char* area) {
    const T record = Played<T>(area);
    std::size_t size = Data::ToBytes(record).size();  // the first save grows the buffers
    // Read after the first save, so that the growth of the buffers stays out of allocs/op.
    std::uint64_t before = bench::AllocCount();
    for (auto _ : state) {
        auto bytes = Data::ToBytes(record);
        benchmark::DoNotOptimize(bytes.data());
    }
    Report(state, before, size);
}

template <class T>
void NrbfLoad(benchmark::State& state, const char* area) {
    auto written = Data::ToBytes(Played<T>(area));
    // Filled before the count is read, so the copy is not counted and every pass loads the same
    // bytes.
    const std::vector<std::uint8_t> bytes(written.begin(), written.end());
    // A load that fails early would otherwise be timed as if it were a full one.
    if (Data::FromBytes<T>(bytes).status != LoadStatus::Loaded) {
        state.SkipWithError("the sample does not load");
        return;
    }
    std::uint64_t before = bench::AllocCount();
    for (auto _ : state) {
        // The result dies at the end of each pass, so freeing the record is timed too.
        LoadResult<T> r = Data::FromBytes<T>(bytes);
        benchmark::DoNotOptimize(r.record);
    }
    Report(state, before, bytes.size());
}

template <class T>
void Register(const char* area) {
    // The area pointer is read when the benchmark runs, after this function has returned, so pass
    // a string literal.
    benchmark::RegisterBenchmark((std::string("NrbfSave/") + area).c_str(), NrbfSave<T>, area);
    benchmark::RegisterBenchmark((std::string("NrbfLoad/") + area).c_str(), NrbfLoad<T>, area);
}

// The initializer registers the benchmarks during static initialization, before main runs them;
// the value itself only gives it a place to run.
const bool registered = [] {
    Register<InventoryData>("inventory");
    Register<KitchenData>("kitchen");
    Register<DiningData>("dining");
    return true;
}();

}  // namespace
