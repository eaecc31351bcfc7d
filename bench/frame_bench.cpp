// Cost of one frame of the engine layer under load, and heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include "alloc_counter.hpp"
#include "platform/engine.hpp"

namespace {

using namespace orc;

struct Spinner : Behaviour {
    float angle = 0;
    void Update() override {
        angle += 90.0f * world->time.deltaTime;
        gameObject->SetLocalEulerAngles({0, angle, 0});
    }
};

struct Pinger : Behaviour {
    int pings = 0;
};

// 1,000 objects with a per-frame step, 1,000 pending timed calls (repeating, some due every
// frame) and 500 running tweens that restart as they complete.
struct LoadedWorld {
    World world;
    std::vector<GameObject*> objects;
    explicit LoadedWorld() {
        for (int i = 0; i < 1000; ++i) {
            GameObject* o = world.CreateObject("obj");
            o->SetPosition({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
            o->AddComponent<Spinner>();
            auto* p = o->AddComponent<Pinger>();
            objects.push_back(o);
            (void)p;
        }
        world.AwakePending();
        for (int i = 0; i < 1000; ++i) {
            auto* p = objects[static_cast<std::size_t>(i)]->GetComponent<Pinger>();
            p->InvokeRepeating("Ping", 0.01f * static_cast<float>(i % 100), 0.5f + 0.01f * static_cast<float>(i % 50),
                               [p] { ++p->pings; });
        }
        for (int i = 0; i < 500; ++i) Restart(objects[static_cast<std::size_t>(i)], i);
        world.RunFor(2.0);  // reach a steady state: every pool has grown to its size
    }
    void Restart(GameObject* o, int i) {
        Vec3 to = o->Position() + Vec3{0, (i % 2) ? 1.0f : -1.0f, 0};
        world.GetTweens().Move(o, to, 0.5f + 0.001f * static_cast<float>(i)).OnComplete([this, o, i] { Restart(o, i + 1); });
    }
};

void BM_EngineFrame(benchmark::State& state) {
    LoadedWorld w;
    std::uint64_t allocsBefore = orc::bench::AllocCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        w.world.Step();
        ++frames;
    }
    std::uint64_t allocs = orc::bench::AllocCount() - allocsBefore;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["pending_calls"] = w.world.GetTimers().PendingCount();
    state.counters["tweens"] = w.world.GetTweens().ActiveCount();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
