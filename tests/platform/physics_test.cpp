#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/character_controller.hpp"
#include "platform/engine.hpp"
#include "platform/physics.hpp"

using namespace orc;

namespace {

// Writes every notice its object hears, with the fixed step it came in.
struct Recorder : Behaviour {
    std::vector<std::string>* log = nullptr;
    std::vector<long>* steps = nullptr;  // fixed step of each stay
    long* step = nullptr;
    ContactInfo lastContact;
    // Optional reaction to a stay: deactivates this object on the given stay.
    GameObject* deactivateOnStay = nullptr;
    bool inHandler = false;
    bool nested = false;  // a notice arrived while a handler was still running

    void Note(const std::string& s) {
        if (inHandler) nested = true;
        log->push_back(s);
    }
    void OnTriggerEnter(Collider& c) override { Note("enter " + c.gameObject->name); }
    void OnTriggerStay(Collider& c) override {
        Note("stay " + c.gameObject->name);
        if (steps) steps->push_back(*step);
        if (deactivateOnStay && deactivateOnStay == c.gameObject) {
            inHandler = true;
            deactivateOnStay->SetActive(false);
            inHandler = false;
            log->push_back("handler done");
        }
    }
    void OnTriggerExit(Collider& c) override { Note("exit " + c.gameObject->name); }
    void OnContactStay(const ContactInfo& c) override {
        lastContact = c;
        Note("contact " + c.other->gameObject->name);
    }
    void OnContactExit(Collider& c) override { Note("contact exit " + c.gameObject->name); }
};

// Counts fixed steps and keeps the mover's position at each (the physics step after it sees the
// same position).
struct StepCounter : Behaviour {
    long count = 0;
    std::vector<Vec3> positions;
    GameObject* watched = nullptr;
    void FixedUpdate() override {
        ++count;
        if (watched) positions.push_back(watched->Position());
    }
};

// Moves its controller at a constant velocity every frame.
struct Driver : Behaviour {
    CharacterController* cc = nullptr;
    Vec3 velocity;
    void Update() override { cc->Move(velocity * world->time.deltaTime); }
};

struct PhysicsWorld {
    World w;
    std::vector<std::string> log;
    std::vector<long> staySteps;
    StepCounter* counter;
    GameObject* mover;
    CharacterController* cc;
    Recorder* rec;

    explicit PhysicsWorld(Vec3 start = {0, 0, 0}) {
        counter = w.CreateObject("Counter")->AddComponent<StepCounter>();
        mover = w.CreateObject("Mover");
        mover->SetPosition(start);
        cc = mover->AddComponent<CharacterController>();
        cc->radius = 0.5f;
        cc->height = 2;
        cc->center = {0, 1, 0};
        rec = mover->AddComponent<Recorder>();
        rec->log = &log;
        rec->steps = &staySteps;
        rec->step = &counter->count;
        counter->watched = mover;
    }
    Collider* Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger, std::string tag = "Untagged",
                  float heading = 0) {
        GameObject* o = w.CreateObject(name);
        o->SetPosition(pos);
        o->SetEulerAngles({0, heading, 0});
        o->tag = std::move(tag);
        auto* c = o->AddComponent<Collider>();
        c->SetBox({}, size).SetTrigger(trigger);
        return c;
    }
    Driver* Drive(Vec3 velocity) {
        auto* d = mover->AddComponent<Driver>();
        d->cc = cc;
        d->velocity = velocity;
        return d;
    }
    int Count(const std::string& entry) const {
        int n = 0;
        for (const auto& l : log) n += l == entry;
        return n;
    }
};

}  // namespace

