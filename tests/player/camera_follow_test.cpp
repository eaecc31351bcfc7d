/*
 * Runs the camera follower inside a small simulated world and checks where the camera stands after
 * a known number of frames. The tests build a PlayerWorld, set up objects and fields, call Start,
 * and then advance time with Step or RunFor, since the camera moves only as frames pass. They
 * cover plain following, focusing on another object with a callback or a time limit, zooming
 * through the field of view and the pivot's local position, and the release of a focus by the game
 * manager.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/game_manager.hpp"
#include "player/player_fixture.hpp"

using namespace orc;
using orc::test::PlayerWorld;

namespace {
constexpr float kFrame = 1.0f / 60;
}

TEST(CameraFollow, ClosesItsShareOfTheRemainingDistanceEachFrame) {
    struct Case {
        float product;  // smoothSpeed x frame time
        float share;    // of the remaining distance closed per frame
    };
    // The share is the product capped at 1: a product of 2.5 must land the camera on the goal, not
    // carry it past.
    for (const Case& c : {Case{0.1f, 0.1f}, Case{0.5f, 0.5f}, Case{1, 1}, Case{2.5f, 1}}) {
        SCOPED_TRACE(c.product);
        PlayerWorld pw;
        // Dividing by the frame time makes one step yield exactly the wanted product: 0.5 / (1/60)
        // gives a smoothSpeed of 30.
        pw.follow->smoothSpeed = c.product / kFrame;
        pw.Start();
        pw.camObj->SetPosition({100, 50, 100});
        // The player stands still throughout, so this goal can be worked out once and stays valid
        // for all three frames.
        Vec3 desired = pw.pivot->Position() + pw.follow->offset;
        for (int f = 0; f < 3; ++f) {
            float before = Vec3::Distance(pw.camObj->Position(), desired);
            pw.w.Step();
            float after = Vec3::Distance(pw.camObj->Position(), desired);
            EXPECT_NEAR(after, before * (1 - c.share), 1e-3f) << "frame " << f;
        }
        EXPECT_EQ(pw.follow->desiredPosition, desired);
    }
}

TEST(CameraFollow, FollowsThePlayerItselfWhenNoPivotIsSet) {
    PlayerWorld pw;
    pw.follow->target = nullptr;
    pw.Start();  // the first frame only picks the player
    EXPECT_EQ(pw.follow->target, pw.player);
    // 60 times a frame of 1/60 s is 1, so a single step covers the whole distance and the position
    // can be compared exactly.
    pw.follow->smoothSpeed = 60;
    pw.player->SetPosition({4, 0, 2});
    pw.w.Step();
    EXPECT_EQ(pw.camObj->Position(), Vec3(4, 0, 2) + pw.follow->offset);
    // Zooming never moves the player: only a pivot slides.
    pw.follow->DoZoomIn({0, -3, 0});
    pw.w.RunFor(0.5);
    EXPECT_EQ(pw.player->Position(), Vec3(4, 0, 2));
    EXPECT_NEAR(pw.cam->fieldOfView, 35, 1e-4f);
}

TEST(CameraFollow, SecondFocusTellsTheFirstItFailedAndTheSecondArrives) {
    PlayerWorld pw;
    pw.follow->smoothSpeed = 3;
    pw.Start();
    GameObject* a = pw.w.CreateObject("A");
    a->SetPosition({30, 0, 0});
    GameObject* b = pw.w.CreateObject("B");
    b->SetPosition({-30, 0, 10});
    std::vector<int> heard;  // 10 + result for the first focus, 20 + result for the second
    pw.follow->MoveOnOtherTarget(a, [&heard](bool ok) { heard.push_back(10 + ok); });
    EXPECT_TRUE(pw.follow->IsFocusTarget);
    pw.w.RunFor(0.2);
    EXPECT_TRUE(heard.empty());  // on its way
    pw.follow->MoveOnOtherTarget(b, [&heard](bool ok) { heard.push_back(20 + ok); });
    // No frame runs between the two calls, so the first callback must be told of its failure
    // inside the second MoveOnOtherTarget.
    EXPECT_EQ(heard, std::vector<int>{10});
    pw.w.RunFor(5);
    EXPECT_EQ(heard, (std::vector<int>{10, 21}));  // told once
    EXPECT_LE(Vec3::Distance(pw.camObj->Position(), b->Position() + pw.follow->offset), 2.0f);
    EXPECT_TRUE(pw.follow->IsFocusTarget);  // held until released
    pw.follow->EndFocus();
    pw.w.RunFor(5);
    // At smoothSpeed 3 a frame closes 5% of the gap. Over 300 frames 0.95^300 leaves about two
    // ten-millionths of it, far below the tolerance.
    EXPECT_LE(Vec3::Distance(pw.camObj->Position(), pw.pivot->Position() + pw.follow->offset), 0.01f);
}

TEST(CameraFollow, TimedFocusReturnsToThePivotAfterItsDurationArrivedOrNot) {
    // At 0.5 a frame closes 1/120 of the gap, so after 2.5 s more than a quarter of the way is
    // still left.
    for (float speed : {0.5f, 6.0f}) {  // never arrives; arrives at once
        SCOPED_TRACE(speed);
        PlayerWorld pw;
        pw.follow->smoothSpeed = speed;
        pw.Start();
        GameObject* t = pw.w.CreateObject("T");
        t->SetPosition({40, 0, 40});
        pw.follow->MoveOnOtherTarget(t, 2.5f);
        EXPECT_TRUE(pw.follow->IsFocusForDuration);
        // The checks at 2.45 s and 2.55 s bracket the 2.5 s duration, leaving room for frame
        // rounding.
        pw.w.RunFor(2.45);
        EXPECT_TRUE(pw.follow->IsFocusTarget);
        EXPECT_EQ(pw.follow->FocusTarget, t);
        pw.w.RunFor(0.1);
        EXPECT_FALSE(pw.follow->IsFocusTarget);
        EXPECT_FALSE(pw.follow->IsFocusForDuration);
        EXPECT_EQ(pw.follow->FocusTarget, nullptr);
    }
}

TEST(CameraFollow, FocusWithoutAnObjectHoldsTheCameraStill) {
    PlayerWorld pw;
    pw.Start();
    // The flag is set by hand, without MoveOnOtherTarget, so the follower is focusing while it has
    // no object to focus on.
    pw.follow->IsFocusTarget = true;
    Vec3 p = pw.camObj->Position();
    pw.player->SetPosition({5, 0, 5});
    pw.w.RunFor(0.5);
    EXPECT_EQ(pw.camObj->Position(), p);
}

TEST(CameraFollow, ZoomInAndOut) {
    PlayerWorld pw;
    pw.Start();
    pw.follow->DoZoomIn({0, -3, 0});
    EXPECT_TRUE(pw.follow->IsCamZoomIn);
    pw.w.RunFor(0.1);
    // Twice: the second restarts toward the same values, linear from where the first had got.
    float fovMid = pw.cam->fieldOfView;
    pw.follow->DoZoomIn({0, -3, 0});
    pw.w.RunFor(0.2);
    // Half the way after 0.2 s means the restarted zoom takes a full 0.4 s. Starting from 53.75,
    // for example, it would read 44.375 here.
    EXPECT_NEAR(pw.cam->fieldOfView, fovMid + (35 - fovMid) * 0.5f, 0.1f);
    pw.w.RunFor(0.25);
    EXPECT_NEAR(pw.cam->fieldOfView, 35, 1e-4f);
    EXPECT_EQ(pw.pivot->LocalPosition(), Vec3(0, -3, 0));

    pw.follow->DoZoomOut();
    EXPECT_FALSE(pw.follow->IsCamZoomIn);
    pw.w.RunFor(0.65);
    EXPECT_NEAR(pw.cam->fieldOfView, 60, 1e-4f);
    EXPECT_EQ(pw.pivot->LocalPosition(), Vec3(0, 0, 3.2f));

    // Out right after in: the zoom-in still running does not win at the end.
    pw.follow->DoZoomIn({-1.2f, 2, 0});
    pw.w.RunFor(0.05);
    pw.follow->DoZoomOut();
    pw.w.RunFor(1.0);
    EXPECT_NEAR(pw.cam->fieldOfView, 60, 1e-4f);
    EXPECT_EQ(pw.pivot->LocalPosition(), Vec3(0, 0, 3.2f));
}

TEST(CameraFollow, ResetVfxOfTheGameManagerEndsTheFocus) {
    PlayerWorld pw;
    GameObject* gm = pw.w.CreateObject("GameManager");
    GameObject* vfx = pw.w.CreateObject("LvlupVfx", gm);
    auto* manager = gm->AddComponent<GameManager>();
    manager->lvlupVfx = vfx;
    manager->lvlupTxtSr = pw.w.CreateObject("Caption", vfx)->AddComponent<Image>();
    manager->speedVfx = pw.w.CreateObject("SpeedVfx", vfx);
    manager->capVfx = pw.w.CreateObject("CapVfx", vfx);
    pw.Start();
    // The focus can only be ended through this static pointer, so the rest of the test means
    // nothing unless Start has filled it.
    ASSERT_EQ(GameManager::camFollow, pw.follow);
    GameObject* staff = pw.w.CreateObject("Staff");
    staff->SetPosition({10, 0, 0});
    bool arrived = false;
    pw.follow->MoveOnOtherTarget(staff, [&](bool ok) {
        arrived = ok;
        if (ok) manager->ShowVfx(true, staff);
    });
    pw.w.RunFor(1.0);
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(pw.follow->IsFocusTarget);
    // Together with the first second this makes 2.5 s, enough only if the camera arrived within
    // the first 0.75 s.
    pw.w.RunFor(1.5);  // ShowVfx ends itself 1.75 s after the arrival with ResetVfx
    EXPECT_FALSE(pw.follow->IsFocusTarget);
}
