#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/math.hpp"

static void BM_SmoothDamp(benchmark::State& state) {
    float v = 0, x = 0;
    for (auto _ : state) {
        x = orc::Mathf::SmoothDamp(x, 10.0f, v, 0.1f, 1.0f / 60);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_SmoothDamp);

// The engine's own transcendental functions against the C library's, over arguments of the
// game's range (a turn and a bit either way). The game calls them a few hundred times a frame.
namespace {
template <float (*F)(float)>
void RunUnary(benchmark::State& state) {
    float x = -7.0f, sum = 0;
    for (auto _ : state) {
        sum += F(x);
        x += 0.001f;
        if (x > 7.0f) x = -7.0f;
    }
    benchmark::DoNotOptimize(sum);
}
float LibrarySin(float x) { return std::sin(x); }
float LibraryAtan2(float x) { return std::atan2(x, 0.5f); }
float EngineAtan2(float x) { return orc::Mathf::Atan2(x, 0.5f); }
float LibraryAcos(float x) { return std::acos(x * 0.14f); }
float EngineAcos(float x) { return orc::Mathf::Acos(x * 0.14f); }
}  // namespace
BENCHMARK(RunUnary<orc::Mathf::Sin>)->Name("BM_Sin/engine");
BENCHMARK(RunUnary<LibrarySin>)->Name("BM_Sin/library");
BENCHMARK(RunUnary<EngineAtan2>)->Name("BM_Atan2/engine");
BENCHMARK(RunUnary<LibraryAtan2>)->Name("BM_Atan2/library");
BENCHMARK(RunUnary<EngineAcos>)->Name("BM_Acos/engine");
BENCHMARK(RunUnary<LibraryAcos>)->Name("BM_Acos/library");
