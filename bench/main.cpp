// Benchmark entry point. The global operator new is replaced so that benchmarks can report how
// many heap allocations a steady frame makes (and, when asked, where they come from).
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "alloc_counter.hpp"

namespace {
std::atomic<std::uint64_t> allocations{0};

// Allocation stacks, kept in fixed storage: recording one must not allocate.
struct Trace {
    void* frames[24];
    int depth = 0;
    std::uint64_t count = 0;
};
constexpr int kMaxTraces = 256;
Trace traces[kMaxTraces];
int traceCount = 0;
std::uint64_t tracesDropped = 0;
std::atomic<bool> tracing{false};
thread_local bool inTrace = false;

bool TraceWanted() {
    static const bool wanted = [] {
        const char* v = std::getenv("ORCHARDINE_ALLOC_TRACE");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return wanted;
}

void RecordTrace() {
    if (inTrace) return;
    inTrace = true;
    Trace t;
    t.depth = ::backtrace(t.frames, 24);
    bool found = false;
    for (int i = 0; i < traceCount && !found; ++i) {
        Trace& k = traces[i];
        const std::size_t bytes = sizeof(void*) * static_cast<std::size_t>(t.depth);
        if (k.depth == t.depth && std::memcmp(k.frames, t.frames, bytes) == 0) {
            ++k.count;
            found = true;
        }
    }
    if (!found) {
        if (traceCount < kMaxTraces) {
            t.count = 1;
            traces[traceCount++] = t;
        } else {
            ++tracesDropped;
        }
    }
    inTrace = false;
}

void Count() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (tracing.load(std::memory_order_relaxed)) RecordTrace();
}
}  // namespace

std::uint64_t orc::bench::AllocCount() { return allocations.load(std::memory_order_relaxed); }

void orc::bench::SetAllocTracing(bool on) {
    if (!TraceWanted()) return;
    if (on) {
        void* warm[4];
        ::backtrace(warm, 4);  // the first call loads the unwinder, which allocates
    }
    tracing.store(on, std::memory_order_relaxed);
}

void orc::bench::PrintAllocTraces(const char* title) {
    if (!TraceWanted()) return;
    const bool was = tracing.exchange(false);
    std::sort(traces, traces + traceCount, [](const Trace& a, const Trace& b) { return a.count > b.count; });
    std::fprintf(stderr, "=== allocation stacks: %s (%d distinct, %llu not kept)\n", title, traceCount,
                 static_cast<unsigned long long>(tracesDropped));
    for (int i = 0; i < traceCount; ++i) {
        std::fprintf(stderr, "--- %llu allocations\n", static_cast<unsigned long long>(traces[i].count));
        std::fflush(stderr);
        ::backtrace_symbols_fd(traces[i].frames, traces[i].depth, STDERR_FILENO);
    }
    traceCount = 0;
    tracesDropped = 0;
    tracing.store(was);
}

void* operator new(std::size_t n) {
    Count();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    Count();
    std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
