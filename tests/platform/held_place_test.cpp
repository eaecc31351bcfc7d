// An object following a held place stands, whenever it is read, exactly as SetPosition and
// SetForward with the place's values would have put it at that moment.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.hpp"

using namespace orc;

namespace {

struct Scene {
    GameObject* parent;
    GameObject* other;
    GameObject* bundle;
    GameObject* model;  // the bundle's child
};

Scene Build(World& w, const std::string& prefix, bool underParent) {
    Scene s{w.CreateObject(prefix + "Parent"), w.CreateObject(prefix + "Other"), nullptr, nullptr};
    s.parent->SetEulerAngles({0, -35, 0});
    s.parent->SetPosition({1, 0, 1});
    s.parent->SetLocalScale({1.5f, 1.5f, 1.5f});
    s.other->SetEulerAngles({20, 110, 0});
    s.other->SetPosition({-2, 1, 0});
    s.bundle = w.CreateObject(prefix + "Bundle", underParent ? s.parent : nullptr);
    s.bundle->SetLocalPosition({0, 1, 0});
    s.bundle->SetLocalRotation(Quat::Euler(0, 15, 0));
    s.model = w.CreateObject(prefix + "Model", s.bundle);
    s.model->SetLocalPosition({0, 0.25f, 0.5f});
    return s;
}

// One place, with a facing once `turned`.
struct HeldPlace final : PlaceHolder {
    Vec3 position, forward;
    bool turned = false;
    HeldPlace(Vec3 p, Vec3 f, bool t) : position(p), forward(f), turned(t) {}
    Vec3 PositionOf(std::uint32_t) const override { return position; }
    bool ForwardOf(std::uint32_t, Vec3& f) const override {
        f = forward;
        return turned;
    }
};

void Place(GameObject& o, const HeldPlace& place) {
    o.SetPosition(place.position);
    if (place.turned) o.SetForward(place.forward);
}

}  // namespace

TEST(HeldPlace, AFollowerStandsAsThePlaceWouldPutItWhenReadUnderItsParentAsItIsThen) {
    struct Case {
        std::string what;
        std::function<void(Scene&, HeldPlace&)> between;  // after the following starts, before any read
        bool endsFollowing;  // the eager copy is then placed before `between`, else after it
        bool underParent = true;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Scene&, HeldPlace&) {}, false},
        {"nothing, at the root", [](Scene&, HeldPlace&) {}, false, false},
        {"the parent moves, turns and grows",
         [](Scene& s, HeldPlace&) {
             s.parent->SetPosition({-3, 1, 2});
             s.parent->SetEulerAngles({0, 70, 0});
             s.parent->SetLocalScale({2, 1, 0.5f});
         },
         false},
        {"the place moves and turns",
         [](Scene& s, HeldPlace& p) {
             p.position = {4, 2, -1};
             p.forward = {-1, 0.5f, 0.25f};
             p.turned = true;
             s.bundle->PlaceMoved();
         },
         false},
        {"a new parent, local values kept", [](Scene& s, HeldPlace&) { s.bundle->SetParent(s.other, false); }, false},
        {"a new parent, world values kept", [](Scene& s, HeldPlace&) { s.bundle->SetParent(s.other); }, true},
        {"set to the local place it had", [](Scene& s, HeldPlace&) { s.bundle->SetLocalPosition({0, 1, 0}); }, true},
        {"placed", [](Scene& s, HeldPlace&) { s.bundle->SetPosition({5, 5, 5}); }, true},
        {"turned", [](Scene& s, HeldPlace&) { s.bundle->SetForward({0, 0, -1}); }, true},
        {"turned by Euler degrees", [](Scene& s, HeldPlace&) { s.bundle->Rotate({0, 30, 0}); }, true},
        {"told to stop", [](Scene& s, HeldPlace&) { s.bundle->Follow(nullptr); }, true},
        {"placed and turned at once",
         [](Scene& s, HeldPlace&) { s.bundle->SetPositionAndRotation({0, 2, 1}, Quat::Euler(0, 40, 0)); }, true},
    };
    for (const bool turned : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what + (turned ? ", turned" : ", unturned"));
            World w;
            Scene lazy = Build(w, "L", c.underParent);
            Scene eager = Build(w, "E", c.underParent);
            HeldPlace place{{2.5f, 3, -0.75f}, {0.3f, -0.2f, -1}, turned};
            HeldPlace eagerPlace = place;
            lazy.bundle->Follow(&place, 3);
            if (c.endsFollowing) Place(*eager.bundle, eagerPlace);
            c.between(lazy, place);
            c.between(eager, eagerPlace);
            if (!c.endsFollowing) Place(*eager.bundle, eagerPlace);
            EXPECT_EQ(lazy.bundle->Follows(&place, 3), !c.endsFollowing);
            // Read from below first: the child's pose works the place out.
            EXPECT_TRUE(SameBits(lazy.model->Position(), eager.model->Position()));
            EXPECT_TRUE(SameBits(lazy.model->Rotation(), eager.model->Rotation()));
            EXPECT_TRUE(SameBits(lazy.bundle->LocalPosition(), eager.bundle->LocalPosition()));
            EXPECT_TRUE(SameBits(lazy.bundle->LocalRotation(), eager.bundle->LocalRotation()));
            EXPECT_TRUE(SameBits(lazy.bundle->Position(), eager.bundle->Position()));
        }
    }
}

