#include "staff/labour_ai.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/game_manager.hpp"
#include "platform/animator.hpp"
#include "platform/log.hpp"
#include "platform/nav/straight_path_finder.hpp"
#include "platform/path_finder.hpp"
#include "platform/seeker.hpp"
#include "platform/world.hpp"
#include "player/camera_follow.hpp"
#include "staff/wait_point.hpp"
#include "support/core_scene.hpp"

using namespace orc;

namespace {

// A staff kind with nothing of its own: the base's task operations as they are.
struct PlainStaff : LabourAI {
    NpcType Kind() const override { return NpcType::Worker; }
    void Join(StaffRoster&, int, float, int, bool) override {}
};

// A staff kind that only counts its decisions.
struct CountingStaff : PlainStaff {
    int decisions = 0;
    void DecideNewTask() override { ++decisions; }
    bool RestNear(WaitPoint& wp) { return WalkToRest(&wp); }
};

struct StaffWorld {
    World w;
    CountingStaff* staff = nullptr;
    Animator* anim = nullptr;
    explicit StaffWorld(WorldOptions options = {}) : w(std::move(options)) {
        w.SetPathFinder(std::make_unique<StraightPathFinder>());
        GameObject* o = w.CreateObject("Worker");
        o->AddComponent<Seeker>();
        anim = w.CreateObject("Model", o)->AddComponent<Animator>();
        staff = o->AddComponent<CountingStaff>();
        w.Step();  // the first frame fills in the animator and the seeker
    }
    // A computed path as the path service hands it over.
    void Answer(std::vector<Vec3> points) {
        waypoints = std::move(points);
        PathResult r;
        r.status = PathStatus::Complete;
        r.waypoints = waypoints;
        staff->OnPathCalculate(r);
    }
    Vec3 Pos() const { return staff->gameObject->Position(); }
    std::vector<Vec3> waypoints;
};

}  // namespace

TEST(LabourAI, WalksEachWayPointInTurnAndDecidesOnceTheFrameAfterTheLast) {
    StaffWorld s;
    ASSERT_EQ(s.staff->animator, s.anim);
    s.staff->ControllerEnabled = true;
    s.Answer({{2, 0, 0}, {2, 0, 2}, {0, 0, 2}});
    ASSERT_TRUE(s.staff->Moving);
    int lastWp = 0;
    int reachedLastAt = -1;
    for (int frame = 0; frame < 200 && s.staff->Moving; ++frame) {
        const Vec3 target = s.waypoints[static_cast<std::size_t>(std::min(s.staff->currWpNum, 2))];
        s.w.Step();
        if (s.staff->currWpNum != lastWp) {
            EXPECT_EQ(s.staff->currWpNum, lastWp + 1);
            // The switch happens in the frame that brought it within 0.3 of the way-point.
            EXPECT_LT(Vec3::Distance(s.Pos(), target), 0.3f);
            lastWp = s.staff->currWpNum;
            if (lastWp == 3) {
                reachedLastAt = frame;
                EXPECT_TRUE(s.staff->Moving) << "the walk ends on the following frame";
                EXPECT_EQ(s.staff->decisions, 0);
            }
        }
        if (!s.staff->Moving) {
            EXPECT_EQ(frame, reachedLastAt + 1);
        }
    }
    EXPECT_FALSE(s.staff->Moving);
    EXPECT_EQ(s.staff->decisions, 1);
    s.w.RunFor(1.0);
    EXPECT_EQ(s.staff->decisions, 1) << "standing decides nothing";
    EXPECT_LT(Vec3::Distance(s.Pos(), {0, 0, 2}), 0.3f);
}