TEST(Physics, WalkThroughAZoneEntersOnceStaysEachFixedStepAndExitsOnce) {
    PhysicsWorld pw({0, 0, 0});
    pw.Box("Zone", {5, 1, 0}, {2, 2, 2}, true);
    pw.Drive({3, 0, 0});
    pw.w.AwakePending();
    pw.w.RunFor(3.5);
    ASSERT_GT(pw.mover->Position().x, 8.0f);
    // The capsule (radius 0.5) overlaps the box [4, 6] while its axis is within [3.5, 6.5].
    int overlapping = 0;
    for (Vec3 p : pw.counter->positions) overlapping += p.x >= 3.5f && p.x <= 6.5f;
    EXPECT_EQ(pw.Count("enter Zone"), 1);
    EXPECT_EQ(pw.Count("exit Zone"), 1);
    EXPECT_EQ(pw.Count("stay Zone"), overlapping);
    EXPECT_NEAR(overlapping, 50, 1);  // 3 m at 3 m/s, 50 steps a second
    // One stay per fixed step, between the enter and the exit.
    for (std::size_t i = 1; i < pw.staySteps.size(); ++i) EXPECT_EQ(pw.staySteps[i], pw.staySteps[i - 1] + 1);
    EXPECT_EQ(pw.log.front(), "enter Zone");
    EXPECT_EQ(pw.log[1], "stay Zone");
    EXPECT_EQ(pw.log.back(), "exit Zone");
}

