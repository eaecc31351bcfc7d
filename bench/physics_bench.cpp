// The player running through a map of 60 trigger zones and 40 wall boxes: the cost of one fixed
// step of the physics layer, the cost of one whole frame, and heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "alloc_counter.hpp"
#include "core/item.hpp"
#include "platform/character_controller.hpp"
#include "platform/engine.hpp"
#include "platform/joystick.hpp"
#include "platform/physics.hpp"
#include "player/camera_follow.hpp"
#include "player/player_controller.hpp"
#include "player/stacking.hpp"
#include "player/wall_detector.hpp"

namespace {

using namespace orc;

// Stands in for the player's zone handler: looks at the tag of every zone it stays in.
struct ZoneListener : Behaviour {
    long stays = 0, enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerStay(Collider& c) override { stays += c.CompareTag("ItemSource") ? 2 : 1; }
};

struct RunningWorld {
    World world;
    GameObject* player = nullptr;
    Joystick* stick = nullptr;
    ZoneListener* listener = nullptr;
    float angle = 0;

    RunningWorld() {
        GameObject* camObj = world.CreateObject("Main Camera");
        world.mainCamera = camObj->AddComponent<Camera>();
        auto* follow = camObj->AddComponent<CameraFollow>();
        follow->offset = {-9, 14, -9};
        follow->smoothSpeed = 6;
        stick = world.CreateObject("Canvas")->AddComponent<Joystick>();

        // A 40 x 30 m room: 4 outer walls and 36 short inner walls, some turned.
        Wall({0, 1.5f, 15}, {40, 3, 0.3f}, 0);
        Wall({0, 1.5f, -15}, {40, 3, 0.3f}, 0);
        Wall({20, 1.5f, 0}, {0.3f, 3, 30}, 0);
        Wall({-20, 1.5f, 0}, {0.3f, 3, 30}, 0);
        for (int i = 0; i < 36; ++i) {
            float x = -15.75f + 3.5f * static_cast<float>(i % 9) + 1.75f;
            float z = -10.5f + 4.2f * static_cast<float>(i / 9) + 2.1f;
            Wall({x, 1.5f, z}, {2.5f, 3, 0.3f}, 30.0f * static_cast<float>(i % 4));
        }
        // 60 zones on a 10 x 6 grid, boxes and spheres.
        for (int i = 0; i < 60; ++i) {
            GameObject* z = world.CreateObject("Zone" + std::to_string(i));
            z->tag = i % 3 == 0 ? "ItemSource" : "MakerDrop";
            z->SetPosition({-15.75f + 3.5f * static_cast<float>(i % 10), 0.5f, -10.5f + 4.2f * static_cast<float>(i / 10)});
            auto* c = z->AddComponent<Collider>();
            if (i % 2) c->SetSphere({}, 1.0f);
            else c->SetBox({}, {2, 1, 2});
            c->isTrigger = true;
        }

        player = world.CreateObject("Player");
        auto* pc = player->AddComponent<PlayerController>();
        player->AddComponent<Stacking>();
        auto* cc = player->AddComponent<CharacterController>();
        cc->radius = 0.35f;
        cc->height = 2;
        cc->center = {0, 1, 0};
        listener = player->AddComponent<ZoneListener>();
        GameObject* sensor = world.CreateObject("WallSensor", player);
        sensor->SetLocalPosition({0, 1, 0.3f});
        sensor->AddComponent<Collider>()->SetSphere({}, 0.15f);
        sensor->AddComponent<WallDetector>();
        GameObject* model = world.CreateObject("Model", player);
        model->AddComponent<Animator>();
        GameObject* anchor = world.CreateObject("Holder", player);
        anchor->SetLocalPosition({0, 1.2f, -0.4f});
        pc->pickedParent = anchor;
        GameObject* pivot = world.CreateObject("CamPivot", player);
        pivot->SetLocalPosition({0, 0, 3.2f});
        follow->target = pivot;
        world.RegisterTemplate("Apple", [](World& w, GameObject* parent) {
            GameObject* o = w.CreateObject("Apple", parent);
            o->AddComponent<Item>()->itemName = ItemName::Apple;
            return o;
        });
        world.AwakePending();
        world.Step();
        pc->pickCapacity = 5;
        for (int i = 0; i < 5; ++i) pc->PickItem(ItemName::Apple);
        for (int i = 0; i < 600; ++i) Frame();  // every buffer grows to its size
    }

    void Wall(Vec3 pos, Vec3 size, float heading) {
        GameObject* o = world.CreateObject("Wall");
        o->tag = "Wall";
        o->SetPosition(pos);
        o->SetEulerAngles({0, heading, 0});
        o->AddComponent<Collider>()->SetBox({}, size);
    }

    // The stick sweeps slowly round, so the player runs loops through zones and along walls.
    void Frame() {
        angle += 0.02f;
        stick->SetAxes(std::sin(angle), std::cos(angle * 0.7f));
        world.Step();
    }
};

void BM_PhysicsFixedStep(benchmark::State& state) {
    RunningWorld w;
    Physics& physics = w.world.GetPhysics();
    float t = 0;
    for (auto _ : state) {
        // Along a circle through the zones, 0.1 m per step.
        t += 0.01f;
        w.player->SetPosition({12 * std::sin(t), 0, 9 * std::cos(t)});
        physics.FixedStep(0.02f);
    }
    state.counters["stays"] = static_cast<double>(w.listener->stays);
    state.counters["colliders"] = physics.ColliderCount();
}
BENCHMARK(BM_PhysicsFixedStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlayerRunningFrame(benchmark::State& state) {
    RunningWorld w;
    std::uint64_t allocsBefore = orc::bench::AllocCount();
    std::int64_t frames = 0;
    long entersBefore = w.listener->enters;
    for (auto _ : state) {
        w.Frame();
        ++frames;
    }
    std::uint64_t allocs = orc::bench::AllocCount() - allocsBefore;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["zone_enters"] = static_cast<double>(w.listener->enters - entersBefore);
}
BENCHMARK(BM_PlayerRunningFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
