#pragma once
// Heap allocations counted by the bench binary's replaced global operator new.
//
// For hunting the source of allocations: with ORCHARDINE_ALLOC_TRACE=1 in the environment, the
// call stack of every allocation made while tracing is on is kept (distinct stacks, with counts),
// and PrintAllocTraces writes them to standard error as module offsets, for addr2line:
//   ORCHARDINE_ALLOC_TRACE=1 build/orchardine_bench --benchmark_filter=BM_GameFrame 2> traces.txt
// Without the variable, tracing costs one relaxed load per allocation.
#include <cstdint>

namespace orc::bench {
std::uint64_t AllocCount();
// Turns tracing on or off (no effect unless ORCHARDINE_ALLOC_TRACE is set).
void SetAllocTracing(bool on);
// Writes the kept stacks, most frequent first, and forgets them.
void PrintAllocTraces(const char* title);
}  // namespace orc::bench