// Watchers of the object and of what hangs below it see each move, read or not in between;
// without a move told nothing changes.
TEST(HeldPlace, EachMoveCountsAsAChangeOfPose) {
    World w;
    GameObject* bundle = w.CreateObject("Bundle");
    GameObject* model = w.CreateObject("Model", bundle);
    HeldPlace place{{1, 0, 0}, {}, false};
    std::uint64_t bundleBefore = bundle->PoseVersion(), modelBefore = model->PoseVersion();
    bundle->Follow(&place);
    for (int move = 0; move < 3; ++move) {
        EXPECT_NE(bundle->PoseVersion(), bundleBefore);
        EXPECT_NE(model->PoseVersion(), modelBefore);
        EXPECT_EQ(model->Position(), place.position);
        bundleBefore = bundle->PoseVersion();
        modelBefore = model->PoseVersion();
        EXPECT_EQ(bundle->PoseVersion(), bundleBefore) << "unmoved";
        place.position.x += 1;
        bundle->PlaceMoved();
        if (move == 1) bundle->PlaceMoved();  // told twice before a read
    }
}

// The holder's flag says whether the follower still has the last move to take: a read of its pose
// or of a descendant's, a set and an end of the following clear it; while it stays set, a further
// move of the place, untold, is found by the next read just as a told one is.
TEST(HeldPlace, TheUntakenFlagClearsWhenTheFollowerTakesThePlaceOrStops) {
    struct Case {
        std::string what;
        std::function<void(Scene&)> act;
        bool clears;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Scene&) {}, false},
        {"another move told", [](Scene& s) { s.bundle->PlaceMoved(); }, false},
        {"the child's position read", [](Scene& s) { (void)s.model->Position(); }, true},
        {"its own rotation read", [](Scene& s) { (void)s.bundle->Rotation(); }, true},
        {"its local position read", [](Scene& s) { (void)s.bundle->LocalPosition(); }, true},
        {"its local rotation read", [](Scene& s) { (void)s.bundle->LocalRotation(); }, true},
        {"its pose version read", [](Scene& s) { (void)s.bundle->PoseVersion(); }, true},
        {"placed", [](Scene& s) { s.bundle->SetPosition({5, 5, 5}); }, true},
        {"placed and turned at once", [](Scene& s) { s.bundle->SetPositionAndRotation({0, 2, 1}, Quat::Identity()); }, true},
        {"told to stop", [](Scene& s) { s.bundle->Follow(nullptr); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Scene lazy = Build(w, "L", true);
        Scene eager = Build(w, "E", true);
        HeldPlace place{{2.5f, 3, -0.75f}, {0.3f, -0.2f, -1}, true};
        std::uint8_t untaken = 0;
        lazy.bundle->Follow(&place, 5, &untaken);
        untaken = 1;
        c.act(lazy);
        EXPECT_EQ(untaken, c.clears ? 0 : 1);
        if (c.clears) continue;
        // Moved again without a word: the follower still stands where the place now is.
        place.position = {-1, 4, 2};
        place.forward = {1, 0, 0.5f};
        Place(*eager.bundle, place);
        EXPECT_TRUE(SameBits(lazy.model->Position(), eager.model->Position()));
        EXPECT_TRUE(SameBits(lazy.bundle->Rotation(), eager.bundle->Rotation()));
        EXPECT_EQ(untaken, 0);
    }
}
