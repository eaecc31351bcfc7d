// The engine layer's components as content names them.
#include <gtest/gtest.h>

#include "platform/engine.hpp"
#include "content/fields.hpp"
#include "support/test_world.hpp"

using namespace orc;
using orc::test::TestWorld;

// "anchor" pins both anchors to one point; "anchorMin" and "anchorMax" stretch between two.
TEST(EngineComponents, ARectangleReadsItsAnchorsPivotPositionAndSize) {
    // Three authoring forms are covered: one "anchor" for both corners, a "anchorMin"/"anchorMax"
    // pair, and a "size" of the wrong length that must be refused.
    TestWorld tw;
    tw.Scene("scene/ui.json", R"({"objects": [
        {"name": "Pinned", "components": [{"type": "RectTransform", "anchor": [1, 0], "pivot": [1, 0],
                                           "anchoredPosition": [-30, 40], "size": [240, 90]}]},
        {"name": "Stretched", "components": [{"type": "RectTransform", "anchorMin": [0, 0.25], "anchorMax": [1, 1]}]}]})");
    World& w = tw.Build();
    const auto* pinned = w.Find("Pinned")->GetComponent<RectTransform>();
    EXPECT_EQ(pinned->anchorMin, (Vec2{1, 0}));
    EXPECT_EQ(pinned->anchorMax, (Vec2{1, 0}));
    EXPECT_EQ(pinned->pivot, (Vec2{1, 0}));
    EXPECT_EQ(pinned->anchoredPosition, (Vec2{-30, 40}));
    // Content calls this "size" while the component's field is sizeDelta, so the key and the
    // member name differ here.
    EXPECT_EQ(pinned->sizeDelta, (Vec2{240, 90}));
    const auto* stretched = w.Find("Stretched")->GetComponent<RectTransform>();
    EXPECT_EQ(stretched->anchorMin, (Vec2{0, 0.25f}));
    EXPECT_EQ(stretched->anchorMax, (Vec2{1, 1}));
    // Stretched gives no pivot, so this pins the default: the middle of the rectangle.
    EXPECT_EQ(stretched->pivot, (Vec2{0.5f, 0.5f}));

    // A separate world is used because its Build has to throw. ADD_FAILURE records a missing
    // throw, and an exception of another type escapes the catch and fails the test too.
    TestWorld bad;
    bad.Scene("scene/ui.json", R"({"objects": [{"name": "A", "components": [{"type": "RectTransform", "size": [1, 2, 3]}]}]})");
    try {
        bad.Build();
        ADD_FAILURE() << "a size of three numbers was taken";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("two numbers"), std::string::npos) << e.what();
    }
}

// A panel's open and close buttons, wired in content; a press after the panel is gone does nothing.
TEST(EngineComponents, AButtonShowsAndHidesTheObjectsContentNames) {
    TestWorld tw;
    tw.Scene("scene/ui.json", R"({"objects": [
        {"name": "Open", "components": [{"type": "Button", "shows": ["Panel", "Panel/Inner"]}]},
        {"name": "Panel", "active": false, "children": [
            {"name": "Inner", "active": false},
            {"name": "Close", "components": [{"type": "Button", "hides": ["~"]}]}]}]})");
    World& w = tw.Build();
    // Find has to return the panel although it starts inactive, since the pointer is used right
    // after the press.
    GameObject* panel = w.Find("Panel");
    // Both targets start inactive and are listed by their own paths, so one press has to turn on
    // two objects.
    ASSERT_TRUE(w.Find("Open")->GetComponent<Button>()->Press());
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(w.Find("Panel/Inner")->ActiveSelf());
    // Here "~" ends up as Panel, which is both the parent of Close and the top of its tree.
    ASSERT_TRUE(w.Find("Panel/Close")->GetComponent<Button>()->Press());
    EXPECT_FALSE(panel->ActiveSelf());

    // The pointer must not be used past this step. Press still returns true with both of its
    // targets gone.
    w.Destroy(panel);
    w.Step();
    EXPECT_TRUE(w.Find("Open")->GetComponent<Button>()->Press());
    EXPECT_EQ(w.Find("Panel"), nullptr);
}
