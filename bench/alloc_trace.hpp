#pragma once
// Allocation stacks kept in fixed storage (recording one must not allocate), for the bench binary's
// replaced operator new and for the preloaded counter of a running game. Distinct stacks are kept
// with counts and printed as module offsets, which symbolize_alloc_traces.py turns into lines.
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orc::bench {

// Whether ORCHARDINE_ALLOC_TRACE is set to something other than "0".
inline bool AllocTraceWanted() {
    static const bool wanted = [] {
        const char* v = std::getenv("ORCHARDINE_ALLOC_TRACE");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return wanted;
}

class AllocTraces {
public:
    // Loads the unwinder, which allocates at its first use: call before recording.
    static void Warm() {
        void* warm[4];
        ::backtrace(warm, 4);
    }

    void Record() {
        if (inTrace_) return;
        inTrace_ = true;
        Trace t;
        t.depth = ::backtrace(t.frames, kDepth);
        const std::size_t bytes = sizeof(void*) * static_cast<std::size_t>(t.depth);
        Trace* found = nullptr;
        for (int i = 0; i < count_ && !found; ++i) {
            if (traces_[i].depth == t.depth && std::memcmp(traces_[i].frames, t.frames, bytes) == 0) found = &traces_[i];
        }
        if (found) {
            ++found->count;
        } else if (count_ < kMaxTraces) {
            t.count = 1;
            traces_[count_++] = t;
        } else {
            ++dropped_;
        }
        inTrace_ = false;
    }

    // Writes the kept stacks to standard error, most frequent first, and forgets them.
    void Print(const char* title) {
        std::sort(traces_, traces_ + count_, [](const Trace& a, const Trace& b) { return a.count > b.count; });
        std::fprintf(stderr, "=== allocation stacks: %s (%d distinct, %llu not kept)\n", title, count_,
                     static_cast<unsigned long long>(dropped_));
        for (int i = 0; i < count_; ++i) {
            std::fprintf(stderr, "--- %llu allocations\n", static_cast<unsigned long long>(traces_[i].count));
            std::fflush(stderr);
            ::backtrace_symbols_fd(traces_[i].frames, traces_[i].depth, STDERR_FILENO);
        }
        count_ = 0;
        dropped_ = 0;
    }

private:
    static constexpr int kDepth = 24;
    static constexpr int kMaxTraces = 2048;
    struct Trace {
        void* frames[kDepth];
        int depth = 0;
        std::uint64_t count = 0;
    };
    Trace traces_[kMaxTraces];
    int count_ = 0;
    std::uint64_t dropped_ = 0;
    static inline thread_local bool inTrace_ = false;
};

}  // namespace orc::bench
