#pragma once
// An agent's handle on the world's path-finding service. It keeps at most one request in flight:
// a new StartPath drops the one still pending, whose answer then never comes, and so does
// disabling or destroying the agent. That is what a walker needs: it keeps following the path it
// has while the next is computed, and adopts the new one when it arrives.
//
// The seeker copies each path found into a buffer of its own, so the way-points handed to the
// callback (and Waypoints()) stay valid until this seeker's next path arrives. A Failed answer
// leaves the previous path in place.
//
//   seeker->StartPath(gameObject->Position(), target, [this](const PathResult& p) { OnPathCalculate(p); });
#include <span>
#include <vector>

#include "platform/behaviour.hpp"
#include "platform/path_finder.hpp"

namespace orc {

class Seeker : public Behaviour {
public:
    Seeker();
    using Callback = PathFinder::Callback;

    // Asks for a path from `from` to `to`; `onDone` runs on a later frame with the answer.
    void StartPath(Vec3 from, Vec3 to, Callback onDone);
    // Drops the pending request, if any; its callback never runs.
    void CancelPath();
    bool IsDone() const { return !request_.Valid(); }

    // The last path found (empty before the first).
    std::span<const Vec3> Waypoints() const { return path_; }

    // Room for the longest path the world's finder gives, made when the agent is built (or, in a
    // scene whose navigation mesh comes later, before the first frame), not at its first path.
    void Awake() override { MakeRoomForPaths(); }
    void Start() override { MakeRoomForPaths(); }
    void OnDisable() override { CancelPath(); }
    void OnDestroy() override { CancelPath(); }

private:
    void OnAnswer(const PathResult& r);
    void MakeRoomForPaths();

    PathFinder* finder_ = nullptr;  // the one holding request_
    PathRequestId request_;
    Callback onDone_;
    std::vector<Vec3> path_;  // capacity: the finder's way-point capacity
};

}  // namespace orc
