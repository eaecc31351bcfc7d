#pragma once
// The path-finding service. A request from a start point to a target is answered on a later
// frame, never inside the request call: the world delivers every pending answer at the start of
// its next frame (World::Step), in request order. An answer says whether it reached the target,
// only came near it, or failed, and why; callers branch on the status, never on how many
// way-points came back.
//
// Nothing here allocates in steady state: requests live in a pool of slots sized at start-up
// and every answer is written into one way-point buffer of fixed capacity. The way-points of an
// answer are valid only while its callback runs; a caller that keeps a path copies it (Seeker
// does that for agents).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/math.hpp"
#include "platform/small_fn.hpp"

namespace orc {

enum class PathStatus : std::uint8_t {
    Complete,  // the last way-point is the target
    Partial,   // the last way-point is the nearest reachable point to the target
    Failed,    // no way-points; `error` says why
};

// Why an answer is not Complete, or what was adjusted on the way; several may hold.
enum PathDetail : std::uint8_t {
    kPathTargetOffMesh = 1,     // the target is not on walkable ground; the nearest point on it was used
    kPathTargetUnreachable = 2, // the target's ground is not connected to the start's
    kPathTooLong = 4,           // the search or the way-point buffer ran out; the way-points are a prefix
    kPathStartOffMesh = 8,      // the start was moved onto walkable ground (the answer may still be Complete)
};

struct PathResult {
    PathStatus status = PathStatus::Failed;
    std::uint8_t detail = 0;            // PathDetail bits
    std::span<const Vec3> waypoints;    // on the walkable ground: start first, target (or the nearest point to it) last
    std::string_view error;             // empty unless Failed
    bool Error() const { return status == PathStatus::Failed; }
};

// Identifies one request; a stale id (answered or cancelled) matches nothing.
struct PathRequestId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0: no request
    bool Valid() const { return generation != 0; }
    bool operator==(const PathRequestId&) const = default;
};

struct PathFinderOptions {
    int maxWaypoints = 64;  // capacity of every answer; a longer path comes back cut (kPathTooLong)
    int requestSlots = 64;  // pending requests held without allocating; more grow the pool once
};

// What an implementation computes for one request into the caller's buffer.
struct PathAnswer {
    PathStatus status = PathStatus::Failed;
    std::uint8_t detail = 0;
    int count = 0;  // way-points written
    std::string_view error;  // must stay valid until the next computation

    static PathAnswer Fail(std::string_view why) { return {PathStatus::Failed, 0, 0, why}; }
};

class PathFinder {
public:
    using Callback = SmallFn<void(const PathResult&)>;

    explicit PathFinder(PathFinderOptions options = {});
    virtual ~PathFinder() = default;
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    // Queues a request; `onDone` runs once, on a later frame, unless the request is cancelled.
    PathRequestId RequestPath(Vec3 from, Vec3 to, Callback onDone);
    // Drops a pending request: its callback never runs. False when it was not pending.
    bool Cancel(PathRequestId id);
    bool IsPending(PathRequestId id) const;
    int PendingCount() const { return pending_; }
    int MaxWaypoints() const { return static_cast<int>(waypoints_.size()); }

    // Answers every request made before this call, oldest first. Requests made by the callbacks
    // wait for the next call. The world calls this at the start of each frame.
    void DeliverAnswers();

protected:
    // Computes one path into `out` (capacity MaxWaypoints(), at least 2). Both points are finite.
    virtual PathAnswer FindPath(Vec3 from, Vec3 to, std::span<Vec3> out) = 0;

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    struct Slot {
        Vec3 from, to;
        Callback onDone;
        std::uint64_t seq = 0;  // request order
        std::uint32_t generation = 1;
        std::uint32_t prev = kNone, next = kNone;  // in the queue of pending requests
        bool pending = false;
    };
    std::uint32_t TakeSlot();
    void Unlink(std::uint32_t index);
    void Release(std::uint32_t index);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<Vec3> waypoints_;  // the answer being delivered
    std::uint32_t head_ = kNone, tail_ = kNone;
    std::uint64_t nextSeq_ = 0;
    int pending_ = 0;
    bool delivering_ = false;
    bool warnedGrowth_ = false;
};

}  // namespace orc
