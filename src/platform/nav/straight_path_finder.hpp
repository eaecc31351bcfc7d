#pragma once
// A path finder for tests of walking agents: every answer is the straight line from the start to
// the target, Complete, delivered on the next frame like the real one.
#include "platform/path_finder.hpp"

namespace orc {

class StraightPathFinder : public PathFinder {
public:
    explicit StraightPathFinder(PathFinderOptions options = {}) : PathFinder(options) {}

protected:
    PathAnswer FindPath(Vec3 from, Vec3 to, std::span<Vec3> out) override;
};

}  // namespace orc