TEST(Physics, ZoneSwitchedOffWhileInsideReportsExitAndEntersAgainWhenBack) {
    struct Case {
        const char* how;
        void (*off)(Collider&);
        void (*on)(Collider&);
    };
    const Case cases[] = {
        {"deactivated", [](Collider& z) { z.gameObject->SetActive(false); }, [](Collider& z) { z.gameObject->SetActive(true); }},
        {"parent deactivated", [](Collider& z) { z.gameObject->Parent()->SetActive(false); },
         [](Collider& z) { z.gameObject->Parent()->SetActive(true); }},
        {"collider disabled", [](Collider& z) { z.SetEnabled(false); }, [](Collider& z) { z.SetEnabled(true); }},
        {"mover's controller disabled", [](Collider& z) { z.world->Find("Mover")->GetComponent<CharacterController>()->SetEnabled(false); },
         [](Collider& z) { z.world->Find("Mover")->GetComponent<CharacterController>()->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        PhysicsWorld pw;
        GameObject* station = pw.w.CreateObject("Station");
        Collider* zone = pw.Box("Zone", {0, 1, 0}, {3, 2, 3}, true);
        zone->gameObject->SetParent(station);
        pw.w.AwakePending();
        pw.w.RunFor(0.2);
        ASSERT_EQ(pw.Count("enter Zone"), 1);
        c.off(*zone);
        EXPECT_EQ(pw.log.back(), "exit Zone");  // at once, not at the next step
        int stays = pw.Count("stay Zone");
        pw.w.RunFor(0.2);
        EXPECT_EQ(pw.Count("stay Zone"), stays);
        EXPECT_EQ(pw.Count("exit Zone"), 1);
        c.on(*zone);
        pw.w.RunFor(0.1);
        EXPECT_EQ(pw.Count("enter Zone"), 2);
        EXPECT_GT(pw.Count("stay Zone"), stays);
    }
}

TEST(Physics, ZoneOrMoverDestroyedWhileInsideReportsExitOnce) {
    PhysicsWorld pw;
    pw.Box("Zone", {0, 1, 0}, {3, 2, 3}, true);
    pw.w.AwakePending();
    pw.w.RunFor(0.1);
    pw.w.Destroy(pw.w.Find("Zone"));
    pw.w.Step();
    EXPECT_EQ(pw.Count("exit Zone"), 1);
    pw.w.RunFor(0.1);
    EXPECT_EQ(pw.Count("exit Zone"), 1);

    // The mover's own object going: its behaviours hear the exit before they go.
    PhysicsWorld other;
    other.Box("Zone", {0, 1, 0}, {3, 2, 3}, true);
    other.w.AwakePending();
    other.w.RunFor(0.1);
    other.mover->SetActive(false);
    EXPECT_EQ(other.log.back(), "exit Zone");
}

TEST(Physics, ZoneSwitchedOffByAHandlerReportsItsExitAfterTheHandlerReturns) {
    PhysicsWorld pw;
    Collider* a = pw.Box("A", {0, 1, 0}, {3, 2, 3}, true);
    pw.Box("B", {0, 1, 0}, {3, 2, 3}, true);
    pw.rec->deactivateOnStay = a->gameObject;
    pw.w.AwakePending();
    pw.w.RunFor(0.1);
    EXPECT_FALSE(pw.rec->nested);
    std::vector<std::string> expected = {"enter A", "stay A", "handler done", "exit A", "enter B", "stay B"};
    ASSERT_GE(pw.log.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(pw.log.begin(), pw.log.begin() + 6), expected);
    EXPECT_EQ(pw.Count("enter A"), 1);
}

TEST(Physics, NoticesComeInCreationOrderWithExitsFirst) {
    PhysicsWorld pw({-10, 0, 0});
    // Created in this order, but laid out so that the grid meets them the other way round.
    pw.Box("First", {20, 1, 20}, {3, 2, 3}, true);
    pw.Box("Second", {0, 1, 0}, {3, 2, 3}, true);
    pw.Box("Third", {20, 1, 20}, {3, 2, 3}, true);
    pw.w.AwakePending();
    pw.w.RunFor(0.1);
    EXPECT_TRUE(pw.log.empty());
    pw.mover->SetPosition({0, 0, 0});
    pw.w.RunFor(0.03);
    pw.log.clear();
    pw.mover->SetPosition({20, 0, 20});  // out of Second, into First and Third, in one step
    pw.w.RunFor(0.03);
    std::vector<std::string> expected = {"exit Second", "enter First", "stay First", "enter Third", "stay Third"};
    ASSERT_GE(pw.log.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(pw.log.begin(), pw.log.begin() + 5), expected);
}

TEST(Physics, ZoneShrunkToNothingReportsExit) {
    PhysicsWorld pw;
    Collider* zone = pw.Box("Zone", {0, 1, 0}, {3, 2, 3}, true);
    pw.w.AwakePending();
    pw.w.RunFor(0.1);
    pw.w.GetTweens().Scale(zone->gameObject, Vec3::Zero(), 0.5f);
    pw.w.RunFor(0.6);
    EXPECT_EQ(pw.Count("exit Zone"), 1);
    EXPECT_TRUE(zone->gameObject->ActiveSelf());
}

TEST(Physics, TearingTheWorldDownSendsNoNotices) {
    std::vector<std::string> log;
    {
        PhysicsWorld pw;
        pw.Box("Zone", {0, 1, 0}, {3, 2, 3}, true);
        pw.w.AwakePending();
        pw.w.RunFor(0.1);
        pw.rec->log = &log;
    }
    EXPECT_TRUE(log.empty());
}

namespace {
// Whether the capsule overlaps any of the boxes, beyond float noise.
bool Overlaps(const CharacterController& cc, const std::vector<Collider*>& walls) {
    Capsule cap = cc.WorldCapsule();
    for (Collider* w : walls) {
        if (Separate(cap, w->Shape()).distance < -1e-4f) return true;
    }
    return false;
}
}  // namespace

TEST(Physics, CharacterNeverPassesThroughWalls) {
    struct Case {
        const char* what;
        Vec3 start;
        Vec3 motion;   // per move
        int moves;
        float heading;  // of the wall
        // Where the character must stay: the signed distance of its position along `side`
        // from the wall's centre must stay above `limit`.
        Vec3 side;
        float limit;
    };
    const Case cases[] = {
        {"head on, slow", {0, 0, -3}, {0, 0, 0.1f}, 60, 0, {0, 0, -1}, 0.6f},
        {"head on, 10 m per move", {0, 0, -3}, {0, 0, 10}, 5, 0, {0, 0, -1}, 0.6f},
        {"head on, 100 m in one move", {0, 0, -3}, {0, 0, 100}, 1, 0, {0, 0, -1}, 0.6f},
        {"at an angle", {-2, 0, -3}, {0.05f, 0, 0.1f}, 60, 0, {0, 0, -1}, 0.6f},
        {"turned wall", {-3, 0, -3}, {0.1f, 0, 0.1f}, 80, 45, {-0.7071f, 0, -0.7071f}, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld pw(c.start);
        Collider* wall = pw.Box("Wall", {0, 1.5f, 0}, {8, 3, 0.2f}, false, "Wall", c.heading);
        pw.w.AwakePending();
        pw.w.Step();
        for (int i = 0; i < c.moves; ++i) {
            pw.cc->Move(c.motion);
            Vec3 p = pw.mover->Position();
            ASSERT_GT(Vec3::Dot(p, c.side), c.limit - 0.01f) << "move " << i;
            ASSERT_FALSE(Overlaps(*pw.cc, {wall})) << "move " << i;
        }
        // Pressed against the wall at the end: touching, not through.
        EXPECT_NEAR(Vec3::Dot(pw.mover->Position(), c.side), 0.6f, 0.01f);
    }
}

// The map's lookup grid is rebuilt as walls come: a wall added later, one spanning many cells and
// one far from the rest, each stops the character wherever it meets it.
TEST(Physics, WallsAddedLaterStopTheCharacterInEveryCellTheyCover) {
    PhysicsWorld pw({15, 0, -3});
    pw.Box("Far", {60, 1.5f, 60}, {1, 3, 1}, false, "Wall");
    pw.w.AwakePending();
    pw.w.Step();
    pw.cc->Move({0, 0, 10});
    EXPECT_NEAR(pw.mover->Position().z, 7, 0.01f) << "nothing in the way yet";
    pw.mover->SetPosition({15, 0, -3});
    Collider* wall = pw.Box("Long wall", {0, 1.5f, 0}, {40, 3, 0.2f}, false, "Wall");
    pw.w.AwakePending();
    pw.w.Step();
    for (const float x : {-15.0f, 0.0f, 15.0f}) {
        SCOPED_TRACE(x);
        pw.mover->SetPosition({x, 0, -3});
        pw.cc->Move({0, 0, 10});
        EXPECT_NEAR(pw.mover->Position().z, -0.6f, 0.01f);
        EXPECT_FALSE(Overlaps(*pw.cc, {wall}));
    }
    pw.mover->SetPosition({60, 0, 57});
    pw.cc->Move({0, 0, 10});
    EXPECT_NEAR(pw.mover->Position().z, 59, 0.01f) << "stopped by the far box";
}

TEST(Physics, CharacterSlidesAlongAWallAndRoundCorners) {
    // A wall along x at z = 0, ending at x = 4; an inner corner with a second wall at x = -4.
    PhysicsWorld pw({0, 0, -1});
    std::vector<Collider*> walls = {pw.Box("WallA", {0, 1.5f, 0}, {8, 3, 0.2f}, false, "Wall"),
                                    pw.Box("WallB", {-4, 1.5f, -2}, {0.2f, 3, 4}, false, "Wall")};
    pw.w.AwakePending();
    pw.w.Step();
    // Diagonally into the wall, toward +x: it keeps the x part of the motion.
    for (int i = 0; i < 30; ++i) pw.cc->Move({0.1f, 0, 0.1f});
    Vec3 p = pw.mover->Position();
    EXPECT_NEAR(p.x, 3.0f, 0.01f);
    EXPECT_NEAR(p.z, -0.6f, 0.01f);
    // Past the end of the wall the way is open again: it goes round the corner.
    for (int i = 0; i < 30; ++i) pw.cc->Move({0.1f, 0, 0.1f});
    p = pw.mover->Position();
    EXPECT_GT(p.z, 0.5f);
    EXPECT_FALSE(Overlaps(*pw.cc, walls));
    // Into the inner corner: wedged in it, overlapping neither wall.
    pw.mover->SetPosition({-2, 0, -2});
    for (int i = 0; i < 60; ++i) {
        pw.cc->Move({-0.2f, 0, 0.15f});
        ASSERT_FALSE(Overlaps(*pw.cc, walls));
    }
    p = pw.mover->Position();
    EXPECT_NEAR(p.x, -4 + 0.1f + 0.5f, 0.01f);
    EXPECT_NEAR(p.z, -0.1f - 0.5f, 0.01f);
}

TEST(Physics, GroundedOnTheFloorOrABoxAndFallingWithSimpleMove) {
    PhysicsWorld pw({0, 3, 0});
    pw.Box("Step", {5, 0.25f, 0}, {2, 0.5f, 2}, false);
    pw.w.AwakePending();
    pw.w.Step();
    EXPECT_FALSE(pw.cc->IsGrounded());
    for (int i = 0; i < 120 && !pw.cc->IsGrounded(); ++i) {
        pw.cc->SimpleMove({0, 0, 0});
        pw.w.Step();
    }
    EXPECT_TRUE(pw.cc->IsGrounded());
    EXPECT_NEAR(pw.mover->Position().y, 0.0f, 1e-4f);
    // A move with nothing below it is not grounded (the grounded flag tells about the last move).
    pw.cc->Move({0.1f, 0, 0});
    EXPECT_FALSE(pw.cc->IsGrounded());
    pw.cc->Move({0, -0.05f, 0});
    EXPECT_TRUE(pw.cc->IsGrounded());
    EXPECT_NEAR(pw.cc->Velocity().y, 0.0f, 1e-3f);
    // On top of a box.
    pw.mover->SetPosition({5, 1, 0});
    pw.cc->Move({0, -1, 0});
    EXPECT_TRUE(pw.cc->IsGrounded());
    EXPECT_NEAR(pw.mover->Position().y, 0.5f, 0.01f);
    // Without the floor plane a character off the box falls through.
    pw.w.GetPhysics().floorEnabled = false;
    pw.mover->SetPosition({0, 0, 0});
    pw.cc->Move({0, -1, 0});
    EXPECT_FALSE(pw.cc->IsGrounded());
    EXPECT_NEAR(pw.mover->Position().y, -1.0f, 1e-4f);
}

// A character the ground holds stands where it is, bit for bit, however often it is pressed down;
// moved, placed anew or with the ground changed under it, it falls and settles again.
TEST(Physics, ACharacterHeldByTheGroundStandsStillUntilMovedPlacedOrTheGroundChanges) {
    struct Case {
        const char* what;
        float startX;  // 0: over the box; 3: beside it, on the floor
        void (*change)(PhysicsWorld&, Collider& box);
        float settlesAt;  // the height it comes to rest at after the change
    };
    const Case cases[] = {
        {"the box taken away", 0, [](PhysicsWorld&, Collider& box) { box.SetEnabled(false); }, 0.0f},
        {"the box lowered", 0, [](PhysicsWorld&, Collider& box) { box.gameObject->SetPosition({0, 0.1f, 0}); }, 0.35f},
        {"the floor lowered", 3, [](PhysicsWorld& pw, Collider&) { pw.w.GetPhysics().floorHeight = -1; }, -1.0f},
        {"placed higher", 3, [](PhysicsWorld& pw, Collider&) { pw.mover->SetPosition({3, 2, 0}); }, 0.0f},
        {"moved sideways onto the box", 1.6f, [](PhysicsWorld& pw, Collider&) { pw.cc->Move({-0.8f, 0.6f, 0}); }, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld pw({c.startX, 1, 0});
        Collider* box = pw.Box("Box", {0, 0.25f, 0}, {2, 0.5f, 2}, false);
        pw.w.AwakePending();
        const auto press = [&pw](int frames) {
            for (int i = 0; i < frames; ++i) {
                pw.cc->Move({0, -0.003f, 0});
                pw.w.Step();
            }
        };
        pw.cc->Move({0, -2, 0});  // lands
        press(3);
        const Vec3 at = pw.mover->Position();
        const std::uint64_t version = pw.mover->PoseVersion();
        press(200);
        EXPECT_TRUE(SameBits(pw.mover->Position(), at));
        EXPECT_EQ(pw.mover->PoseVersion(), version) << "not even turned or placed again";
        EXPECT_TRUE(pw.cc->IsGrounded());
        EXPECT_EQ(pw.cc->Velocity(), Vec3(0, 0, 0));

        c.change(pw, *box);
        for (int i = 0; i < 120; ++i) {
            pw.cc->Move({0, -0.05f, 0});
            pw.w.Step();
        }
        EXPECT_NEAR(pw.mover->Position().y, c.settlesAt, 0.01f);
        EXPECT_TRUE(pw.cc->IsGrounded());
        const Vec3 again = pw.mover->Position();
        press(50);
        EXPECT_TRUE(SameBits(pw.mover->Position(), again)) << "settled again";
    }
}

// Pressed down on a rounded top, a character slides off rather than standing.
TEST(Physics, ACharacterPressedDownOnARoundedTopSlidesOff) {
    PhysicsWorld pw({0.4f, 2, 0});
    GameObject* ball = pw.w.CreateObject("Ball");
    ball->AddComponent<Collider>()->SetSphere({0, 0, 0}, 1);
    pw.w.AwakePending();
    pw.cc->Move({0, -1.5f, 0});
    for (int i = 0; i < 300; ++i) {
        pw.cc->Move({0, -0.05f, 0});
        pw.w.Step();
    }
    EXPECT_GT(pw.mover->Position().x, 1.4f) << "off the ball, on the floor beside it";
    EXPECT_NEAR(pw.mover->Position().y, 0.0f, 1e-3f);
}

TEST(Physics, DisabledControllerNeitherMovesNorCollides) {
    PhysicsWorld pw;
    pw.Box("Zone", {0, 1, 0}, {3, 2, 3}, true);
    pw.cc->SetEnabled(false);
    pw.w.AwakePending();
    pw.w.RunFor(0.2);
    EXPECT_EQ(pw.cc->Move({1, 0, 0}), kCollidedNone);
    EXPECT_EQ(pw.mover->Position(), Vec3(0, 0, 0));
    EXPECT_FALSE(pw.cc->SimpleMove({1, 0, 0}));
    EXPECT_TRUE(pw.log.empty());
}

TEST(Physics, NonFiniteMoveIsIgnored) {
    PhysicsWorld pw;
    pw.w.AwakePending();
    pw.w.Step();
    LogCapture capture;
    pw.cc->Move({std::nanf(""), 0, 1});
    EXPECT_EQ(pw.mover->Position(), Vec3(0, 0, 0));
    EXPECT_EQ(capture.Count("not finite", true), 1);
}

TEST(Physics, ContactsWithSolidsOncePerFixedStepWithTheirNormalUntilTheyEnd) {
    PhysicsWorld pw({0, 0, -1});
    pw.Box("Wall", {0, 1.5f, 0}, {8, 3, 0.2f}, false, "Wall");
    Driver* d = pw.Drive({0, 0, 2});
    pw.w.AwakePending();
    pw.w.RunFor(1.0);
    ASSERT_GT(pw.Count("contact Wall"), 0);
    EXPECT_NEAR(pw.rec->lastContact.normal.z, -1.0f, 1e-4f);
    EXPECT_NEAR(pw.rec->lastContact.point.z, -0.1f, 1e-4f);
    // Standing still against it, the contact goes on: once per fixed step.
    d->velocity = {};
    int before = pw.Count("contact Wall");
    long steps = pw.counter->count;
    pw.w.RunFor(0.5);
    EXPECT_EQ(pw.Count("contact Wall") - before, pw.counter->count - steps);
    EXPECT_EQ(pw.Count("contact exit Wall"), 0);
    d->velocity = {0, 0, -2};
    pw.w.RunFor(0.3);
    EXPECT_EQ(pw.Count("contact exit Wall"), 1);
    EXPECT_EQ(pw.log.back(), "contact exit Wall");
}

TEST(Physics, SensorInFrontOfTheCharacterTouchesWallsOnlyWhileFacingThem) {
    PhysicsWorld pw({0, 0, -0.6f});  // the capsule touches the wall
    pw.Box("Wall", {0, 1.5f, 0}, {8, 3, 0.2f}, false, "Wall");
    GameObject* sensorObj = pw.w.CreateObject("Sensor", pw.mover);
    sensorObj->SetLocalPosition({0, 1, 0.45f});
    sensorObj->AddComponent<Collider>()->SetSphere({}, 0.2f);
    std::vector<std::string> sensorLog;
    auto* sensorRec = sensorObj->AddComponent<Recorder>();
    sensorRec->log = &sensorLog;
    pw.w.AwakePending();
    pw.w.RunFor(0.1);
    ASSERT_FALSE(sensorLog.empty());
    EXPECT_EQ(sensorLog.back(), "contact Wall");
    EXPECT_NEAR(sensorRec->lastContact.normal.z, -1.0f, 1e-4f);
    // The sensor rides with the character: it never blocks its own character.
    pw.cc->Move({0, 0, -0.5f});
    EXPECT_NEAR(pw.mover->Position().z, -1.1f, 1e-4f);
    pw.cc->Move({0, 0, 0.5f});
    pw.w.RunFor(0.1);
    EXPECT_EQ(sensorLog.back(), "contact Wall");
    // Turned away, the sensor leaves the wall although the capsule still touches it.
    pw.mover->SetEulerAngles({0, 180, 0});
    pw.w.RunFor(0.1);
    EXPECT_EQ(sensorLog.back(), "contact exit Wall");
    ASSERT_FALSE(pw.log.empty());
    EXPECT_EQ(pw.log.back(), "contact Wall");
}

// What a character found around it on earlier moves never outlives a change to the map: a wall
// moved, switched off or made a zone counts from the next step, however close it was.
TEST(Physics, WallChangedNearACharacterCountsFromTheNextStep) {
    struct Case {
        const char* what;
        Vec3 wallAt;  // before the change
        void (*change)(Collider&);
        float endZ;  // after a move of 0.4 m toward +z from z = -0.9: -0.6 against the wall, -0.5 free
    };
    const Case cases[] = {
        {"moved into the way", {2.5f, 1.5f, 0}, [](Collider& w) { w.gameObject->SetPosition({0, 1.5f, 0}); }, -0.6f},
        {"moved out of the way", {0, 1.5f, 0}, [](Collider& w) { w.gameObject->SetPosition({2.5f, 1.5f, 0}); }, -0.5f},
        {"switched off", {0, 1.5f, 0}, [](Collider& w) { w.SetEnabled(false); }, -0.5f},
        {"made a zone", {0, 1.5f, 0}, [](Collider& w) { w.isTrigger = true; }, -0.5f},
        {"widened into the way", {2.5f, 1.5f, 0}, [](Collider& w) { w.size = {6, 3, 0.2f}; }, -0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld pw({0, 0, -0.9f});
        Collider* wall = pw.Box("Wall", c.wallAt, {1, 3, 0.2f}, false, "Wall");
        pw.w.AwakePending();
        pw.w.Step();
        for (int i = 0; i < 10; ++i) {  // shuffles on the spot: the character has looked around
            pw.cc->Move({0, 0, 0.02f});
            pw.cc->Move({0, 0, -0.02f});
            pw.w.Step();
        }
        c.change(*wall);
        pw.w.Step();
        pw.cc->Move({0, 0, 0.4f});
        EXPECT_NEAR(pw.mover->Position().z, c.endZ, 0.01f);
    }
}

// A character whose components hear no notices still keeps its zones: one that starts listening
// later hears it stay where it already was (no second enter), then the exit when it leaves.
TEST(Physics, ListenerSwitchedOnLaterHearsStaysWithoutASecondEnter) {
    PhysicsWorld pw;
    pw.rec->SetEnabled(false);
    pw.Box("Zone", {0, 1, 0}, {3, 2, 3}, true);
    Collider* gone = pw.Box("Gone", {0.5f, 1, 0}, {3, 2, 3}, true);
    pw.w.AwakePending();
    pw.w.RunFor(0.2);
    gone->SetEnabled(false);  // ended while nobody listened: never heard of
    pw.w.RunFor(0.2);
    pw.rec->SetEnabled(true);
    pw.w.RunFor(0.1);
    EXPECT_EQ(pw.Count("enter Zone"), 0);
    EXPECT_GT(pw.Count("stay Zone"), 0);
    EXPECT_EQ(pw.Count("stay Gone") + pw.Count("exit Gone"), 0);
    pw.mover->SetPosition({10, 0, 0});
    pw.w.RunFor(0.1);
    EXPECT_EQ(pw.log.back(), "exit Zone");
    EXPECT_EQ(pw.Count("exit Zone"), 1);
}

// A character standing where nobody hears it keeps what it overlaps up to date all the same: a
// zone it comes to overlap while unheard (its capsule grown or shifted, it or the zone moved) is
// one it is already in when a listener is switched on, heard staying without an enter.
TEST(Physics, UnheardStandingCharacterTakesUpZonesItComesToOverlap) {
    struct Case {
        const char* name;
        void (*change)(PhysicsWorld&, Collider& zone);
    } cases[] = {
        {"radius grown", [](PhysicsWorld& pw, Collider&) { pw.cc->radius = 1.2f; }},
        {"centre shifted", [](PhysicsWorld& pw, Collider&) { pw.cc->center = {1, 1, 0}; }},
        {"height grown", [](PhysicsWorld& pw, Collider&) { pw.cc->height = 5; }},
        {"character placed", [](PhysicsWorld& pw, Collider&) { pw.mover->SetPosition({1.2f, 0, 0}); }},
        {"zone moved", [](PhysicsWorld&, Collider& zone) { zone.gameObject->SetPosition({0.5f, 1, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld pw;
        pw.rec->SetEnabled(false);
        Collider* zone = pw.Box("Zone", {1.6f, 1, 0}, {1, 2, 1}, true);
        if (std::string(c.name) == "height grown") zone->gameObject->SetPosition({0, 3.5f, 0});
        pw.w.AwakePending();
        pw.w.RunFor(0.2);
        c.change(pw, *zone);
        pw.w.RunFor(0.2);
        pw.rec->SetEnabled(true);
        pw.w.RunFor(0.1);
        EXPECT_EQ(pw.Count("enter Zone"), 0);
        EXPECT_GT(pw.Count("stay Zone"), 0);
    }
}

// Only components whose class handles notices are told of them; a class that takes its handlers
// from another component class handles them too.
TEST(Physics, HandlersTakenFromABaseComponentClassAreHeard) {
    struct Inherited : Recorder {};
    PhysicsWorld pw;
    pw.rec->SetEnabled(false);
    auto* heir = pw.mover->AddComponent<Inherited>();
    heir->log = &pw.log;
    pw.Box("Zone", {0, 1, 0}, {3, 2, 3}, true);
    pw.w.AwakePending();
    pw.w.RunFor(0.1);
    EXPECT_EQ(pw.Count("enter Zone"), 1);
    EXPECT_GT(pw.Count("stay Zone"), 0);
}

// A wall rides with the character from the step after an ancestor of it is put under the
// character, and stands in the map again after it is taken back out, however many levels lie
// between the wall and the moved ancestor.
TEST(Physics, WallPutUnderTheCharacterRidesWithItUntilTakenOut) {
    for (int levels : {1, 3, 12}) {
        SCOPED_TRACE(levels);
        PhysicsWorld pw({0, 0, -3});
        GameObject* top = pw.w.CreateObject("Top");
        GameObject* under = top;
        for (int i = 1; i < levels; ++i) under = pw.w.CreateObject("Level" + std::to_string(i), under);
        GameObject* wallObj = pw.w.CreateObject("Wall", under);
        wallObj->SetPosition({0, 1.5f, 0});
        wallObj->AddComponent<Collider>()->SetBox({}, {8, 3, 0.2f});
        pw.w.AwakePending();
        pw.w.Step();
        pw.cc->Move({0, 0, 5});
        EXPECT_NEAR(pw.mover->Position().z, -0.6f, 0.01f) << "stopped by the wall in the map";

        top->SetParent(pw.mover);
        pw.w.Step();
        pw.cc->Move({0, 0, 0.5f});
        EXPECT_NEAR(pw.mover->Position().z, -0.1f, 0.01f) << "a wall riding with it blocks nothing";

        top->SetParent(nullptr);
        top->SetPosition({0, 0, 10});  // the wall now stands at z = 10 in the map
        pw.w.Step();
        pw.cc->Move({0, 0, 20});
        EXPECT_NEAR(pw.mover->Position().z, 10 - 0.6f, 0.01f) << "back in the map, it stops the character again";
    }
}
