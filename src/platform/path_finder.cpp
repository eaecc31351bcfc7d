/*
 * Queues path requests in a pool of reusable slots and answers them oldest first through the
 * FindPath of a derived class. Pending slots form a doubly linked list threaded through slots_ by
 * index, so cancelling one in the middle needs no search; idle slots wait on the free_ stack.
 * Leaving the queue takes Unlink and then Release, which also raises the slot's generation so that
 * old ids stop matching. All answers share waypoints_, so each one may be overwritten by the next.
 */
#include "platform/path_finder.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/log.hpp"

namespace orc {
namespace {
bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

PathFinder::PathFinder(PathFinderOptions options) {
    waypoints_.resize(static_cast<std::size_t>(std::max(2, options.maxWaypoints)));
    const auto slots = static_cast<std::size_t>(std::max(1, options.requestSlots));
    slots_.reserve(slots);
    free_.reserve(slots);
    slots_.resize(slots);
    // Lowest index on top, so the first requests use the first slots.
    for (std::size_t i = slots; i-- > 0;) free_.push_back(static_cast<std::uint32_t>(i));
}

std::uint32_t PathFinder::TakeSlot() {
    if (free_.empty()) {
        // Only a burst beyond the start-up estimate gets here; the pool keeps its new size.
        if (!warnedGrowth_) {
            warnedGrowth_ = true;
            LogWarning("more than {} path requests pending at once; the request pool grows", slots_.size());
        }
        slots_.emplace_back();
        return static_cast<std::uint32_t>(slots_.size() - 1);
    }
    std::uint32_t index = free_.back();
    free_.pop_back();
    return index;
}

PathRequestId PathFinder::RequestPath(Vec3 from, Vec3 to, Callback onDone) {
    std::uint32_t index = TakeSlot();
    // Bound only after TakeSlot, whose growth may move every slot and leave an earlier reference
    // dangling.
    Slot& s = slots_[index];
    s.from = from;
    s.to = to;
    s.onDone = std::move(onDone);
    s.seq = nextSeq_++;
    s.pending = true;
    s.prev = tail_;
    s.next = kNone;
    if (tail_ != kNone) slots_[tail_].next = index;
    else head_ = index;
    tail_ = index;
    ++pending_;
    return {index, s.generation};
}

bool PathFinder::IsPending(PathRequestId id) const {
    if (!id.Valid() || id.slot >= slots_.size()) return false;
    const Slot& s = slots_[id.slot];
    // The slot may already serve a newer request: an id of generation 1 fails here once the slot
    // has been released and stands at 2.
    return s.pending && s.generation == id.generation;
}

bool PathFinder::Cancel(PathRequestId id) {
    if (!IsPending(id)) return false;
    Unlink(id.slot);
    Release(id.slot);
    return true;
}

void PathFinder::Unlink(std::uint32_t index) {
    Slot& s = slots_[index];
    if (s.prev != kNone) slots_[s.prev].next = s.next;
    else head_ = s.next;
    if (s.next != kNone) slots_[s.next].prev = s.prev;
    else tail_ = s.prev;
    s.prev = s.next = kNone;
}

void PathFinder::Release(std::uint32_t index) {
    Slot& s = slots_[index];
    s.pending = false;
    s.onDone.Reset();
    // Skipping 0 keeps "generation 0" meaning "no request" after a wrap.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(index);
    --pending_;
}

void PathFinder::DeliverAnswers() {
    if (delivering_) return;  // a callback that asks for delivery waits for the next frame like everyone
    delivering_ = true;
    // Callbacks may queue more while the loop runs. With nextSeq_ at 5, requests up to 4 are
    // answered now; one made by a callback gets 5, which ends the loop.
    const std::uint64_t limit = nextSeq_;
    while (head_ != kNone && slots_[head_].seq < limit) {
        const std::uint32_t index = head_;
        Unlink(index);
        // Copied out, since Release clears the callback and a new request may overwrite the slot
        // or move slots_.
        const Vec3 from = slots_[index].from;
        const Vec3 to = slots_[index].to;
        Callback onDone = std::move(slots_[index].onDone);
        // Freed before the callback runs, so that the callback may request again (and reuse it).
        Release(index);

        std::span<Vec3> out(waypoints_);
        PathAnswer a = IsFinite(from) && IsFinite(to) ? FindPath(from, to, out)
                                                       : PathAnswer::Fail("a point of the request is not a number");
        PathResult r;
        r.status = a.status;
        r.detail = a.detail;
        r.error = a.error;
        // A success without way-points becomes a failure, so a callback that sees Complete or
        // Partial has at least one.
        if (a.status != PathStatus::Failed && a.count < 1) {
            r.status = PathStatus::Failed;
            r.error = "the path search returned no way-points";
        } else if (a.status != PathStatus::Failed) {
            r.waypoints = out.first(static_cast<std::size_t>(std::clamp(a.count, 0, MaxWaypoints())));
        } else if (r.error.empty()) {
            r.error = "the path search failed";
        }
        if (onDone) onDone(r);
    }
    delivering_ = false;
}

}  // namespace orc
