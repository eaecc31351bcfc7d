#pragma once
// Timed calls by name: one-shot and repeating calls on game time, and waits on real time. Due
// calls run in due-time order, then in scheduling order. A repeating call is due at
// first + k * interval exactly, whatever the frame times were. Slots are reused, so scheduling
// in a steady state allocates nothing.
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/small_fn.hpp"

namespace orc {

class Behaviour;

class Timers {
public:
    // Room for this many pending calls at once is made up front (the full game keeps a couple of
    // hundred), so a game's usual load never grows the storage while it plays.
    static constexpr std::uint32_t kPreparedCalls = 512;
    Timers();
    void Schedule(Behaviour* owner, std::string_view name, double now, double delay, double interval, Action fn,
                  bool realTime);
    void Cancel(Behaviour* owner, std::string_view name);  // all calls of the name
    void CancelAll(Behaviour* owner);                       // every call of the owner
    // Runs every game-time call due at `gameNow` and every real-time wait due at `realNow`.
    void RunDue(double gameNow, double realNow);
    int PendingCount() const { return live_; }

private:
    struct Call {
        Behaviour* owner = nullptr;
        std::string_view name;
        double start = 0;     // first due time
        double interval = 0;  // > 0 for repeating calls
        std::int64_t repeats = 0;
        std::uint64_t seq = 0;
        Action fn;
        bool realTime = false;
        bool alive = false;
        double Due() const { return start + static_cast<double>(repeats) * interval; }
    };
    struct HeapEntry {
        double due;
        std::uint64_t seq;
        std::uint32_t slot;
    };
    static bool Later(const HeapEntry& a, const HeapEntry& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
    void RunHeap(std::vector<HeapEntry>& heap, double now);
    void Kill(std::uint32_t slot);

    std::deque<Call> calls_;  // stable addresses: a running call may schedule more
    // Slots ever handed out: the ones from used_ on are prepared storage, never used yet.
    std::uint32_t used_ = 0;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<HeapEntry> gameHeap_, realHeap_;
    std::uint64_t nextSeq_ = 0;
    int live_ = 0;
};

}  // namespace orc