// A task given in the frame a walk ends, before the member's own step (as a zone's fixed step or an
// earlier object's frame gives it), with its path still being computed: the old walk's end must
// not run the new task's arrival step where the member stands. The new walk, once its path comes,
// ends at its own target with the one decision.
TEST(LabourAI, ANewTaskInTheFrameAWalkEndsArrivesWhereItWasSent) {
    // One fixed step in every frame: the task is given in the fixed step of the frame the walk ends.
    WorldOptions options;
    options.framesPerSecond = 50;
    StaffWorld s(options);
    struct TaskGiver : Behaviour {
        LabourAI* staff = nullptr;
        bool given = false;
        void FixedUpdate() override {
            if (given || !staff->Moving || staff->currWpNum < static_cast<int>(staff->path.size())) return;
            given = true;
            staff->TargetPos = {2, 0, 6};
            staff->CalculateAiPath();
        }
    };
    auto* giver = s.w.CreateObject("Giver")->AddComponent<TaskGiver>();
    giver->staff = s.staff;
    s.staff->ControllerEnabled = true;
    s.Answer({{2, 0, 0}});
    for (int frame = 0; frame < 300 && !giver->given; ++frame) s.w.Step();
    ASSERT_TRUE(giver->given);
    EXPECT_FALSE(s.staff->Moving) << "the old walk ended in that frame";
    EXPECT_EQ(s.staff->decisions, 0) << "the old walk's end is not the new task's arrival";
    for (int frame = 0; frame < 300 && s.staff->decisions == 0; ++frame) s.w.Step();
    EXPECT_EQ(s.staff->decisions, 1);
    EXPECT_LT(Vec3::Distance(s.Pos(), {2, 0, 6}), 0.3f) << "decided at the new target";
}

// A member that stays where it is for its new task drops the walk still under way.
TEST(LabourAI, StandingStillForANewTaskEndsTheWalkWithoutADecision) {
    StaffWorld s;
    s.staff->ControllerEnabled = true;
    s.Answer({{6, 0, 0}});
    s.w.RunFor(0.3);
    ASSERT_TRUE(s.staff->Moving);
    WaitPoint spot{s.w.CreateObject("Rest"), false};
    spot.waitPoint->SetPosition(s.Pos() + Vec3{0.5f, 0, 0});
    EXPECT_FALSE(s.staff->RestNear(spot)) << "a rest spot within a metre is not walked to";
    const Vec3 stopped = s.Pos();
    s.w.RunFor(2);
    EXPECT_FALSE(s.staff->Moving);
    EXPECT_EQ(s.staff->decisions, 0);
    EXPECT_LT(Vec3::Distance(s.Pos(), stopped), 0.01f);
}

