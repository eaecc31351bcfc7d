// A place or a turn worked out only when read ends exactly as SetPosition or SetForward would
// have placed or turned the object, whatever happens before the read.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.hpp"

using namespace orc;

// Builds two equal families in one world, gives one its turn by SetForwardWhenRead and the other
// by SetForward, applies the same step to both, and only then reads and compares them.
TEST(WhenRead, ATurnEndsAsSetForwardWhateverHappensBeforeTheRead) {
    struct Scene {
        GameObject* parent;
        GameObject* other;
        GameObject* bundle;
        GameObject* model;  // the bundle's child
    };
    struct Case {
        std::string what;
        std::function<void(Scene&)> between;  // after the turn is given, before anything reads it
        bool childOfParent;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Scene&) {}, true},
        {"nothing, at the root", [](Scene&) {}, false},
        {"the parent turns",
         [](Scene& s) {
             // The direction is a world one, so the local turn it leads to depends on the parent's
             // turn when it was given. The later turn of the parent must carry the bundle round,
             // not be cancelled out by working the direction out against the new pose.
             s.parent->SetEulerAngles({0, 80, 10});
         },
         true},
        {"the parent moves and grows",
         [](Scene& s) {
             s.parent->SetPosition({4, 0, -2});
             // The model's offset of 0.5 becomes 1 unit in the world, so its place shows the
             // growth as well as the turn.
             s.parent->SetLocalScale({2, 2, 2});
         },
         true},
        {"a new parent, world values kept", [](Scene& s) { s.bundle->SetParent(s.other); }, true},
        {"a new parent, local values kept", [](Scene& s) { s.bundle->SetParent(s.other, false); }, true},
        {"set back to the turn it had", [](Scene& s) { s.bundle->SetLocalRotation(Quat::Euler(0, 15, 0)); }, true},
        {"turned by Euler degrees",
         [](Scene& s) {
             // Rotate adds to the turn the object has, so the waiting turn has to count as its
             // starting point.
             s.bundle->Rotate({0, 30, 0});
         },
         true},
        {"moved",
         [](Scene& s) {
             s.bundle->SetPosition({1, 2, 3});
         },
         true},
        {"turned again",
         [](Scene& s) {
             s.bundle->SetForward({-1, 0.5f, 0});
         },
         true},
    };
    // About 1.06 long and tilted, so neither path can rely on a unit vector or on a level one.
    const Vec3 forward{0.3f, -0.2f, -1};
    for (const Case& c : cases) {
        World w;
        auto build = [&](const std::string& prefix) {
            Scene s{w.CreateObject(prefix + "Parent"), w.CreateObject(prefix + "Other"), nullptr, nullptr};
            // With a turned parent, local and world rotation differ, and mixing them up would
            // show.
            s.parent->SetEulerAngles({0, -35, 0});
            s.parent->SetPosition({1, 0, 1});
            s.other->SetEulerAngles({20, 110, 0});
            s.bundle = w.CreateObject(prefix + "Bundle", c.childOfParent ? s.parent : nullptr);
            // The same turn that the "set back" case writes. Writing a value equal to the stored
            // one must still replace the waiting turn, so an early return on "nothing changed"
            // would fail there.
            s.bundle->SetLocalRotation(Quat::Euler(0, 15, 0));
            s.model = w.CreateObject(prefix + "Model", s.bundle);
            // The offset along the bundle's forward makes the model's position depend on the
            // bundle's turn.
            s.model->SetLocalPosition({0, 0, 0.5f});
            return s;
        };
        Scene lazy = build("L");
        Scene eager = build("E");
        lazy.bundle->SetForwardWhenRead(forward);
        eager.bundle->SetForward(forward);
        // Nothing has read the lazy bundle yet, so the step meets the turn still waiting; a read
        // added above this line would empty the test.
        c.between(lazy);
        c.between(eager);
        // Read from below first: the child's pose works the parent's turn out.
        EXPECT_TRUE(SameBits(lazy.model->Position(), eager.model->Position())) << c.what;
        EXPECT_TRUE(SameBits(lazy.model->Rotation(), eager.model->Rotation())) << c.what;
        // The comparison is of bits, not within a tolerance: working the turn out late has to give
        // the very floats that working it out at once does.
        EXPECT_TRUE(SameBits(lazy.bundle->LocalRotation(), eager.bundle->LocalRotation())) << c.what;
        EXPECT_TRUE(SameBits(lazy.bundle->Rotation(), eager.bundle->Rotation())) << c.what;
    }
}

// Watchers of the object and of what hangs below it see the change (reading the version works the
// turn out, as any read does).
TEST(WhenRead, ATurnCountsAsAChangeOfPose) {
    World w;
    GameObject* bundle = w.CreateObject("Bundle");
    GameObject* model = w.CreateObject("Model", bundle);
    const std::uint64_t bundleBefore = bundle->PoseVersion();
    const std::uint64_t modelBefore = model->PoseVersion();
    bundle->SetForwardWhenRead({1, 0, 0});
    EXPECT_NE(bundle->PoseVersion(), bundleBefore);
    // Only the bundle was touched, yet the child's version has to move too, because its world pose
    // follows.
    EXPECT_NE(model->PoseVersion(), modelBefore);
}

