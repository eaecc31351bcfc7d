/*
 * Times one smoothing step of a 60 Hz frame, carrying value and velocity between iterations.
 */
#include <benchmark/benchmark.h>

#include "platform/math.hpp"

static void BM_SmoothDamp(benchmark::State& state) {
    float v = 0, x = 0;
    for (auto _ : state) {
        x = orc::Mathf::SmoothDamp(x, 10.0f, v, 0.1f, 1.0f / 60);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_SmoothDamp);
