// World values that are worked out once and kept until something they depend on changes: object
// poses, a still character's zones and contacts, what the camera sees, the creation steps waiting
// for an activation. Each must follow every change, and answer exactly as working it out anew.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/character_controller.hpp"
#include "platform/engine.hpp"
#include "platform/physics.hpp"

using namespace orc;

namespace {

// Each test changes something in a small world and checks what the engine reports next against a
// value known by other means. The pose tests build a Chain of parented objects, and the first
// compares its leaf with ComposedAnew, which uses only local values and parent links.
// StillCharacter puts a character into a trigger zone, and its Heard component logs callbacks
// while the zone and a wall change. The other tests build their own worlds for a camera probe,
// delayed Awake calls and an animator. In the tests driven by a table, a value is normally read or
// left to settle before a change, so that an outdated one would show.
struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// The world pose composed from the local values, root first, without anything kept.
Pose ComposedAnew(const GameObject* o) {
    // A root's local values are its world values, which ends the recursion.
    if (!o->Parent()) return {o->LocalPosition(), o->LocalRotation(), o->LocalScale()};
    const Pose up = ComposedAnew(o->Parent());
    // The order matters: the parent's scale stretches the local position, its rotation turns the
    // result, and its position is added last. With root's scale at one, the leaf's local z of 1.5
    // under mid's scale of 2 ends up 3 units along mid's forward axis.
    return {up.rotation * Vec3::Scale(up.scale, o->LocalPosition()) + up.position, up.rotation * o->LocalRotation(),
            Vec3::Scale(up.scale, o->LocalScale())};
}

// One line of descent, root to mid to leaf, with other standing apart as a second root to move mid
// under. The world is declared first because the pointers after it are initialised by calls on it.
struct Chain {
    World w;
    GameObject* root = w.CreateObject("root");
    GameObject* mid = w.CreateObject("mid", root);
    GameObject* leaf = w.CreateObject("leaf", mid);
    GameObject* other = w.CreateObject("other");
    Chain() {
        // Offsets, turns and a scale are spread over the levels, so leaving out an ancestor's part
        // would change the leaf's pose.
        root->SetPosition({3, 0, -2});
        root->SetEulerAngles({0, 30, 0});
        mid->SetLocalPosition({1, 2, 3});
        mid->SetLocalScale({2, 2, 2});
        leaf->SetLocalPosition({0, 0, 1.5f});
        leaf->SetLocalEulerAngles({0, 45, 0});
        other->SetPosition({-4, 1, 7});
        other->SetEulerAngles({0, -60, 0});
    }
};

}  // namespace