// Reads the object's own local values first, with no world read and no child to work the turn out
// beforehand. Facing +x is a yaw of 90 degrees, so under a parent turned by 50 the local yaw is
// 40.
TEST(WhenRead, ALocalReadSeesTheTurn) {
    World w;
    GameObject* parent = w.CreateObject("Parent");
    parent->SetEulerAngles({0, 50, 0});
    GameObject* a = w.CreateObject("A", parent);
    GameObject* b = w.CreateObject("B", parent);
    a->SetForwardWhenRead({1, 0, 0});
    b->SetForward({1, 0, 0});
    EXPECT_TRUE(SameBits(a->LocalRotation(), b->LocalRotation()));
    EXPECT_TRUE(SameBits(a->LocalEulerAngles(), b->LocalEulerAngles()));
}

// The same comparison for places: a lazy and an eager family get one world position, go through
// the same step, and must then match bit for bit.
TEST(WhenRead, APlaceEndsAsSetPositionWhateverHappensBeforeTheRead) {
    struct Case {
        std::string what;
        // whenRead: the bundle given its place when read; otherwise the one placed at once.
        std::function<void(GameObject& parent, GameObject& bundle, bool whenRead)> between;
    };
    const std::vector<Case> cases = {
        {"nothing", [](GameObject&, GameObject&, bool) {}},
        {"the parent moves, turns and grows",
         [](GameObject& parent, GameObject&, bool) {
             // The place was given against the parent's earlier pose; from then on the bundle has
             // to ride along with the parent as an object placed at once does.
             parent.SetPosition({-3, 1, 2});
             parent.SetEulerAngles({0, 70, 0});
             parent.SetLocalScale({2, 1, 0.5f});
         }},
        {"set back to the place it had",
         [](GameObject&, GameObject& b, bool) {
             // Equal to the local position the bundle was built with, so the write must count even
             // though the stored value seems unchanged.
             b.SetLocalPosition({0, 1, 0});
         }},
        {"placed again at once",
         [](GameObject&, GameObject& b, bool) {
             b.SetPosition({5, 5, 5});
         }},
        {"placed again",
         [](GameObject&, GameObject& b, bool whenRead) {
             // The lazy bundle gets a second waiting place on top of the first, and the later one
             // has to win.
             if (whenRead)
                 b.SetPositionWhenRead({-5, 0, 5});
             else
                 b.SetPosition({-5, 0, 5});
         }},
        {"turned",
         [](GameObject&, GameObject& b, bool whenRead) {
             // Leaves a place and a turn waiting together on the lazy bundle; neither may drop the
             // other.
             if (whenRead)
                 b.SetForwardWhenRead({0, 0, -1});
             else
                 b.SetForward({0, 0, -1});
         }},
        {"off its parent", [](GameObject&, GameObject& b, bool) { b.SetParent(nullptr); }},
    };
    for (const Case& c : cases) {
        World w;
        auto build = [&](const std::string& prefix) {
            GameObject* parent = w.CreateObject(prefix + "Parent");
            parent->SetPosition({1, 0, -1});
            parent->SetEulerAngles({0, -20, 0});
            // At this scale 1.5 world units are 1 local unit, so turning the world place into a
            // local one has to undo the scale as well as the turn.
            parent->SetLocalScale({1.5f, 1.5f, 1.5f});
            GameObject* bundle = w.CreateObject(prefix + "Bundle", parent);
            bundle->SetLocalPosition({0, 1, 0});
            GameObject* model = w.CreateObject(prefix + "Model", bundle);
            model->SetLocalPosition({0, 0.25f, 0});
            return std::pair{parent, bundle};
        };
        auto [lazyParent, lazy] = build("L");
        auto [eagerParent, eager] = build("E");
        const Vec3 to{2.5f, 3, -0.75f};
        lazy->SetPositionWhenRead(to);
        eager->SetPosition(to);
        c.between(*lazyParent, *lazy, true);
        c.between(*eagerParent, *eager, false);
        // The child is read first, so its pose has to pull in the place still waiting on the
        // object above it.
        EXPECT_TRUE(SameBits(lazy->GetChild(0)->Position(), eager->GetChild(0)->Position())) << c.what;
        EXPECT_TRUE(SameBits(lazy->LocalPosition(), eager->LocalPosition())) << c.what;
        EXPECT_TRUE(SameBits(lazy->Position(), eager->Position())) << c.what;
        EXPECT_TRUE(SameBits(lazy->Rotation(), eager->Rotation())) << c.what;
    }
}
