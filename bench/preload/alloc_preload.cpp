// Counts the heap allocations of a running game, loaded ahead of it:
//   LD_PRELOAD=build/liborchardine_alloc_preload.so build/orchardine sim --seconds 3600 --data-dir DIR
// Every operator new is counted. The world tells the counter where each frame ends (the weak hook
// orchardine_frame_end), so at exit it writes to standard error how many allocations start-up made
// (up to the end of frame ORCHARDINE_ALLOC_STARTUP_FRAMES, default 2, as the start-up bench counts
// it), how many the frames after it made, the busiest of those frames, and how many came after the
// last frame (the summary, the final save). With ORCHARDINE_ALLOC_TRACE=1 the stacks of the
// allocations after start-up are printed too, for symbolize_alloc_traces.py; with
// ORCHARDINE_ALLOC_FRAMES=1 every frame after start-up that allocated is listed with its count, and
// ORCHARDINE_ALLOC_TRACE_UNTIL=N stops the stacks at the end of frame N (with the start-up count as
// the first frame, one frame or a stretch of play can be looked at alone).
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "alloc_trace.hpp"
#include "replaced_new.hpp"

namespace {

std::atomic<std::uint64_t> allocations{0};
std::atomic<bool> tracing{false};
orc::bench::AllocTraces traces;

struct Busiest {
    std::int64_t frame = 0;
    std::uint64_t count = 0;
};

struct Counter {
    std::int64_t startupFrames = 2;
    std::int64_t frames = 0;
    std::int64_t allocatingFrames = 0, lastAllocatingFrame = 0;
    std::int64_t traceUntil = -1;  // the last frame traced; -1: to the end
    bool listFrames = false;
    std::uint64_t atStartupEnd = 0, atLastFrameEnd = 0, atFrameEnd = 0;
    static constexpr int kBusiest = 8;
    Busiest busiest[kBusiest];

    Counter() {
        if (const char* v = std::getenv("ORCHARDINE_ALLOC_STARTUP_FRAMES")) startupFrames = std::atoll(v);
        if (const char* v = std::getenv("ORCHARDINE_ALLOC_FRAMES")) listFrames = v[0] == '1';
        if (const char* v = std::getenv("ORCHARDINE_ALLOC_TRACE_UNTIL")) traceUntil = std::atoll(v);
    }

    void FrameEnd(std::int64_t frame) {
        const std::uint64_t now = allocations.load(std::memory_order_relaxed);
        const std::uint64_t inFrame = now - atFrameEnd;
        atFrameEnd = atLastFrameEnd = now;
        frames = frame;
        if (frame == startupFrames) {
            atStartupEnd = now;
            if (orc::bench::AllocTraceWanted()) {
                orc::bench::AllocTraces::Warm();
                tracing.store(true, std::memory_order_relaxed);
            }
        }
        if (frame == traceUntil) tracing.store(false, std::memory_order_relaxed);
        if (frame <= startupFrames || inFrame == 0) return;
        ++allocatingFrames;
        lastAllocatingFrame = frame;
        if (listFrames)
            std::fprintf(stderr, "alloc counter: frame %lld: %llu allocations\n", static_cast<long long>(frame),
                         static_cast<unsigned long long>(inFrame));
        int slot = kBusiest;  // the least busy kept frame is replaced by a busier one
        for (int i = 0; i < kBusiest; ++i) {
            if (busiest[i].count < inFrame && (slot == kBusiest || busiest[i].count < busiest[slot].count)) slot = i;
        }
        if (slot < kBusiest) busiest[slot] = {frame, inFrame};
    }

    ~Counter() {
        tracing.store(false, std::memory_order_relaxed);
        const std::uint64_t total = allocations.load(std::memory_order_relaxed);
        if (frames <= startupFrames) {
            std::fprintf(stderr, "alloc counter: %lld frames, %llu allocations (start-up not over)\n",
                         static_cast<long long>(frames), static_cast<unsigned long long>(total));
            return;
        }
        const std::uint64_t after = atLastFrameEnd - atStartupEnd;
        const auto steady = static_cast<double>(frames - startupFrames);
        std::fprintf(stderr,
                     "alloc counter: %lld frames; %llu allocations in start-up (to the end of frame %lld), %llu in "
                     "the %lld frames after it (%.6f per frame), %llu after the last frame\n",
                     static_cast<long long>(frames), static_cast<unsigned long long>(atStartupEnd),
                     static_cast<long long>(startupFrames), static_cast<unsigned long long>(after),
                     static_cast<long long>(frames - startupFrames), static_cast<double>(after) / steady,
                     static_cast<unsigned long long>(total - atLastFrameEnd));
        if (allocatingFrames > 0)
            std::fprintf(stderr, "  %lld frames allocated, the last of them frame %lld; the busiest:\n",
                         static_cast<long long>(allocatingFrames), static_cast<long long>(lastAllocatingFrame));
        for (const Busiest& b : busiest) {
            if (b.count > 0)
                std::fprintf(stderr, "  frame %lld: %llu allocations\n", static_cast<long long>(b.frame),
                             static_cast<unsigned long long>(b.count));
        }
        if (orc::bench::AllocTraceWanted()) traces.Print("after start-up");
    }
};

Counter& TheCounter() {
    static Counter counter;
    return counter;
}

}  // namespace

void CountAllocation() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (tracing.load(std::memory_order_relaxed)) traces.Record();
}

extern "C" __attribute__((visibility("default"))) void orchardine_frame_end(std::int64_t frame) {
    TheCounter().FrameEnd(frame);
}
