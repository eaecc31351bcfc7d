#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/item.hpp"
#include "platform/character_controller.hpp"
#include "platform/engine.hpp"
#include "platform/joystick.hpp"
#include "player/camera_follow.hpp"
#include "player/player_controller.hpp"
#include "player/wall_detector.hpp"
#include "support/test_world.hpp"

using namespace orc;
using orc::test::TestWorld;

// The shipped map, played with the stick: the player runs into walls at all angles, slides along
// them, never passes through one, and its stack sways and settles.
TEST(DefaultMap, PlayerWalksTheMapSlidingAlongWallsAndNeverThroughThem) {
    TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    w.Step();
    PlayerController* pc = PlayerController::inst;
    ASSERT_NE(pc, nullptr);
    ASSERT_NE(pc->joystick, nullptr);
    ASSERT_NE(pc->wallDetector, nullptr);
    std::vector<Collider*> walls;
    for (GameObject* o : w.Find("Map/Walls")->Children()) {
        ASSERT_EQ(o->tag, "Wall");
        walls.push_back(o->GetComponent<Collider>());
    }
    ASSERT_GE(walls.size(), 8u);
    auto* follow = w.mainCamera->gameObject->GetComponent<CameraFollow>();
    ASSERT_NE(follow, nullptr);

    // Until the farm manager's catalogue comes, items are made from templates named by kind.
    w.RegisterTemplate("Apple", [](World& world, GameObject* parent) {
        GameObject* o = world.CreateObject("Apple", parent);
        o->AddComponent<Item>()->itemName = ItemName::Apple;
        return o;
    });
    for (int i = 0; i < 3; ++i) pc->PickItem(ItemName::Apple);
    ASSERT_EQ(pc->StockCount, 3);

    struct Leg {
        float x, y;  // the stick
        double seconds;
    };
    // Screen directions: the camera looks along the diagonal the stick's offset of -45 degrees
    // names, so "up" runs toward -x +z.
    const Leg route[] = {{0, 1, 4}, {1, 0, 4}, {0.3f, -1, 5}, {-1, -0.2f, 8}, {-0.5f, 1, 6}, {1, 0.6f, 7}, {0, -1, 4}};
    int slidingFrames = 0;
    double travelled = 0;
    for (const Leg& leg : route) {
        pc->joystick->SetAxes(leg.x, leg.y);
        for (int f = 0; f < static_cast<int>(leg.seconds * 60); ++f) {
            Vec3 before = pc->gameObject->Position();
            w.Step();
            Vec3 after = pc->gameObject->Position();
            travelled += Vec3::Distance(before, after);
            if (pc->wallDetector->WallHitting() && Vec3::Distance(before, after) > 0.05f) ++slidingFrames;
            Capsule cap = pc->controller->WorldCapsule();
            for (Collider* wall : walls) {
                ASSERT_GT(Separate(cap, wall->Shape()).distance, -1e-3f) << wall->gameObject->name;
            }
            ASSERT_LT(std::fabs(after.x), 20.0f);
            ASSERT_LT(std::fabs(after.z), 15.0f);
            ASSERT_NEAR(after.y, 0.0f, 0.05f);
        }
    }
    EXPECT_GT(slidingFrames, 60);  // a second or more running along walls
    EXPECT_GT(travelled, 100.0);
    // The camera kept up with the player's pivot.
    EXPECT_LT(Vec3::Distance(w.mainCamera->gameObject->Position(), follow->target->Position() + follow->offset), 1.5f);

    // The column leaned while running; standing still it settles upright within 1.5 s.
    GameObject* top = pc->PickedItems.back()->gameObject;
    pc->joystick->SetAxes(0.8f, 0.6f);
    w.RunFor(0.5);
    pc->joystick->SetAxes(0, 0);
    w.Step();
    EXPECT_GT(std::fabs(top->LocalPosition().z), 0.005f);
    w.RunFor(1.6);
    EXPECT_NEAR(top->LocalPosition().x, 0, 1e-4f);
    EXPECT_NEAR(top->LocalPosition().z, 0, 1e-4f);
    EXPECT_NEAR(Quat::Angle(top->LocalRotation(), Quat::Identity()), 0, 0.01f);
}
