#include "core/walking_body.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.hpp"

using namespace orc;

namespace {

struct Walker : WalkingBody {
    using WalkingBody::StepToward;
};

}  // namespace

// On every frame of a walk that turns at each way-point (and back on itself) the heading turned
// toward is the level heading of the offset to the way-point, exactly; an offset with no level
// part keeps the heading it had.
TEST(WalkingBody, TurnsTowardTheLevelHeadingOfEachWayPointEveryFrame) {
    World w;
    GameObject* o = w.CreateObject("Walker");
    auto* walker = o->AddComponent<Walker>();
    w.AwakePending();
    const std::vector<Vec3> path = {{3, 0, 0}, {3, 0, 4}, {-2, 0, 1}, {3, 0, 0.5f}, {3, 2, 0.5f}};
    const float dt = 1.0f / 60;
    Vec3 dist;
    Quat targetRot;
    int frames = 0, turnsSeen = 0;
    Quat previous;
    for (std::size_t wp = 0; wp < path.size() && frames < 5000; ++frames) {
        const Vec3 offset = path[wp] - o->Position();
        const Quat keptTurn = targetRot;
        const bool reached = walker->StepToward(path[wp], nullptr, 4.0f, dt, dist, targetRot);
        ASSERT_TRUE(SameBits(dist, offset)) << "frame " << frames;
        if (offset.x * offset.x + offset.z * offset.z > 1e-12f) {
            const Quat expected = Quat::Euler(0.0f, Quat::LookRotation(offset).Heading(), 0.0f);
            ASSERT_TRUE(SameBits(targetRot, expected)) << "frame " << frames;
        } else {
            ASSERT_TRUE(SameBits(targetRot, keptTurn)) << "frame " << frames;
        }
        if (reached) ++wp;
        if (frames > 0 && !SameBits(targetRot, previous)) ++turnsSeen;
        previous = targetRot;
    }
    EXPECT_LT(frames, 5000) << "the walk ends";
    EXPECT_GE(turnsSeen, 3) << "the heading changed along the way";
}
