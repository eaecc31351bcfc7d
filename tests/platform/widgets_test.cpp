// Where widget rectangles land on the screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine.hpp"

using namespace orc;

namespace {

constexpr Vec2 kScreen{1000, 2000};

RectTransform* AddRect(World& w, const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                       Vec2 pivot, Vec2 position, Vec2 size) {
    auto* r = w.CreateObject(name, parent)->AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return r;
}

void ExpectCorners(const RectTransform& r, Vec2 bottomLeft, Vec2 topRight) {
    Vec2 c[4];
    r.Corners(kScreen, c);
    EXPECT_NEAR(c[0].x, bottomLeft.x, 1e-3f);
    EXPECT_NEAR(c[0].y, bottomLeft.y, 1e-3f);
    EXPECT_NEAR(c[2].x, topRight.x, 1e-3f);
    EXPECT_NEAR(c[2].y, topRight.y, 1e-3f);
    EXPECT_NEAR(c[1].x, topRight.x, 1e-3f);
    EXPECT_NEAR(c[1].y, bottomLeft.y, 1e-3f);
}

}  // namespace

// Pinned and stretched rectangles, on the screen and inside another one.
TEST(RectTransform, AnchorsPivotAndSizeFollowTheRectangleAbove) {
    World w;
    // A panel pinned to the top right corner, 30 units in from both edges.
    RectTransform* panel = AddRect(w, "Panel", nullptr, {1, 1}, {1, 1}, {1, 1}, {-30, -30}, {240, 110});
    // Its label stretched over it but for 60 units at the left.
    RectTransform* label = AddRect(w, "Label", panel->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {30, 0}, {-60, 0});
    // A full-screen cover and a centred box inside it.
    RectTransform* cover = AddRect(w, "Cover", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    RectTransform* box = AddRect(w, "Box", cover->gameObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -100}, {200, 50});

    ExpectCorners(*panel, {730, 1860}, {970, 1970});
    EXPECT_EQ(label->Size(kScreen), (Vec2{180, 110}));
    ExpectCorners(*label, {790, 1860}, {970, 1970});
    ExpectCorners(*cover, {0, 0}, {1000, 2000});
    ExpectCorners(*box, {400, 875}, {600, 925});
}

// A turned holder carries its children round with it, and a scale of nothing shrinks a widget
// onto its pivot (how the arrow hides).
TEST(RectTransform, TurnAndScaleApplyAboutThePivotAndCarryBelow) {
    World w;
    RectTransform* holder = AddRect(w, "Holder", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {});
    holder->gameObject->SetLocalEulerAngles({0, 0, 180});
    RectTransform* arrow = AddRect(w, "Arrow", holder->gameObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {40, 20});
    Vec2 tip = arrow->ToScreen({20, 0}, kScreen);  // the middle of its right edge
    EXPECT_NEAR(tip.x, 500 - 120, 1e-3f);
    EXPECT_NEAR(tip.y, 1000, 1e-3f);

    arrow->gameObject->SetLocalEulerAngles({0, 0, 90});
    tip = arrow->ToScreen({20, 0}, kScreen);
    EXPECT_NEAR(tip.x, 400, 1e-3f);
    EXPECT_NEAR(tip.y, 1000 - 20, 1e-3f);

    arrow->gameObject->SetLocalScale(Vec3::Zero());
    Vec2 c[4];
    arrow->Corners(kScreen, c);
    for (Vec2 p : c) {
        EXPECT_NEAR(p.x, 400, 1e-3f);
        EXPECT_NEAR(p.y, 1000, 1e-3f);
    }
}