TEST(KeptWorldValues, AnObjectsPoseFollowsEveryChangeAboveIt) {
    // Each entry changes one object of the chain, but only the leaf is checked, so most changes
    // have to reach it from above.
    const std::vector<std::pair<const char*, std::function<void(Chain&)>>> changes = {
        {"root moved", [](Chain& c) { c.root->SetPosition({-1, 0, 5}); }},
        {"root turned", [](Chain& c) { c.root->Rotate({0, 75, 0}); }},
        {"root scaled", [](Chain& c) { c.root->SetLocalScale({0.5f, 1, 3}); }},
        {"middle moved in world space", [](Chain& c) { c.mid->SetPosition({9, 9, 9}); }},
        {"middle turned", [](Chain& c) { c.mid->SetRotation(Quat::Euler(0, 10, 0)); }},
        {"middle put under another, keeping its place", [](Chain& c) { c.mid->SetParent(c.other); }},
        {"middle put under another, keeping its local values", [](Chain& c) { c.mid->SetParent(c.other, false); }},
        {"leaf made a root", [](Chain& c) { c.leaf->SetParent(nullptr, false); }},
        {"the new parent moved after the move",
         [](Chain& c) {
             // Reading the leaf between the two steps has its pose worked out under the new
             // parent, so the move of other that follows must be noticed through the new link.
             c.mid->SetParent(c.other);
             (void)c.leaf->Position();
             c.other->SetPosition({0, 5, 0});
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // A new chain for each entry keeps the changes from adding up.
        Chain c;
        (void)c.leaf->Position();  // worked out and kept before the change
        change(c);
        // After a change of parent the expected pose comes from the local values SetParent left
        // behind, so the check is that the pose agrees with them.
        const Pose anew = ComposedAnew(c.leaf);
        EXPECT_EQ(c.leaf->Position(), anew.position);
        EXPECT_EQ(c.leaf->Rotation(), anew.rotation);
        EXPECT_EQ(c.leaf->LossyScale(), anew.scale);
        // A point off the origin on all three axes brings scale, rotation and position into one
        // answer.
        EXPECT_EQ(c.leaf->TransformPoint({1, 1, 1}), anew.rotation * Vec3::Scale(anew.scale, {1, 1, 1}) + anew.position);
    }
}

TEST(KeptWorldValues, ThePoseVersionMovesWithTheObjectOrAnAncestorOnly) {
    Chain c;
    // Versions are only compared for being different; nothing here relies on how far the number
    // moves.
    const auto changed = [&c](const std::function<void()>& change) {
        const std::uint64_t before = c.leaf->PoseVersion();
        change();
        return c.leaf->PoseVersion() != before;
    };
    // These checks share one chain and build on each other: mid's move under other is what makes
    // the later move of root irrelevant to the leaf.
    EXPECT_TRUE(changed([&] { c.root->SetPosition({0, 0, 1}); }));
    EXPECT_TRUE(changed([&] { c.leaf->SetLocalPosition({0, 1, 0}); }));
    EXPECT_TRUE(changed([&] { c.mid->SetParent(c.other, false); }));
    EXPECT_FALSE(changed([&] { c.root->SetPosition({50, 0, 0}); }));  // no longer above it
    // Writing back the value already there must leave the version alone, or whatever is kept
    // against it would be worked out again for nothing.
    EXPECT_FALSE(changed([&] { c.mid->SetLocalPosition(c.mid->LocalPosition()); }));
    EXPECT_FALSE(changed([&] { c.leaf->SetLocalRotation(c.leaf->LocalRotation()); }));
    // Two changes between two looks are seen too.
    const std::uint64_t before = c.leaf->PoseVersion();
    // No version is read between the two moves, so the comparison spans both.
    c.other->SetPosition({1, 0, 0});
    c.other->SetPosition({2, 0, 0});
    EXPECT_NE(c.leaf->PoseVersion(), before);
}

namespace {

// Writes each callback down as a word and the other object's name, so the tests can count events
// by their text.
struct Heard : Behaviour {
    std::vector<std::string> log;
    void OnTriggerEnter(Collider& c) override { log.push_back("enter " + c.gameObject->name); }
    void OnTriggerExit(Collider& c) override { log.push_back("exit " + c.gameObject->name); }
    void OnContactStay(const ContactInfo& c) override { log.push_back("contact " + c.other->gameObject->name); }
    void OnContactExit(Collider& c) override { log.push_back("contact exit " + c.gameObject->name); }
    // Only whole strings match, so counting "contact Wall" leaves out "contact exit Wall".
    int Count(const std::string& s) const { return static_cast<int>(std::count(log.begin(), log.end(), s)); }
};

struct StillCharacter {
    World w;
    GameObject* body = w.CreateObject("Body");
    CharacterController* cc = body->AddComponent<CharacterController>();
    Heard* heard = body->AddComponent<Heard>();
    Collider* zone = nullptr;
    Collider* wall = nullptr;
    StillCharacter() {
        // Radius 0.5 and height 2 about a centre at y 1 make a capsule from y 0 to 2 above the
        // body's position.
        cc->radius = 0.5f;
        cc->height = 2;
        cc->center = {0, 1, 0};
        GameObject* z = w.CreateObject("Zone");
        zone = z->AddComponent<Collider>();
        // The box reaches 1 to each side of its centre, so it surrounds the capsule from the
        // start.
        zone->SetBox({0, 1, 0}, {2, 2, 2}).SetTrigger(true);
        GameObject* wl = w.CreateObject("Wall");
        // A box 1 wide at x 10 has its near face at 9.5, far from the capsule's side at 0.5.
        wl->SetPosition({10, 0, 0});
        wall = wl->AddComponent<Collider>();
        wall->SetBox({0, 1, 0}, {1, 2, 4});
        w.AwakePending();
        // Running for a while logs the first entry into the zone before a test begins its changes.
        w.RunFor(0.2);
    }
};

}  // namespace

// The character never moves: whatever changes is the map around it.
TEST(KeptWorldValues, AStillCharacterHearsTheMapChangeAroundIt) {
    StillCharacter s;
    // Several fixed steps have passed by now, yet staying inside the zone must not repeat the
    // entry.
    ASSERT_EQ(s.heard->Count("enter Zone"), 1);
    // The zone now covers x 4 to 6, clear of the capsule.
    s.zone->gameObject->SetPosition({5, 0, 0});
    s.w.RunFor(0.1);
    EXPECT_EQ(s.heard->Count("exit Zone"), 1);
    s.zone->gameObject->SetPosition({0.2f, 0, 0});
    s.w.RunFor(0.1);
    EXPECT_EQ(s.heard->Count("enter Zone"), 2);
    // These are plain field writes on the collider, with its object left in place, so noticing
    // moved objects is not enough. The tiny box at y 5 is above the capsule's top at 2.
    s.zone->size = {0.01f, 0.01f, 0.01f};
    s.zone->center = {0, 5, 0};
    s.w.RunFor(0.1);
    EXPECT_EQ(s.heard->Count("exit Zone"), 2);

    EXPECT_EQ(s.heard->Count("contact Wall"), 0);
    s.wall->gameObject->SetPosition({1.0f, 0, 0});  // its face at 0.5, touching the capsule
    s.w.RunFor(0.1);
    // Five contacts in 0.1 s correspond to a fixed step of 0.02 s.
    EXPECT_EQ(s.heard->Count("contact Wall"), 5);  // once per fixed step
    // Nothing moves here: the change of kind alone must end the contact and begin an overlap.
    s.wall->SetTrigger(true);  // now a zone the capsule overlaps
    s.w.RunFor(0.1);
    EXPECT_EQ(s.heard->Count("contact exit Wall"), 1);
    EXPECT_EQ(s.heard->Count("enter Wall"), 1);
}

TEST(KeptWorldValues, AStillProbeIsSeenAgainWhenTheCameraMovesOrChanges) {
    World w;
    GameObject* camObj = w.CreateObject("cam");
    auto* cam = camObj->AddComponent<Camera>();
    w.mainCamera = cam;
    GameObject* target = w.CreateObject("target");
    target->SetPosition({0, 0, 10});
    auto* probe = target->AddComponent<VisibilityProbe>();
    probe->radius = 0.1f;
    w.AwakePending();
    w.Step();
    ASSERT_TRUE(probe->IsVisible());
    // The steps run in order on one world, each starting from what the earlier ones left. At (8,
    // 0, 10) the probe is about 39 degrees off the camera's axis, which a field of view of 150
    // takes in and one of 60 does not.
    const std::vector<std::tuple<const char*, std::function<void()>, bool>> steps = {
        {"the camera turns away", [&] { camObj->SetEulerAngles({0, 180, 0}); }, false},
        {"the camera turns back", [&] { camObj->SetEulerAngles({0, 0, 0}); }, true},
        {"the probe moves aside, out of view", [&] { target->SetPosition({8, 0, 10}); }, false},
        {"the field of view widens to take it in", [&] { cam->fieldOfView = 150; }, true},
        {"and narrows again", [&] { cam->fieldOfView = 60; }, false},
        {"the probe grows into view", [&] { probe->radius = 6; }, true},
        {"the far plane comes nearer than it", [&] { cam->farClipPlane = 5; }, false},
        {"the camera's parent carries it closer", [&] {
             GameObject* rig = w.CreateObject("rig");
             // Keeping its local values, the camera takes on the rig's place, 3 units before the
             // probe's centre and so within the far plane of 5.
             camObj->SetParent(rig, false);
             rig->SetPosition({8, 0, 7});  // straight in front of it, nearer than the far plane
         }, true},
    };
    for (const auto& [what, change, visible] : steps) {
        SCOPED_TRACE(what);
        change();
        // Visibility is read after a whole frame, not straight after the change.
        w.Step();
        EXPECT_EQ(probe->IsVisible(), visible);
    }
}

// Creation steps waiting for an activation are passed over by the frames, which still wake what
// is added meanwhile, and run when the activation comes.
TEST(KeptWorldValues, WaitingCreationStepsRunAtTheirActivationAmongLaterOnes) {
    World w;
    std::vector<std::string> order;
    struct Note : Behaviour {
        // A local struct cannot use the test's own variables, so each Note carries a pointer to
        // the list.
        std::vector<std::string>* order = nullptr;
        void Awake() override { order->push_back(gameObject->name); }
    };
    auto add = [&](const char* name, GameObject* parent = nullptr) {
        GameObject* o = w.CreateObject(name, parent);
        // The pointer is set after the component is added, which works only because Awake runs
        // later than AddComponent.
        o->AddComponent<Note>()->order = &order;
        return o;
    };
    GameObject* sleeper = add("sleeper");
    // Switched off before the first frame, the sleeper has not had its Awake yet.
    sleeper->SetActive(false);
    // The child itself is active, but it waits too because its parent is not.
    GameObject* child = add("child", sleeper);
    w.RunFrames(3);
    add("first");
    w.Step();
    add("second");
    w.Step();
    sleeper->SetActive(true);  // wakes the object and its child at once
    add("third");
    w.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "sleeper", "child", "third"}));
    sleeper->SetActive(false);
    GameObject* late = add("late", sleeper);
    w.Step();
    // Removing an object that is already awake must not disturb the waiting step of its sibling.
    w.Destroy(child);
    w.Step();
    sleeper->SetActive(true);
    // No frame runs after the activation, so the Awake must have happened within SetActive.
    EXPECT_EQ(order.back(), "late");
    EXPECT_TRUE(late->Components().front()->IsActiveAndEnabled());
}

