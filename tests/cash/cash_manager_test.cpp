#include "cash/cash_manager.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "cash/cash.hpp"
#include "core/base_class.hpp"
#include "player/player_controller.hpp"
#include "support/core_scene.hpp"

using namespace orc;

namespace {

constexpr std::string_view kCashScene = R"({
  "objects": [
    {"name": "CashManager", "components": [{"type": "CashManager", "cashTemplate": "Bundle", "simpleCashTemplate": "Plain"}]},
    {"name": "Player", "position": [0, 0, -8],
     "components": [{"type": "PlayerController", "pickedParent": "./Holder"}], "children": [{"name": "Holder"}]}
  ],
  "templates": {
    "Bundle": {"name": "Cash", "components": [{"type": "Cash"}], "children": [{"name": "Model"}]},
    "Plain": {"name": "Plain"}
  }
})";

struct CashPool : orc::test::CoreSceneTest {
    // Fine frames, so the last frame of a flight ends within a few centimetres of its end.
    static constexpr int kFps = 600;
    World* w = nullptr;
    void SetUp() override {
        CoreSceneTest::SetUp();
        tw.Scene("scene/cash.json", kCashScene);
    }
    void Build() {
        WorldOptions o;
        o.framesPerSecond = kFps;
        w = &tw.Build(o);
        w->Step();  // the first frame builds the pool
    }
    CashManager& m() { return *CashManager::inst; }
    GameObject* player() { return PlayerController::inst->gameObject; }
    // Frames until the bundle lands (it deactivates at the frame t reaches 1), at most `limit`.
    int FlyToEnd(Cash& c, int limit, Vec3* lastSeen = nullptr, SmallFn<void()> eachFrame = {}) {
        int frames = 0;
        while (c.gameObject->ActiveSelf() && frames < limit) {
            // Recorded before the step, because landing puts the bundle back at its start and the
            // end of the flight could no longer be read.
            if (lastSeen) *lastSeen = c.gameObject->Position();
            if (eachFrame) eachFrame();
            w->Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(CashPool, TheFirstFrameBuildsSeventyIdleBundlesUnderTheManager) {
    WorldOptions o;
    // The fixture's own Build already runs the first frame, and here the pool has to be seen empty
    // before it.
    w = &tw.Build(o);
    ASSERT_EQ(CashManager::inst, w->Find("CashManager")->GetComponent<CashManager>());
    EXPECT_TRUE(m().moveableCashes.empty()) << "nothing is made before the first frame";
    w->Step();
    ASSERT_EQ(m().moveableCashes.size(), 70u);
    std::set<Cash*> distinct(m().moveableCashes.begin(), m().moveableCashes.end());
    EXPECT_EQ(distinct.size(), 70u);
    for (Cash* c : m().moveableCashes) {
        EXPECT_FALSE(c->gameObject->ActiveSelf());
        EXPECT_EQ(c->gameObject->Parent(), m().gameObject);
    }
    EXPECT_EQ(m().currCashNum, 0);
    EXPECT_EQ(m().simpleCashTemplate, "Plain");
}

TEST_F(CashPool, SeventyOneLaunchesReuseTheFirstBundleFromTheNewStartWithoutMakingObjects) {
    Build();
    const int objects = w->ObjectCount();
    for (int i = 0; i < 71; ++i) m().SendCash(Vec3{static_cast<float>(i), 0, 0}, Vec3{0, 0, 5}, false);
    EXPECT_EQ(w->ObjectCount(), objects);
    EXPECT_EQ(m().currCashNum, 1);
    Cash& first = *m().moveableCashes[0];
    EXPECT_EQ(first.Flight().point1, (Vec3{70, 0, 0}));
    EXPECT_EQ(first.gameObject->Position(), (Vec3{70, 0, 0}));
    EXPECT_EQ(first.Flight().t, 0.0f);
    EXPECT_EQ(m().moveableCashes[1]->Flight().point1, (Vec3{1, 0, 0})) << "the second flight goes on";
    for (Cash* c : m().moveableCashes) EXPECT_TRUE(c->gameObject->ActiveSelf());
    // The pool keeps turning: the 72nd launch takes the second bundle.
    m().SendCash(Vec3{-3, 0, 0}, Vec3{0, 0, 5}, false);
    EXPECT_EQ(m().moveableCashes[1]->Flight().point1, (Vec3{-3, 0, 0}));
    EXPECT_EQ(m().currCashNum, 2);
}

TEST_F(CashPool, AFlightRisesSixToNineAboveItsStartAndComesDownOnItsEndInHalfASecond) {
    Build();
    std::set<float> rises;
    for (int launch = 0; launch < 40; ++launch) {
        const Vec3 start{1, 2, -3}, end{6, 0.5f, 4};
        m().SendCash(start, end, false);
        Cash& c = *m().moveableCashes[static_cast<std::size_t>(launch)];
        const float rise = c.Flight().midPoint.y - start.y;
        EXPECT_TRUE(rise == 6 || rise == 7 || rise == 8 || rise == 9) << rise;
        rises.insert(rise);
        const float spread = std::hypot(c.Flight().midPoint.x - end.x, c.Flight().midPoint.z - end.z);
        EXPECT_LE(spread, 2.0f + 1e-4f) << "the top of the arc lies within 2 of the end";
        Vec3 last;
        const int frames = FlyToEnd(c, 2 * kFps, &last);
        EXPECT_NEAR(frames, kFps / 2, 1) << "a flight lasts 0.5 s";
        EXPECT_LT(Vec3::Distance(last, end), 0.1f);
        EXPECT_FALSE(c.gameObject->ActiveSelf());
        EXPECT_EQ(c.gameObject->Position(), start) << "an idle bundle waits at its last start";
        EXPECT_EQ(c.gameObject->Rotation(), Quat::Identity());
    }
    EXPECT_GE(rises.size(), 3u) << "the height is drawn anew for each flight";
}

TEST_F(CashPool, ABundleFacesTheWayItFlies) {
    Build();
    m().SendCash(Vec3{0, 0, 0}, Vec3{8, 0, 0}, false);
    Cash& c = *m().moveableCashes[0];
    // 100 frames are a third of the flight, so the bundle is still moving and each step gives a
    // direction to compare with.
    for (int i = 0; i < 100; ++i) {
        Vec3 before = c.gameObject->Position();
        w->Step();
        Vec3 dir = (c.gameObject->Position() - before).Normalized();
        ASSERT_GT(Vec3::Dot(c.gameObject->Forward(), dir), 0.999f) << "frame " << i;
    }
}

TEST_F(CashPool, AFlightTowardThePlayerFollowsItWhileItRunsAndLandsAboveIt) {
    Build();
    const Vec3 start{3, 0, -2};
    m().SendCash(start, Vec3{0, 0.75f, 0}, true);
    Cash& c = *m().moveableCashes[0];
    const float height = c.Flight().midPoint.y;
    Vec3 last;
    // The player runs along x at 6 m/s while the bundle flies.
    const int frames = FlyToEnd(c, 2 * kFps, &last, [this, &c, start, height] {
        player()->SetPosition(player()->Position() + Vec3{6.0f / kFps, 0, 0});
        if (c.Flight().t > 0) {
            // The top of the arc stays halfway between start and player, at its height.
            EXPECT_NEAR(c.Flight().midPoint.x, (start.x + player()->Position().x - 6.0f / kFps) * 0.5f, 0.02f);
            EXPECT_EQ(c.Flight().midPoint.y, height);
        }
    });
    EXPECT_NEAR(frames, kFps / 2, 1);
    EXPECT_LT(Vec3::Distance(last, player()->Position() + Vec3{0, 0.75f, 0}), 0.1f);
    EXPECT_GT(player()->Position().x, 2.9f) << "the player did run";
}

// The pool's flights are advanced together, some toward the player and some not, started on
// different frames: each bundle stands, bit for bit, where the curve of its own flight puts it.
TEST_F(CashPool, EachBundleOfManyInTheAirStandsOnItsOwnCurve) {
    Build();
    GameObject* ref = w->CreateObject("Reference", m().gameObject);
    struct Flown {
        std::size_t bundle;
        float t = 0;
    };
    std::vector<Flown> flown;
    const auto launch = [&](int i) {
        const bool toPlayer = i % 3 == 0;
        flown.push_back({static_cast<std::size_t>(m().currCashNum)});
        m().SendCash(Vec3{static_cast<float>(i), 1, -2}, toPlayer ? Vec3{0, 0.75f, 0} : Vec3{3, 0, static_cast<float>(i)},
                     toPlayer);
    };
    for (int frame = 0; frame < 200; ++frame) {
        if (frame % 7 == 0) launch(frame / 7);
        player()->SetPosition(player()->Position() + Vec3{0.01f, 0, 0.02f});
        w->Step();
        for (Flown& f : flown) {
            Cash& c = *m().moveableCashes[f.bundle];
            const CashFlight flight = c.Flight();
            if (!flight.flying) continue;
            f.t = Mathf::Clamp01(f.t + w->time.deltaTime * Cash::moveSpeed);
            ASSERT_EQ(flight.t, f.t);
            Vec3 end = flight.endP;
            if (flight.isPlayerTarget) end = player()->Position() + flight.endP;
            ref->SetPosition(BaseClass::QuadraticBezierPoint(f.t, flight.point1, flight.midPoint, end));
            ASSERT_TRUE(SameBits(c.gameObject->Position(), ref->Position())) << "bundle " << f.bundle << " frame " << frame;
        }
    }
    EXPECT_GE(flown.size(), 28u);
}

// The whole pool in the air, then every bundle restarted mid-flight toward the other kind of end
// (a fixed point for one that followed the player, the player for one that flew to a point): each
// stands on the curve of its new flight, bit for bit, while the others land around it.
TEST_F(CashPool, RestartedFlightsOfTheOtherKindStandOnTheirNewCurves) {
    Build();
    GameObject* ref = w->CreateObject("Reference", m().gameObject);
    std::vector<float> progress(CashManager::kPoolSize, 0.0f);
    const auto launch = [&](int i, bool toPlayer) {
        progress[static_cast<std::size_t>(m().currCashNum % CashManager::kPoolSize)] = 0.0f;
        m().SendCash(Vec3{static_cast<float>(i % 9), 1, static_cast<float>(-i % 5)},
                     toPlayer ? Vec3{0, 0.75f, 0} : Vec3{2, 0, static_cast<float>(i % 7)}, toPlayer);
    };
    for (int i = 0; i < CashManager::kPoolSize; ++i) launch(i, i % 2 == 0);
    int landings = 0;
    for (int frame = 0; frame < 450; ++frame) {
        if (frame >= 50 && frame < 50 + CashManager::kPoolSize) {
            const int i = frame - 50;
            const bool wasToPlayer = m().moveableCashes[static_cast<std::size_t>(i)]->Flight().isPlayerTarget;
            launch(i, !wasToPlayer);
        }
        player()->SetPosition(player()->Position() + Vec3{0.01f, 0, -0.02f});
        const int flyingBefore = m().Flying();
        w->Step();
        landings += flyingBefore - m().Flying();
        for (std::size_t b = 0; b < progress.size(); ++b) {
            Cash& c = *m().moveableCashes[b];
            const CashFlight flight = c.Flight();
            if (!flight.flying) continue;
            progress[b] = Mathf::Clamp01(progress[b] + w->time.deltaTime * Cash::moveSpeed);
            ASSERT_EQ(flight.t, progress[b]) << "bundle " << b << " frame " << frame;
            const Vec3 end = flight.isPlayerTarget ? player()->Position() + flight.endP : flight.endP;
            ref->SetPosition(BaseClass::QuadraticBezierPoint(progress[b], flight.point1, flight.midPoint, end));
            ASSERT_TRUE(SameBits(c.gameObject->Position(), ref->Position())) << "bundle " << b << " frame " << frame;
        }
    }
    EXPECT_EQ(m().Flying(), 0);
    EXPECT_GE(landings, CashManager::kPoolSize) << "every restarted flight landed";
    for (std::size_t b = 0; b < progress.size(); ++b) {
        const CashFlight last = m().moveableCashes[b]->Flight();
        EXPECT_EQ(last.isPlayerTarget, b % 2 != 0) << "the kind of its second flight, " << b;
        EXPECT_EQ(last.t, 1.0f);
        EXPECT_FALSE(m().moveableCashes[b]->gameObject->ActiveSelf());
    }
}

TEST_F(CashPool, ABundleSwitchedOffInFlightRestsAtItsStartUntilItsNextLaunch) {
    Build();
    m().SendCash(Vec3{1, 2, 3}, Vec3{8, 0, 0}, false);
    m().SendCash(Vec3{0, 0, 0}, Vec3{8, 0, 0}, false);
    Cash& c = *m().moveableCashes[0];
    w->RunFrames(20);
    ASSERT_EQ(m().Flying(), 2);
    c.gameObject->SetActive(false);
    EXPECT_EQ(m().Flying(), 1);
    EXPECT_FALSE(c.Flight().flying);
    EXPECT_EQ(c.gameObject->Position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(c.gameObject->Rotation(), Quat::Identity());
    c.gameObject->SetActive(true);
    w->RunFrames(5);
    EXPECT_EQ(c.gameObject->Position(), (Vec3{1, 2, 3})) << "nothing flies it";
    m().currCashNum = 0;
    m().SendCash(Vec3{0, 1, 0}, Vec3{0, 0, 8}, false);
    EXPECT_EQ(m().Flying(), 2);
    EXPECT_NEAR(FlyToEnd(c, 2 * kFps), kFps / 2, 1);
    EXPECT_EQ(m().Flying(), 0);
}

// The template's name is resolved while the world is built, so the error comes out of Build with
// no frame run, and its text names the field.
TEST(CashPoolWithoutTemplate, AMissingTemplateIsAContentError) {
    orc::test::TestWorld tw;
    tw.Scene("scene/cash.json", R"({"objects": [{"name": "CashManager", "components": [{"type": "CashManager", "cashTemplate": "Nope"}]}]})");
    try {
        tw.Build();
        FAIL() << "built with a missing template";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("cashTemplate"), std::string::npos) << e.what();
    }
}

}  // namespace
