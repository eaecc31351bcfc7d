#pragma once
// The smallest world the player needs, built in code: the floor plane, a main camera with the
// rig, the on-screen stick, and the player with its capsule, a wall sensor in front, an animator,
// a stack anchor with the "max" label, three skins and the camera pivot. Item templates are
// registered by kind name with the yOffset a test gives.
//
//   PlayerWorld pw;
//   pw.Wall({0, 1.5f, 5}, {10, 3, 0.2f});
//   pw.Start();
//   pw.Hold(0, 1);
//   pw.w.RunFor(1.0);
#include <string>

#include "core/item.hpp"
#include "platform/character_controller.hpp"
#include "platform/engine.hpp"
#include "platform/joystick.hpp"
#include "platform/physics.hpp"
#include "player/camera_follow.hpp"
#include "player/player_controller.hpp"
#include "player/set_ik.hpp"
#include "player/stacking.hpp"
#include "player/wall_detector.hpp"

namespace orc::test {

struct PlayerWorld {
    World w;
    GameObject* player = nullptr;
    PlayerController* pc = nullptr;
    Stacking* stacking = nullptr;
    CharacterController* cc = nullptr;
    WallDetector* wallDetector = nullptr;
    Animator* anim = nullptr;
    Joystick* stick = nullptr;
    GameObject* anchor = nullptr;
    GameObject* maxTxt = nullptr;
    GameObject* capVfx = nullptr;
    GameObject* pivot = nullptr;
    GameObject* camObj = nullptr;
    Camera* cam = nullptr;
    CameraFollow* follow = nullptr;

    static constexpr float kRadius = 0.35f;
    // The wall sensor reaches 0.1 m beyond the capsule, straight ahead.
    static constexpr float kSensorAhead = 0.3f;
    static constexpr float kSensorRadius = 0.15f;

    PlayerWorld() {
        camObj = w.CreateObject("Main Camera");
        camObj->SetPosition({-9, 14, -9});
        cam = camObj->AddComponent<Camera>();
        w.mainCamera = cam;
        follow = camObj->AddComponent<CameraFollow>();
        follow->offset = {-9, 14, -9};
        follow->smoothSpeed = 6;

        stick = w.CreateObject("Canvas")->AddComponent<Joystick>();

        player = w.CreateObject("Player");
        pc = player->AddComponent<PlayerController>();
        stacking = player->AddComponent<Stacking>();
        cc = player->AddComponent<CharacterController>();
        cc->radius = kRadius;
        cc->height = 2;
        cc->center = {0, 1, 0};
        GameObject* sensor = w.CreateObject("WallSensor", player);
        sensor->SetLocalPosition({0, 1, kSensorAhead});
        sensor->AddComponent<Collider>()->SetSphere({}, kSensorRadius);
        wallDetector = sensor->AddComponent<WallDetector>();
        GameObject* model = w.CreateObject("Model", player);
        anim = model->AddComponent<Animator>();
        model->AddComponent<SetIk>();
        for (int i = 0; i < 3; ++i) pc->skins.push_back(w.CreateObject("Skin" + std::to_string(i), model));
        anchor = w.CreateObject("Holder", player);
        anchor->SetLocalPosition({0, 1.2f, -0.4f});
        pc->pickedParent = anchor;
        maxTxt = w.CreateObject("MaxTxt", anchor);
        maxTxt->SetLocalPosition({0.1f, 0, 0.2f});
        maxTxt->SetActive(false);
        pc->maxTxt = maxTxt;
        capVfx = w.CreateObject("CapVfx", player);
        capVfx->SetActive(false);
        pc->capVfx = capVfx;
        pivot = w.CreateObject("CamPivot", player);
        pivot->SetLocalPosition({0, 0, 3.2f});
        follow->target = pivot;

        ItemTemplate("Apple", ItemName::Apple, 0.4f);
        ItemTemplate("Grape", ItemName::Grape, 0.35f);
        ItemTemplate("AppleGlass", ItemName::AppleGlass, 0.55f);
    }

    void ItemTemplate(const std::string& name, ItemName kind, float yOffset) {
        w.RegisterTemplate(name, [name, kind, yOffset](World& world, GameObject* parent) {
            GameObject* o = world.CreateObject(name, parent);
            Item* item = o->AddComponent<Item>();
            item->itemName = kind;
            item->yOffset = yOffset;
            return o;
        });
    }

    Collider* Wall(Vec3 pos, Vec3 size, float heading = 0, const std::string& tag = "Wall") {
        GameObject* o = w.CreateObject("Wall");
        o->tag = tag;
        o->SetPosition(pos);
        o->SetEulerAngles({0, heading, 0});
        auto* c = o->AddComponent<Collider>();
        c->SetBox({}, size);
        return c;
    }

    // Creation steps, then one frame so that every first-frame step has run.
    void Start() {
        w.AwakePending();
        w.Step();
    }
    void Hold(float x, float y) { stick->SetAxes(x, y); }
    void Release() { stick->SetAxes(0, 0); }
    float Heading() const { return player->EulerAngles().y; }
    Vec3 Pos() const { return player->Position(); }
    Item* Carried(int i) const { return pc->PickedItems[static_cast<std::size_t>(i)]; }
};

}  // namespace orc::test
