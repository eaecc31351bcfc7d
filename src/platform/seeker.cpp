#include "platform/seeker.hpp"

#include <utility>

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"

namespace orc {

void Seeker::StartPath(Vec3 from, Vec3 to, Callback onDone) {
    CancelPath();
    PathFinder* finder = world->GetPathFinder();
    if (!finder) {
        LogError("Seeker on '{}': the world has no path finder; add a NavMeshSurface to the scene",
                 gameObject->name);
        return;
    }
    MakeRoomForPaths();  // an agent that came before the finder and walks before a frame
    finder_ = finder;
    onDone_ = std::move(onDone);
    request_ = finder->RequestPath(from, to, [this](const PathResult& r) { OnAnswer(r); });
}

// Room for a path of the finder's usual capacity as it is built; a larger finder adds to it.
Seeker::Seeker() { path_.reserve(static_cast<std::size_t>(PathFinderOptions{}.maxWaypoints)); }

void Seeker::MakeRoomForPaths() {
    const PathFinder* finder = world->GetPathFinder();
    if (!finder) return;
    const auto capacity = static_cast<std::size_t>(finder->MaxWaypoints());
    if (path_.capacity() < capacity) path_.reserve(capacity);
}

void Seeker::CancelPath() {
    // A finder the world no longer holds is gone, and its requests with it.
    if (request_.Valid() && finder_ && world && world->GetPathFinder() == finder_) finder_->Cancel(request_);
    request_ = {};
    onDone_.Reset();
}

void Seeker::OnAnswer(const PathResult& r) {
    request_ = {};
    if (gameObject->Destroyed()) {  // queued for the end of this frame: nothing left to walk
        onDone_.Reset();
        return;
    }
    Callback onDone = std::move(onDone_);  // the callback may start the next path
    PathResult mine = r;
    if (!r.Error()) {
        path_.assign(r.waypoints.begin(), r.waypoints.end());
        mine.waypoints = path_;
    }
    if (onDone) onDone(mine);
}

}  // namespace orc
