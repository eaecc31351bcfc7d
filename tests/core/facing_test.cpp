/*
 * Checks that turning through Facing gives bit for bit what the plain engine calls give, even when
 * it is asked repeatedly and things change in between. Face is compared with SetForward on a twin
 * object, and ForwardOf with the viewer's own Forward. Each test asks at least twice, because a
 * remembered answer can only be wrong from the second question on. Comparisons use no tolerance,
 * so a nearly right turn fails.
 */
#include "core/facing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.hpp"

using namespace orc;

// Whatever changed between two turns, the object ends turned exactly as SetForward would turn it.
TEST(Facing, EndsTurnedAsSetForwardAfterEveryKindOfChange) {
    struct Scene {
        GameObject* parent;
        GameObject* otherParent;
        GameObject* label;
    };
    struct Case {
        std::string what;
        std::function<void(Scene&, Vec3&)> change;  // between the first and the second turn
    };
    const std::vector<Case> cases = {
        {"nothing", [](Scene&, Vec3&) {}},
        {"the direction",
         [](Scene&, Vec3& f) {
             f = {0.2f, -0.4f, 1};
         }},
        {"the direction by one bit", [](Scene&, Vec3& f) { f.x = std::nextafter(f.x, 2.0f); }},
        {"the parent's turn",
         [](Scene& s, Vec3&) {
             s.parent->SetEulerAngles({0, 35, 0});
         }},
        {"a grandparent's turn",
         [](Scene& s, Vec3&) {
             s.parent->Parent()->SetEulerAngles({10, 0, 5});
         }},
        {"the label turned by another hand",
         [](Scene& s, Vec3&) {
             // Direction and parents stay as they were and only the label's own rotation differs,
             // so remembering the inputs alone would leave it at 90 degrees.
             s.label->SetLocalEulerAngles({0, 90, 0});
         }},
        {"the parent", [](Scene& s, Vec3&) { s.label->SetParent(s.otherParent, false); }},
        {"no parent", [](Scene& s, Vec3&) { s.label->SetParent(nullptr, false); }},
    };
    for (const Case& c : cases) {
        World w;
        // Builds the same small tree twice under different names, one turned by Facing and one by
        // SetForward. The parent ends at 20 - 70 = -50 degrees and the other parent at 200, so
        // moving the label between them calls for a different local rotation.
        auto build = [&](const char* prefix) {
            GameObject* root = w.CreateObject(std::string(prefix) + "Root");
            root->SetEulerAngles({0, 20, 0});
            Scene s{w.CreateObject(std::string(prefix) + "Parent", root), w.CreateObject(std::string(prefix) + "Other"),
                    nullptr};
            s.parent->SetLocalEulerAngles({0, -70, 0});
            s.otherParent->SetEulerAngles({0, 200, 0});
            s.label = w.CreateObject(std::string(prefix) + "Label", s.parent);
            return s;
        };
        Scene faced = build("F");
        Scene reference = build("R");
        Facing facing;
        Vec3 forward{1, 0, 1};
        // The first turn gives Facing something to remember; the change that follows is meant to
        // make it out of date.
        facing.Face(*faced.label, forward);
        reference.label->SetForward(forward);
        Vec3 next = forward;
        c.change(faced, next);
        // Starts again from the first direction, or the change would be applied twice and the
        // reference would face another way than the label.
        next = forward;
        c.change(reference, next);
        facing.Face(*faced.label, next);
        reference.label->SetForward(next);
        // Local and world rotation are both compared, so a difference in either one shows.
        EXPECT_TRUE(SameBits(faced.label->LocalRotation(), reference.label->LocalRotation())) << c.what;
        EXPECT_TRUE(SameBits(faced.label->Rotation(), reference.label->Rotation())) << c.what;
    }
}

// One Facing turned toward another object turns that one too.
TEST(Facing, TurnsEachObjectItIsGiven) {
    World w;
    GameObject* a = w.CreateObject("A");
    GameObject* b = w.CreateObject("B");
    Facing facing;
    facing.Face(*a, {1, 0, 0});
    // The direction is the same as for the first object, so skipping on an unchanged direction
    // alone would leave this one unturned.
    facing.Face(*b, {1, 0, 0});
    EXPECT_TRUE(SameBits(b->Rotation(), Quat::LookRotation({1, 0, 0})));
}

// The kept camera way is the camera's own Forward, bit for bit, whatever the camera did between
// two questions, and across cameras.
TEST(Facing, TheKeptForwardIsTheViewersOwnAfterEveryTurn) {
    World w;
    GameObject* cam = w.CreateObject("Camera");
    GameObject* other = w.CreateObject("Other");
    other->SetEulerAngles({0, 90, 0});
    // The steps build on each other in this order: the one-bit change works on the rotation set
    // two steps earlier, and the last step sets those angles again.
    const std::vector<std::function<void()>> steps = {
        [] {},
        [&] {
            cam->SetEulerAngles({30, 45, 0});
        },
        [&] {
            cam->SetPosition({1, 2, 3});
        },  // a slide keeps the way
        [&] {
            Quat q = cam->Rotation();
            q.x = std::nextafter(q.x, 2.0f);
            cam->SetRotation(q);
        },
        [&] {
            cam->SetEulerAngles({30, 45, 0});
        },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        EXPECT_TRUE(SameBits(Facing::ForwardOf(*cam), cam->Forward())) << "step " << i;
        // Asking about the second camera in each round alternates the viewers, so an answer kept
        // for one must not be handed out for the other.
        EXPECT_TRUE(SameBits(Facing::ForwardOf(*other), other->Forward())) << "step " << i;
    }
}
