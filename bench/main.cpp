// Benchmark entry point. The global operator new is replaced so that benchmarks can report how
// many heap allocations a steady frame makes (and, when asked, where they come from).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>

#include "alloc_counter.hpp"
#include "alloc_trace.hpp"
#include "replaced_new.hpp"

namespace {
// Each thread counts in a counter of its own that only it writes: a locked increment per
// allocation would cost the frames and loads measured more than some of their own work. Threads
// beyond the table share one, incremented atomically. The total adds them all.
constexpr int kThreadCounters = 1024;
std::atomic<std::uint64_t> perThread[kThreadCounters];
std::atomic<std::uint64_t> shared{0};
std::atomic<int> countersTaken{0};
thread_local int counter = 0;  // this thread's: index + 1, -1 for the shared one, 0 before its first
orc::bench::AllocTraces traces;
std::atomic<bool> tracing{false};
}  // namespace

void CountAllocation() {
    if (counter == 0) {
        const int taken = countersTaken.fetch_add(1, std::memory_order_relaxed);
        counter = taken < kThreadCounters ? taken + 1 : -1;
    }
    if (counter > 0) {
        std::atomic<std::uint64_t>& mine = perThread[counter - 1];
        mine.store(mine.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    } else {
        shared.fetch_add(1, std::memory_order_relaxed);
    }
    if (tracing.load(std::memory_order_relaxed)) traces.Record();
}

std::uint64_t orc::bench::AllocCount() {
    std::uint64_t total = shared.load(std::memory_order_relaxed);
    const int taken = std::min(countersTaken.load(std::memory_order_relaxed), kThreadCounters);
    for (int i = 0; i < taken; ++i) total += perThread[i].load(std::memory_order_relaxed);
    return total;
}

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