// The heading turns about the vertical axis only; a way-point straight above keeps it.
TEST(LabourAI, TheHeadingNeverTiltsAndAPointStraightAboveKeepsIt) {
    StaffWorld s;
    s.staff->ControllerEnabled = true;
    s.Answer({{3, 2, 3}});
    for (int i = 0; i < 10; ++i) {
        s.w.Step();
        const Vec3 e = s.staff->gameObject->Rotation().EulerAngles();
        EXPECT_NEAR(std::fmod(e.x + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
        EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    }
    const Quat heading = s.staff->targetRot;
    EXPECT_NEAR(heading.EulerAngles().y, 45.0f, 1e-2f) << "toward the point, seen from above";
    const Vec3 here = s.Pos();
    s.Answer({here + Vec3{0, 5, 0}});
    for (int i = 0; i < 5; ++i) {
        s.w.Step();
        EXPECT_NEAR(std::fabs(Quat::Dot(heading, s.staff->targetRot)), 1.0f, 1e-6f) << "the heading is kept";
        EXPECT_NEAR(std::fmod(s.staff->gameObject->Rotation().EulerAngles().x + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    }
}

// "MoveVal" is 0 on every standing frame and follows the distance to the way-point, smoothed,
// while walking; a member never started ignores its frames.
TEST(LabourAI, MoveValFollowsTheWalkAndAMemberNeverStartedIgnoresFrames) {
    StaffWorld s;
    s.Answer({{10, 0, 0}});
    s.w.RunFor(0.5);
    EXPECT_EQ(s.Pos(), Vec3::Zero()) << "not started: no walk, no ground push";
    EXPECT_EQ(s.anim->GetFloat("MoveVal"), 0.0f);

    s.staff->ControllerEnabled = true;
    float previous = 0;
    for (int i = 0; i < 30; ++i) {
        s.w.Step();
        const float mv = s.anim->GetFloat("MoveVal");
        const float dist = s.staff->Dist.Magnitude();  // measured before this frame's move
        if (i < 3) {
            EXPECT_LT(mv, dist) << "smoothed: it rises toward the distance";
        }
        EXPECT_GT(mv, 0.0f);
        previous = mv;
    }
    EXPECT_GT(previous, 1.0f);
    s.staff->Moving = false;
    for (int i = 0; i < 5; ++i) {
        s.w.Step();
        EXPECT_EQ(s.anim->GetFloat("MoveVal"), 0.0f) << "standing, frame " << i;
        EXPECT_LT(s.staff->Dist.y, 0.0f) << "the ground push";
    }
}

// A task walk lets go of the rest spot at the request, before any answer; a walk to a newly
// reserved spot keeps it. A failed answer is logged and changes nothing.
TEST(LabourAI, ATaskWalkFreesTheRestSpotAtOnceAndAFailedPathChangesNothing) {
    StaffWorld s;
    s.staff->ControllerEnabled = true;
    WaitPoint spot{s.w.CreateObject("Rest"), false};
    s.staff->SetWp(spot);
    EXPECT_TRUE(spot.Using);
    EXPECT_EQ(s.staff->GetWaitPoint(), &spot);

    s.staff->TargetPos = {4, 0, 0};
    s.staff->CalculateAiPath(false);
    EXPECT_TRUE(spot.Using);
    s.staff->CalculateAiPath(true);
    EXPECT_FALSE(spot.Using) << "released at the request";
    EXPECT_EQ(s.staff->GetWaitPoint(), nullptr);
    EXPECT_FALSE(s.staff->Moving) << "the answer comes on a later frame";
    s.w.Step();
    s.w.Step();
    EXPECT_TRUE(s.staff->Moving);

    const int wp = s.staff->currWpNum;
    LogCapture log;
    PathResult failed;
    failed.status = PathStatus::Failed;
    failed.error = "off the mesh";
    s.staff->OnPathCalculate(failed);
    EXPECT_TRUE(s.staff->Moving);
    EXPECT_EQ(s.staff->currWpNum, wp);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines().back().find("A calculation fail with an error=> "), std::string::npos);
}

// Without an override the two task operations only say so.
TEST(LabourAI, TheBaseTaskOperationsAreNotImplemented) {
    World w;
    auto* base = w.CreateObject("Plain")->AddComponent<PlainStaff>();
    LogCapture log;
    base->SetCap(3, false);
    base->DecideNewTask();
    ASSERT_EQ(log.Lines().size(), 2u);
    for (const auto& line : log.Lines()) EXPECT_NE(line.find("Not implemented yet=>"), std::string::npos);
}

// A speed upgrade sets the speed and the animator's "MoveSpeed"; shown, the camera rig goes to the
// member's camera point and the speed effect appears at its anchor once the rig is there.
TEST(LabourAI, AShownSpeedUpgradeMovesTheCameraThenShowsTheEffect) {
    test::TestWorld tw;
    tw.Scene("scene/core.json", test::kCoreScene);
    World& w = tw.Build();
    w.SetPathFinder(std::make_unique<StraightPathFinder>());
    GameObject* camObj = w.Find("Main Camera");
    auto* rig = camObj->AddComponent<CameraFollow>();
    rig->offset = {0, 10, -10};
    rig->smoothSpeed = 8;
    GameManager::camFollow = rig;
    GameObject* o = w.CreateObject("Worker");
    auto* anim = w.CreateObject("Model", o)->AddComponent<Animator>();
    auto* staff = o->AddComponent<CountingStaff>();
    staff->lvlupCamPoint = w.CreateObject("CamPoint");
    staff->lvlupCamPoint->SetPosition({20, 0, 20});
    staff->lvlupVfxPoint = w.CreateObject("VfxPoint", o);
    w.Step();

    staff->SetSpeed(7.5f, false);
    EXPECT_EQ(staff->groundSpeed, 7.5f);
    EXPECT_EQ(anim->GetFloat("MoveSpeed"), 7.5f);
    GameObject* vfx = w.Find("GameManager/LvlupVfx");
    ASSERT_NE(vfx, nullptr);
    EXPECT_FALSE(vfx->ActiveSelf());

    staff->SetSpeed(9.0f, true);
    EXPECT_FALSE(vfx->ActiveSelf()) << "not before the rig arrives";
    EXPECT_TRUE(rig->IsFocusTarget);
    EXPECT_EQ(rig->FocusTarget, staff->lvlupCamPoint);
    const double asked = w.time.time;
    while (!vfx->ActiveSelf() && w.time.time < asked + 5) w.Step();
    ASSERT_TRUE(vfx->ActiveSelf());
    EXPECT_GT(w.time.time, asked + 0.1) << "after the glide";
    EXPECT_EQ(vfx->Parent(), staff->lvlupVfxPoint) << "the effect shows at the member's anchor";
    EXPECT_TRUE(w.Find("GameManager/LvlupVfx/SpeedVfx") == nullptr ||
                vfx->Find("SpeedVfx")->ActiveSelf()) << "the speed effect, not the capacity one";
}
