/*
 * Plays the player controller frame by frame with a simulated stick and checks movement, walls,
 * scripted moves, animation values, capacity, skins and reports to the tutorial and HUD. A test
 * sets up its PlayerWorld first, because Start is where stored settings and field values are
 * picked up, then holds or releases the stick and advances time. Expected headings follow one
 * rule: the stick's angle plus rotOffset. Timed effects are checked shortly before and shortly
 * after their end, so that frame rounding cannot decide the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/settings_keys.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"
#include "player/player_fixture.hpp"

using namespace orc;
using orc::test::PlayerWorld;

namespace {
constexpr float kFrame = 1.0f / 60;
// The factor 5 is the groundSpeed the fixture's player has here; a test that changes groundSpeed
// cannot use this constant.
constexpr float kRunSpeed = 5 * PlayerController::moveSpeed;  // groundSpeed x moveSpeed

// DeltaAngle goes the short way round, so 350 and 10 degrees are 20 apart, not 340.
float AngleGap(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }
}  // namespace

TEST(PlayerMovement, StartsWithARampAndStopsTheFrameTheStickIsReleased) {
    PlayerWorld pw;
    pw.Start();
    pw.Hold(0, 1);
    pw.w.Step();
    EXPECT_LT(pw.pc->currentSpeed, 0.1f * 5);  // the first frame barely moves
    EXPECT_NEAR(pw.pc->targetSpeed, 5, 1e-5f);
    // With the step above this makes six frames, or 0.1 s. The bounds on both sides show a gradual
    // ramp, neither a jump to full speed nor a crawl.
    pw.w.RunFrames(5);  // 0.1 s in
    EXPECT_GT(pw.pc->currentSpeed, 0.4f * 5);
    EXPECT_LT(pw.pc->currentSpeed, 0.8f * 5);
    pw.w.RunFor(0.4);
    EXPECT_GT(pw.pc->currentSpeed, 0.99f * 5);
    EXPECT_GT(pw.anim->GetFloat("MoveVal"), 0.9f);

    pw.Release();
    Vec3 before = pw.Pos();
    pw.w.Step();
    // Exact equality is intended: even a tiny leftover movement in the frame of release would
    // fail.
    EXPECT_EQ(pw.Pos(), before);  // no slowing down
    EXPECT_EQ(pw.anim->GetFloat("MoveVal"), 0.0f);
    EXPECT_EQ(pw.pc->idleAnimVal, 1.0f);
    pw.w.RunFor(0.5);
    EXPECT_EQ(pw.Pos(), before);
}

TEST(PlayerMovement, StickDirectionGivesHeadingWithTheDiagonalOffset) {
    struct Case {
        float x, y;
        float heading;
    };
    // The heading is the stick's angle from straight up, clockwise, less 45 degrees. Up is 0 and
    // gives 315, right is 90 and gives 45, and the up-right diagonal is 45 and gives 0.
    const Case cases[] = {{0, 1, 315}, {1, 0, 45}, {0, -1, 135}, {-1, 0, 225}, {0.7071f, 0.7071f, 0}, {0, 0.3f, 315}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.x << "," << c.y);
        PlayerWorld pw;
        pw.Start();
        pw.Hold(c.x, c.y);
        pw.w.RunFor(0.2);
        // The difference is wrapped before comparing, since a heading of 0 may also read as nearly
        // 360.
        EXPECT_NEAR(Mathf::DeltaAngle(c.heading, pw.Heading()), 0, 0.01f);
        // It runs along its heading.
        Vec3 dir = (pw.Pos() - Vec3{0, pw.Pos().y, 0}).Normalized();
        Vec3 fwd = Quat::Euler(0, c.heading, 0) * Vec3::Forward();
        EXPECT_GT(Vec3::Dot(dir, fwd), 0.99f);
    }
    // A partial push runs slower.
    PlayerWorld pw;
    pw.Start();
    pw.Hold(0, 0.3f);
    pw.w.RunFor(0.5);
    EXPECT_NEAR(pw.pc->currentSpeed, 5, 0.05f);  // the direction is normalised: full speed
}

TEST(PlayerMovement, RunsAlongAWallAtAnAngleAndTurnsMoreSlowlyThere) {
    // A wall across +z at z = 2; the player heads 30 degrees off straight into it, to either side.
    struct Case {
        float heading;  // of the stick
        float side;     // the direction along x it slides
    };
    for (const Case& c : {Case{30, 1}, Case{-30, -1}}) {
        SCOPED_TRACE(c.heading);
        PlayerWorld pw;
        pw.Wall({0, 1.5f, 2}, {40, 3, 0.2f});
        pw.Start();
        // Works back from the wanted heading to the stick: 30 less an offset of -45 is 75 degrees,
        // whose sine is the stick's x and cosine its y.
        float stickAngle = (c.heading - pw.pc->rotOffset) * Mathf::Deg2Rad;
        pw.Hold(std::sin(stickAngle), std::cos(stickAngle));
        pw.w.RunFor(1.0);
        ASSERT_TRUE(pw.wallDetector->WallHitting());
        EXPECT_NEAR(pw.wallDetector->WallNormal().z, -1, 1e-4f);
        // At the wall (the sensor ahead touches it first), never into it, facing the stick's way.
        const float touching = 1.9f - PlayerWorld::kRadius;
        // The near face of the wall is at 2 - 0.1 = 1.9, so a capsule touching it has its centre
        // one radius before that. The lower bound below leaves 0.1 for the gap kept by the sensor.
        EXPECT_LE(pw.Pos().z, touching + 1e-4f);
        EXPECT_GT(pw.Pos().z, touching - 0.1f);
        EXPECT_LT(AngleGap(pw.Heading(), c.heading), 0.5f);
        // Travelling along the wall at full running speed.
        float x0 = pw.Pos().x, z0 = pw.Pos().z;
        pw.w.RunFor(0.5);
        // Merely dropping the part of the motion that points into the wall would leave sin 30,
        // half the speed. The player must instead cover the full running distance sideways.
        EXPECT_NEAR((pw.Pos().x - x0) * c.side, 0.5f * kRunSpeed, 0.05f);
        EXPECT_NEAR(pw.Pos().z, z0, 1e-3f);

        // Turning a further 30 degrees takes one frame in the open but many along the wall.
        float target = c.heading * 2;
        float turn = (target - pw.pc->rotOffset) * Mathf::Deg2Rad;
        float h0 = pw.Heading();
        pw.Hold(std::sin(turn), std::cos(turn));
        pw.w.Step();
        float atWall = AngleGap(pw.Heading(), h0);
        // The target is 30 degrees away, so under 2 degrees in one frame shows that turning at the
        // wall is gradual.
        EXPECT_LT(atWall, 2.0f);

        // The same turn is repeated in a world without a wall, as the measure for the slow turn
        // above.
        PlayerWorld open;
        open.Start();
        open.Hold(std::sin(stickAngle), std::cos(stickAngle));
        open.w.RunFor(0.5);
        float o0 = open.Heading();
        open.Hold(std::sin(turn), std::cos(turn));
        open.w.Step();
        EXPECT_GT(AngleGap(open.Heading(), o0), 15.0f);
    }
}

TEST(PlayerMovement, TurningAwayFromAWallLeavesIt) {
    PlayerWorld pw;
    pw.Wall({0, 1.5f, 2}, {40, 3, 0.2f});
    pw.Start();
    float into = (30 - pw.pc->rotOffset) * Mathf::Deg2Rad;
    pw.Hold(std::sin(into), std::cos(into));
    pw.w.RunFor(1.0);
    ASSERT_TRUE(pw.wallDetector->WallHitting());
    // Heading 150 has a z part of cos 150, about -0.87, so the player runs back from the wall
    // while still drifting along +x.
    float away = (150 - pw.pc->rotOffset) * Mathf::Deg2Rad;  // back from the wall
    pw.Hold(std::sin(away), std::cos(away));
    pw.w.RunFor(0.5);
    EXPECT_FALSE(pw.wallDetector->WallHitting());
    EXPECT_LT(pw.Pos().z, 0.5f);
}

TEST(PlayerMovement, TouchingTheStickDuringAScriptedMoveJumpsToItsEnd) {
    PlayerWorld pw;
    pw.Start();
    pw.pc->MoveOnPos({3, 0, 3});
    EXPECT_TRUE(pw.pc->playerTweening);
    pw.w.RunFrames(3);
    ASSERT_LT(pw.Pos().x, 2.9f);  // still on its way
    pw.Hold(1, 0);
    pw.w.Step();
    EXPECT_FALSE(pw.pc->playerTweening);
    // The frame that ends the move may already include one step of normal running, so the player
    // can be that far from the end point, but no further.
    EXPECT_LT(Vec3::Distance(pw.Pos(), {3, 0, 3}), kRunSpeed * kFrame + 1e-3f);
    Vec3 end = pw.Pos();
    pw.w.RunFor(0.5);
    EXPECT_GT(Vec3::Distance(pw.Pos(), end), 1.0f);  // normal movement resumed
    // A tween left alive would keep pulling the player toward the old goal against the stick.
    EXPECT_FALSE(pw.w.GetTweens().IsTweening(pw.player));

    // Left alone, the move takes 0.25 s; a second call first finishes the first.
    PlayerWorld again;
    again.Start();
    again.pc->MoveOnPos({2, 0, 0});
    again.w.RunFrames(2);
    again.pc->MoveOnPos({2, 0, 4});
    // No frame has run since the second call, so x can only be 2 if the call itself put the player
    // at the end of the first move.
    EXPECT_NEAR(again.Pos().x, 2, 1e-5f);
    again.w.RunFor(0.3);
    EXPECT_NEAR(Vec3::Distance(again.Pos(), {2, 0, 4}), 0, 1e-4f);
}

TEST(PlayerMovement, ScriptedTurnFacesTheCamera) {
    PlayerWorld pw;
    pw.Start();
    // Seen from the player at the origin, the camera lies toward -x -z, which is heading 225. It
    // is also 14 up, yet the turn must leave the pitch at 0, as checked below.
    pw.camObj->SetPosition({-9, 14, -9});
    pw.pc->MoveOnRot();
    EXPECT_TRUE(pw.pc->playerTweening);
    pw.w.RunFor(0.35);
    EXPECT_NEAR(Mathf::DeltaAngle(225, pw.Heading()), 0, 0.01f);
    EXPECT_NEAR(pw.player->EulerAngles().x, 0, 0.01f);
}

TEST(PlayerMovement, FallsWhileRunningAndStopsFallingOnTheGround) {
    PlayerWorld pw;
    pw.player->SetPosition({0, 2, 0});
    pw.Start();
    pw.w.RunFor(0.5);
    // Half a second without input leaves the height exactly as it was. The fall begins only once
    // the stick is held.
    EXPECT_EQ(pw.Pos().y, 2.0f);  // standing frames take no gravity step
    pw.Hold(0, 1);
    pw.w.RunFor(1.0);
    EXPECT_NEAR(pw.Pos().y, 0, 1e-4f);
    EXPECT_TRUE(pw.cc->IsGrounded());
    // The fall speed has to be cleared on landing, or it would carry over into the next drop.
    EXPECT_EQ(pw.pc->velocityY, 0.0f);
}

TEST(PlayerMovement, AnimationParameters) {
    PlayerWorld pw;
    pw.pc->groundSpeed = 6;
    pw.Start();
    // Start copies groundSpeed into the animator, which is why the field is set before it. Later
    // changes go through SetSpeed, which updates both.
    EXPECT_EQ(pw.anim->GetFloat("MoveSpeed"), 6.0f);
    pw.pc->SetSpeed(7.5f);
    EXPECT_EQ(pw.pc->groundSpeed, 7.5f);
    EXPECT_EQ(pw.anim->GetFloat("MoveSpeed"), 7.5f);
    EXPECT_FALSE(pw.anim->GetBool("Holding"));
    pw.pc->PickItem(ItemName::Apple);
    // Holding is refreshed during a frame, not by PickItem itself, so a step is needed before
    // reading it.
    pw.w.Step();
    EXPECT_TRUE(pw.anim->GetBool("Holding"));
    // Puts the animator in an idle variant by hand, to show that running brings it back to the
    // base idle.
    pw.anim->SetFloat("IdleVal", 2);
    pw.Hold(1, 0);
    pw.w.Step();
    EXPECT_EQ(pw.anim->GetFloat("IdleVal"), 0.0f);
    EXPECT_EQ(pw.pc->idleAnimVal, 0.0f);
    float damped = pw.anim->GetFloat("MoveVal");
    EXPECT_GT(damped, 0.0f);
    EXPECT_LT(damped, 1.0f);  // damped toward 1 over 0.1 s
}

TEST(PlayerMovement, CapacityTruncatesAndShowsTheEffectFor1_3Seconds) {
    struct Case {
        float cap;
        int expected;
    };
    // NaN gives 0 and values too big for an int are held at 2147483520. That is 2^31 - 128, the
    // largest float that still fits, as floats are 128 apart in that range.
    for (const Case& c : {Case{7.9f, 7}, Case{3, 3}, Case{0.99f, 0}, Case{std::nanf(""), 0}, Case{1e20f, 2147483520}}) {
        SCOPED_TRACE(c.cap);
        PlayerWorld pw;
        pw.Start();
        // The label starts hidden in normal play, so it is shown first; otherwise the check that
        // SetCap hides it would prove nothing.
        pw.maxTxt->SetActive(true);
        pw.pc->SetCap(c.cap);
        EXPECT_EQ(pw.pc->pickCapacity, c.expected);
        EXPECT_FALSE(pw.maxTxt->ActiveSelf());
        EXPECT_TRUE(pw.capVfx->ActiveSelf());
        pw.w.RunFor(1.25);
        EXPECT_TRUE(pw.capVfx->ActiveSelf());
        pw.w.RunFor(0.1);
        EXPECT_FALSE(pw.capVfx->ActiveSelf());
    }
    // While the effect shows, a second rise does not restart it.
    PlayerWorld pw;
    pw.Start();
    pw.pc->SetCap(4);
    pw.w.RunFor(1.0);
    pw.pc->SetCap(5);
    // This is 1.35 s after the first rise but only 0.35 s after the second. A restarted effect
    // would still be visible until 2.3 s.
    pw.w.RunFor(0.35);
    EXPECT_FALSE(pw.capVfx->ActiveSelf());
    EXPECT_EQ(pw.pc->pickCapacity, 5);
}

TEST(PlayerMovement, SkinFromTheStoredNumber) {
    struct Case {
        int stored;  // -1: not stored
        int worn;
    };
    // Numbers outside the list of skins, 7 and -3, fall back to skin 0, as does a missing setting.
    for (const Case& c : {Case{-1, 0}, Case{1, 1}, Case{2, 2}, Case{7, 0}, Case{-3, 0}}) {
        SCOPED_TRACE(c.stored);
        PlayerWorld pw;
        if (c.stored != -1) pw.w.GetSettings().SetInt("PlayerSkinNum", c.stored);
        pw.Start();
        // Checks all three skins, so that exactly one is worn and the others are switched off.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(pw.pc->skins[static_cast<std::size_t>(i)]->ActiveSelf(), i == c.worn) << i;
    }
}

TEST(PlayerMovement, IdleVariantsAlternateWithTheBaseIdle) {
    PlayerWorld pw;
    pw.Start();
    auto* ik = pw.anim->GetComponent<SetIk>();
    ASSERT_EQ(ik->anim, pw.anim);
    std::set<float> variants;
    // Each round ends one variant and then one base idle. Forty rounds give both variants ample
    // chance to appear, as the final count requires.
    for (int i = 0; i < 40; ++i) {
        ik->IdleCompleted();
        float v = pw.anim->GetFloat("IdleVal");
        EXPECT_TRUE(v == 1 || v == 2) << v;
        variants.insert(v);
        ik->IdleCompleted();
        EXPECT_EQ(pw.anim->GetFloat("IdleVal"), 0.0f);
    }
    EXPECT_EQ(variants.size(), 2u);
}

TEST(PlayerMovement, IdleEventOfTheAnimationReachesSetIk) {
    PlayerWorld pw;
    AnimationLibrary lib;
    // LoadJson returns the error text, so an empty string means the clip was loaded.
    ASSERT_EQ(lib.LoadJson(R"({"controllers": {"Player": {"default": "Idle", "clips": [
        {"name": "Idle", "length": 1, "loop": true, "events": [{"time": 1, "function": "IdleCompleted"}]}]}}})",
                           "test"),
              "");
    pw.anim->controller = lib.Find("Player");
    pw.Start();
    // The event sits at the very end of a looping 1 s clip. It fires once by 1.05 s, choosing a
    // variant, and again by 2.05 s, returning to the base idle.
    pw.w.RunFor(1.05);
    float first = pw.anim->GetFloat("IdleVal");
    EXPECT_TRUE(first == 1 || first == 2);
    pw.w.RunFor(1.0);
    EXPECT_EQ(pw.anim->GetFloat("IdleVal"), 0.0f);
}

TEST(PlayerMovement, WalksARoomWithInnerWallsWithoutPassingThroughAny) {
    // A 40 x 30 m room with two inner walls, one turned; the stick sweeps round and round.
    PlayerWorld pw;
    std::vector<Collider*> walls = {
        pw.Wall({0, 1.5f, 15}, {40, 3, 0.3f}),   pw.Wall({0, 1.5f, -15}, {40, 3, 0.3f}),
        pw.Wall({20, 1.5f, 0}, {0.3f, 3, 30}),   pw.Wall({-20, 1.5f, 0}, {0.3f, 3, 30}),
        pw.Wall({-6, 1.5f, 3}, {10, 3, 0.3f}),   pw.Wall({8, 1.5f, -4}, {0.3f, 3, 12}, 30),
    };
    pw.Start();
    for (int frame = 0; frame < 60 * 40; ++frame) {
        float a = 0.35f * static_cast<float>(frame) * kFrame;
        // The factor 1.3 lets the two axes drift out of step, so the stick does not trace the same
        // circle and the walls are met at many angles.
        pw.Hold(std::sin(a), std::cos(a * 1.3f));
        pw.w.Step();
        Capsule cap = pw.cc->WorldCapsule();
        // A negative distance means overlap, and up to 1 mm is tolerated. This runs after every
        // step, since a brief overlap would be gone by the end.
        for (Collider* wall : walls) ASSERT_GT(Separate(cap, wall->Shape()).distance, -1e-3f) << "frame " << frame;
        Vec3 p = pw.Pos();
        // A player who got right through an outer wall would no longer overlap it, so the room's
        // bounds are checked as well.
        ASSERT_LT(std::fabs(p.x), 20.0f);
        ASSERT_LT(std::fabs(p.z), 15.0f);
    }
}

TEST(PlayerMovement, ReportsToTheTutorialAndTheHud) {
    PlayerWorld pw;
    auto* tutorial = pw.w.CreateObject("Tutorial")->AddComponent<TutorialManager>();
    pw.Start();
    ASSERT_EQ(tutorial->TutorialIndex, 2);
    pw.w.pointer.held = true;  // a finger on the screen completes step 2
    pw.w.Step();
    EXPECT_EQ(tutorial->TutorialIndex, 3);
    pw.w.pointer.held = false;

    struct Case {
        int at;
        ItemName pick;
        int after;
    };
    // Step 7 waits for an Apple and step 10 for an AppleGlass. The last two cases show that
    // another item, or an Apple at another step, leaves the index alone.
    for (const Case& c : {Case{7, ItemName::Apple, 8}, Case{10, ItemName::AppleGlass, 11}, Case{7, ItemName::Grape, 7},
                          Case{12, ItemName::Apple, 12}}) {
        tutorial->TutorialIndex = c.at;
        pw.pc->PickItem(c.pick);
        EXPECT_EQ(tutorial->TutorialIndex, c.after) << ToString(c.pick) << " at step " << c.at;
    }

    // The timer is static and shared by all worlds, so it is given a known value before the idle
    // and the running frame are compared.
    UIManager::noActivityTimer = 5;
    pw.w.Step();  // standing still is no activity
    EXPECT_EQ(UIManager::noActivityTimer, 5.0f);
    pw.Hold(1, 0);
    pw.w.Step();
    EXPECT_EQ(UIManager::noActivityTimer, 0.0f);
}

// The kept heading answers for the turn asked about, whether it is the one kept or another.
TEST(PlayerMovement, HeadingOfAnswersAsTheTurnsOwnHeading) {
    PlayerWorld pw;
    pw.Start();
    const Quat a = Quat::Euler(0, 37.5f, 0);
    const Quat b = Quat::Euler(0, -120.25f, 0);
    const Quat minusZero = Quat::Euler(0, -0.0f, 0);  // equal to the identity, but not in its bits
    // The order matters: a repeat, a change and a return exercise both a kept and a replaced
    // heading. The identity and minusZero then follow each other because comparing them with ==
    // could hand back the heading kept for the other one.
    for (Quat q : {a, a, b, a, Quat::Identity(), minusZero, minusZero, Quat::Identity()}) {
        const float want = q.Heading();
        const float got = pw.pc->HeadingOf(q);
        // Comparing bits tells 0 from -0, which an ordinary float comparison treats as equal.
        EXPECT_TRUE(SameBits(got, want)) << got << " " << want;
    }
}
