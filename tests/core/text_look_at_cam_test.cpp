/*
 * Checks that a label with TextLookAtCam takes on the camera's forward direction, first with the
 * camera at rest and then while a behaviour turns it during Update.
 */
#include "core/text_look_at_cam.hpp"

#include <gtest/gtest.h>

#include "platform/engine.hpp"
#include "support/core_scene.hpp"
#include "support/test_world.hpp"

using namespace orc;
using orc::test::TestWorld;

TEST(TextLookAtCam, FacesTheWayTheCameraLooksAfterTheCameraMoved) {
    TestWorld tw;
    tw.Scene("scene/core.json", test::kCoreScene);
    // The label starts turned by 130 degrees, so it has to be rotated to pass.
    tw.Scene("scene/label.json", R"({"objects": [
        {"name": "Price", "position": [3, 1, 2], "rotation": [0, 130, 0], "components": [{"type": "TextLookAtCam"}]}]})");
    World& w = tw.Build();
    GameObject* cam = w.Find("Main Camera");
    GameObject* label = w.Find("Price");
    auto expectFacing = [&](Vec3 want) {
        Vec3 f = label->Forward();
        EXPECT_NEAR(f.x, want.x, 1e-5f);
        EXPECT_NEAR(f.y, want.y, 1e-5f);
        EXPECT_NEAR(f.z, want.z, 1e-5f);
    };
    w.Step();
    expectFacing(cam->Forward());
    // A camera turned during the frame's movement is followed in the same frame.
    struct Turner : Behaviour {
        void Update() override { gameObject->SetEulerAngles({30, 60, 0}); }
    };
    cam->AddComponent<Turner>();
    // Wakes the component just added, so that it takes part in the next steps.
    w.AwakePending();
    w.Step();
    w.Step();
    expectFacing(cam->Forward());
    // Without this, the facing check would also pass if neither camera nor label had moved.
    EXPECT_GT(cam->Forward().x, 0.3f);  // the turn happened
}