// An animator that has settled (nothing to start) starts the right clip as soon as a condition or
// a trigger changes, however long it waited.
TEST(KeptWorldValues, ASettledAnimatorFollowsEveryChangeOfItsConditions) {
    AnimationLibrary lib;
    // An empty string from LoadJson means success. Wave needs both its trigger and its bool, while
    // Sit needs only Seat to equal 2.
    ASSERT_EQ(lib.LoadJson(R"({"controllers": {"C": {"default": "Idle", "clips": [
      {"name": "Idle", "length": 1, "loop": true},
      {"name": "Wave", "length": 0.5, "trigger": "Wave", "whenBool": {"param": "Awake", "value": true}},
      {"name": "Sit", "length": 1, "loop": true, "whenInt": {"param": "Seat", "value": 2}}
    ]}}})",
                           "inline"),
              "");
    World w;
    auto* anim = w.CreateObject("o")->AddComponent<Animator>();
    anim->controller = lib.Find("C");
    w.AwakePending();
    w.RunFrames(3);
    // Having no clip reads as "none", so a failed check prints a name instead of following a null
    // pointer.
    const auto clip = [&] { return std::string(anim->CurrentClip() ? anim->CurrentClip()->name : "none"); };
    // Parameters carry over from step to step: Awake is still true, for instance, when the Seat
    // steps run.
    const std::vector<std::tuple<const char*, std::function<void()>, const char*>> steps = {
        {"settled on the default", [] {}, "Idle"},
        {"a trigger whose condition fails waits", [&] { anim->SetTrigger("Wave"); }, "Idle"},
        {"the condition comes true: the waiting trigger starts its clip", [&] { anim->SetBool("Awake", true); }, "Wave"},
        {"the integer condition of another clip", [&] { anim->SetInteger("Seat", 2); }, "Sit"},
        {"another value ends it", [&] { anim->SetInteger("Seat", 3); }, "Idle"},
        {"a trigger reset before it could start", [&] {
             // Awake goes false first so that the trigger has to wait; once it is reset, nothing
             // is left to start when Awake comes true again.
             anim->SetBool("Awake", false);
             anim->SetTrigger("Wave");
             anim->ResetTrigger("Wave");
             anim->SetBool("Awake", true);
         }, "Idle"},
        {"a conditional clip played while its condition fails gives way", [&] { anim->Play("Sit"); }, "Idle"},
    };
    for (const auto& [what, change, expected] : steps) {
        SCOPED_TRACE(what);
        change();
        w.RunFrames(2);
        EXPECT_EQ(clip(), expected);
        w.RunFrames(30);  // settled again
    }
}
