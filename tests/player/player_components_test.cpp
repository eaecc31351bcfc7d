/*
 * Builds a player from scene JSON and checks that the fields, object references and physics work
 * together once the world runs. The first test reads the values set by the scene right after
 * Build, takes one step so that the components can find each other, and then steers the player
 * through a trigger zone into a wall. The second feeds single bad components to the same loader
 * and expects a ContentError that tells both the rule broken and the scene file.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/fields.hpp"
#include "core/item.hpp"
#include "platform/character_controller.hpp"
#include "platform/engine.hpp"
#include "platform/joystick.hpp"
#include "player/camera_follow.hpp"
#include "player/player_controller.hpp"
#include "player/set_ik.hpp"
#include "player/stacking.hpp"
#include "player/wall_detector.hpp"
#include "support/test_world.hpp"

using namespace orc;
using orc::test::TestWorld;

namespace {

// Paths starting with "./" are looked up from the object that holds the component, the others from
// the scene's root. The camera names Player/CamPivot before Player is listed, so references have
// to be resolved after the objects exist. The tests below depend on the numbers here, such as the
// wall's place and thickness.
constexpr std::string_view kPlayerScene = R"({
  "objects": [
    {"name": "Main Camera", "position": [-9, 14, -9], "rotation": [45, 45, 0],
     "components": [{"type": "Camera"},
                    {"type": "CameraFollow", "target": "Player/CamPivot", "offset": [-9, 14, -9], "smoothSpeed": 5}]},
    {"name": "Canvas", "components": [{"type": "Joystick", "snapX": true, "deadZone": 0.1, "rangePixels": 150}]},
    {"name": "Walls", "children": [
      {"name": "North", "tag": "Wall", "position": [0, 1.5, 4], "components": [{"type": "Collider", "size": [40, 3, 0.3]}]},
      {"name": "Zone", "tag": "ItemSource", "position": [1.5, 0.5, 1.5],
       "components": [{"type": "Collider", "shape": "sphere", "radius": 1.5, "isTrigger": true}]}]},
    {"name": "Player",
     "components": [
       {"type": "PlayerController", "skins": ["./Model/Skin0", "./Model/Skin1"], "capVfx": "./CapVfx",
        "pickedParent": "./Holder", "maxTxt": "./Holder/MaxTxt", "groundSpeed": 6, "pickCapacity": 4},
       {"type": "Stacking"},
       {"type": "CharacterController", "radius": 0.35, "height": 2, "center": [0, 1, 0]}],
     "children": [
       {"name": "WallSensor", "position": [0, 1, 0.3],
        "components": [{"type": "Collider", "shape": "sphere", "radius": 0.15}, {"type": "WallDetector"}]},
       {"name": "Model", "components": [{"type": "Animator"}, {"type": "SetIk"}],
        "children": [{"name": "Skin0"}, {"name": "Skin1"}]},
       {"name": "Holder", "position": [0, 1.2, -0.4], "children": [{"name": "MaxTxt", "active": false}]},
       {"name": "CapVfx", "active": false},
       {"name": "CamPivot", "position": [0, 0, 3.2]}]}
  ],
  "templates": {
    "Apple": {"name": "Apple", "components": [{"type": "Item", "itemName": "Apple", "yOffset": 0.4}]}
  }
})";

}  // namespace

TEST(PlayerComponents, SceneBuildsAPlayerThatWalksIntoZonesAndStopsAtWalls) {
    TestWorld tw;
    tw.Scene("scene/player.json", kPlayerScene);
    World& w = tw.Build();
    // The instance pointer is already set when Build returns, before any frame has run.
    PlayerController* pc = PlayerController::inst;
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->groundSpeed, 6.0f);
    EXPECT_EQ(pc->pickCapacity, 4);
    EXPECT_EQ(pc->skins.size(), 2u);
    auto* follow = w.Find("Main Camera")->GetComponent<CameraFollow>();
    EXPECT_EQ(follow->target, w.Find("Player/CamPivot"));
    EXPECT_EQ(follow->smoothSpeed, 5.0f);
    auto* stick = w.Find("Canvas")->GetComponent<Joystick>();
    EXPECT_TRUE(stick->snapX);
    EXPECT_EQ(stick->deadZone, 0.1f);
    // The scene gives the controller no joystick, wall detector or animator. They are checked only
    // after this first frame, which lets the components look them up.
    w.Step();
    EXPECT_EQ(pc->joystick, stick);
    EXPECT_EQ(pc->wallDetector, w.Find("Player/WallSensor")->GetComponent<WallDetector>());
    EXPECT_EQ(pc->animator, w.Find("Player/Model")->GetComponent<Animator>());
    EXPECT_TRUE(pc->skins[0]->ActiveSelf());
    EXPECT_FALSE(pc->skins[1]->ActiveSelf());

    // Into the sphere zone, then up against the wall.
    struct ZoneCounter : Behaviour {
        int stays = 0;
        // CompareTag yields a bool, so a frame of contact adds 1 for the zone and 0 for a trigger
        // with another tag.
        void OnTriggerStay(Collider& c) override { stays += c.CompareTag("ItemSource"); }
    };
    auto* counter = pc->gameObject->AddComponent<ZoneCounter>();
    stick->SetAxes(0.7071f, 0);  // heading 45: along +x and +z
    w.RunFor(0.5);
    EXPECT_GT(counter->stays, 0);
    w.RunFor(2.0);
    EXPECT_TRUE(pc->wallDetector->WallHitting());
    // The wall's centre is at z = 4. Taking off half its thickness, 0.15, and the capsule's
    // radius, 0.35, leaves 3.5 as the furthest the player's centre may get.
    EXPECT_LT(pc->gameObject->Position().z, 4 - 0.15f - 0.35f + 1e-3f);

    // The item is made from the scene's "Apple" template, so this also shows that templates are
    // registered along with the objects.
    pc->PickItem(ItemName::Apple);
    EXPECT_EQ(pc->StockCount, 1);
}

TEST(PlayerComponents, BadPhysicsFieldsNameTheirPlace) {
    struct Case {
        const char* component;
        const char* expected;
    };
    // The limits differ by component: a Collider accepts a size or radius of 0 and rejects
    // negatives, while a controller's radius and a joystick's range must be greater than 0. One
    // negative extent out of three is enough to fail.
    const Case cases[] = {
        {R"({"type": "Collider", "shape": "cube"})", "\"box\" or \"sphere\""},
        {R"({"type": "Collider", "size": [1, -2, 1]})", "0 or more"},
        {R"({"type": "Collider", "shape": "sphere", "radius": -1})", "0 or more"},
        {R"({"type": "CharacterController", "radius": 0})", "above 0"},
        {R"({"type": "Joystick", "rangePixels": 0})", "above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        TestWorld tw;
        tw.Scene("scene/bad.json", std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}");
        try {
            tw.Build();
            // Without this line a scene that loads despite its bad field would pass unnoticed,
            // because the checks sit in the catch block.
            ADD_FAILURE() << "built";
        } catch (const ContentError& e) {
            // Only a fragment of the message is compared, so its wording may change as long as the
            // rule and, below, the file stay in it.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("scene/bad.json"), std::string::npos) << e.what();
        }
    }
}
