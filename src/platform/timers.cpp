#include "platform/timers.hpp"

#include <algorithm>

#include "platform/behaviour.hpp"

namespace orc {
namespace {
// Frame times are sums of doubles; a call due "at 1.0" must not slip a frame for a rounding error.
constexpr double kDueEpsilon = 1e-9;
}

Timers::Timers() {
    calls_.resize(kPreparedCalls);
    freeSlots_.reserve(kPreparedCalls);
    gameHeap_.reserve(kPreparedCalls);
    realHeap_.reserve(kPreparedCalls);
}

void Timers::Schedule(Behaviour* owner, std::string_view name, double now, double delay, double interval, Action fn,
                      bool realTime) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = used_++;
        if (slot == calls_.size()) calls_.emplace_back();
        // The free list never holds more than every call: room for that, made as the calls grow.
        if (freeSlots_.capacity() < used_) freeSlots_.reserve(2 * std::size_t{used_});
    }
    Call& c = calls_[slot];
    c.owner = owner;
    c.name = name;
    c.start = now + std::max(0.0, delay);
    c.interval = interval;
    c.repeats = 0;
    c.seq = nextSeq_++;
    c.fn = std::move(fn);
    c.realTime = realTime;
    c.alive = true;
    ++live_;
    owner->AddPendingCall(name, +1);
    auto& heap = realTime ? realHeap_ : gameHeap_;
    heap.push_back({c.Due(), c.seq, slot});
    std::push_heap(heap.begin(), heap.end(), Later);
}

void Timers::Kill(std::uint32_t slot) {
    Call& c = calls_[slot];
    if (!c.alive) return;
    c.alive = false;
    c.fn.Reset();
    c.owner->AddPendingCall(c.name, -1);
    --live_;
}

void Timers::Cancel(Behaviour* owner, std::string_view name) {
    if (!owner->IsInvoking(name)) return;
    for (std::uint32_t i = 0; i < used_; ++i) {
        if (calls_[i].alive && calls_[i].owner == owner && calls_[i].name == name) Kill(i);
    }
}

void Timers::CancelAll(Behaviour* owner) {
    if (!owner->IsInvoking()) return;
    for (std::uint32_t i = 0; i < used_; ++i) {
        if (calls_[i].alive && calls_[i].owner == owner) Kill(i);
    }
}

void Timers::RunDue(double gameNow, double realNow) {
    RunHeap(gameHeap_, gameNow);
    RunHeap(realHeap_, realNow);
}

void Timers::RunHeap(std::vector<HeapEntry>& heap, double now) {
    while (!heap.empty() && heap.front().due <= now + kDueEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), Later);
        HeapEntry e = heap.back();
        heap.pop_back();
        Call& c = calls_[e.slot];
        // A cancelled call's slot is freed only here, when its heap entry leaves, so an entry
        // never points at a slot that was handed to another call.
        if (!c.alive || c.seq != e.seq) {
            if (!c.alive && c.seq == e.seq) freeSlots_.push_back(e.slot);
            continue;
        }
        if (c.interval > 0) {
            ++c.repeats;
            heap.push_back({c.Due(), c.seq, e.slot});
            std::push_heap(heap.begin(), heap.end(), Later);
            c.fn();  // may cancel itself; the heap entry is then dropped later
        } else {
            Action fn = std::move(c.fn);
            Kill(e.slot);
            freeSlots_.push_back(e.slot);
            fn();
        }
    }
}

}  // namespace orc
