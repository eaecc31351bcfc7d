// Benchmark entry point. The global operator new is replaced so that benchmarks can report how
// many heap allocations a steady frame makes (and, when asked, where they come from).
#include <benchmark/benchmark.h>

#include <atomic>

#include "alloc_counter.hpp"
#include "alloc_trace.hpp"
#include "replaced_new.hpp"

namespace {
std::atomic<std::uint64_t> allocations{0};
orc::bench::AllocTraces traces;
std::atomic<bool> tracing{false};
}  // namespace

void CountAllocation() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (tracing.load(std::memory_order_relaxed)) traces.Record();
}

std::uint64_t orc::bench::AllocCount() { return allocations.load(std::memory_order_relaxed); }

void orc::bench::SetAllocTracing(bool on) {
    if (!AllocTraceWanted()) return;
    if (on) AllocTraces::Warm();
    tracing.store(on, std::memory_order_relaxed);
}

void orc::bench::PrintAllocTraces(const char* title) {
    if (!AllocTraceWanted()) return;
    const bool was = tracing.exchange(false);
    traces.Print(title);
    tracing.store(was);
}

BENCHMARK_MAIN();
