// The one test of what a press on the window lands on, on frames made by hand: what covers what,
// inert buttons, the window's edges, and the point a click should aim at.
#include <gtest/gtest.h>

#include "platform/widgets.hpp"
#include "view_frame.hpp"

using namespace orc;
using namespace orc::app;

namespace {

// A widget over the window's pixels [x0, x1] x [y0, y1].
ViewWidget Box(float x0, float y0, float x1, float y1, Button* button, bool pressable, bool catches = true) {
    ViewWidget w;
    w.p[0] = {x0, y1};
    w.p[1] = {x1, y1};
    w.p[2] = {x1, y0};
    w.p[3] = {x0, y0};
    w.image = catches;
    w.catchesClicks = catches;
    w.button = button;
    w.pressable = pressable;
    return w;
}

}  // namespace

TEST(ViewFrameHit, TheTopmostWidgetDecidesAndNothingOutsideTheWindowIsHit) {
    Button hud, panelBtn, inert;
    ViewFrame f;
    f.view.width = 400;
    f.view.height = 300;
    f.widgets.push_back(Box(300, 0, 420, 60, &hud, true));   // partly beyond the right edge
    f.widgets.push_back(Box(0, 0, 400, 300, nullptr, false));  // an overlay over everything drawn before
    f.widgets.push_back(Box(100, 100, 200, 150, &panelBtn, true));
    f.widgets.push_back(Box(100, 200, 200, 250, &inert, false));
    f.widgets.push_back(Box(120, 110, 180, 140, &panelBtn, true, false));  // the button's label: no picture

    struct Case {
        Vec2 at;
        bool onWidget;
        Button* button;
        Button* shown;
    };
    const Case cases[] = {
        {{150, 125}, true, &panelBtn, &panelBtn},  // on the label, over its button
        {{101, 101}, true, &panelBtn, &panelBtn},
        {{150, 225}, true, nullptr, &inert},       // drawn, but a press would not run
        {{350, 30}, true, nullptr, nullptr},       // the HUD button under the overlay
        {{50, 280}, true, nullptr, nullptr},
        {{410, 30}, false, nullptr, nullptr},      // beyond the window
        {{-1, 30}, false, nullptr, nullptr},
        {{150, 300}, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        const ViewHit hit = f.HitAt(c.at);
        EXPECT_EQ(hit.onWidget, c.onWidget);
        EXPECT_EQ(hit.button, c.button);
        EXPECT_EQ(hit.shown, c.shown);
    }

    ASSERT_TRUE(f.ClickPoint(&panelBtn));
    EXPECT_EQ(f.HitAt(*f.ClickPoint(&panelBtn)).button, &panelBtn);
    EXPECT_FALSE(f.ClickPoint(&hud)) << "covered by the overlay";
    EXPECT_FALSE(f.ClickPoint(&inert));
    EXPECT_FALSE(f.ClickPoint(nullptr));
    f.widgets.erase(f.widgets.begin() + 1);  // the overlay goes
    const std::optional<Vec2> hudAt = f.ClickPoint(&hud);
    ASSERT_TRUE(hudAt) << "the part inside the window";
    EXPECT_LT(hudAt->x, 400);
    EXPECT_EQ(f.HitAt(*hudAt).button, &hud);
}

// A button half covered by another widget drawn after it is still reached where it shows.
TEST(ViewFrameHit, AClickAimsAtThePartOfAButtonThatShows) {
    Button under, over;
    ViewFrame f;
    f.view.width = 400;
    f.view.height = 300;
    f.widgets.push_back(Box(0, 0, 200, 100, &under, true));
    f.widgets.push_back(Box(50, 0, 200, 100, &over, true));
    const std::optional<Vec2> at = f.ClickPoint(&under);
    ASSERT_TRUE(at);
    EXPECT_LT(at->x, 50);
    EXPECT_EQ(f.HitAt(*at).button, &under);
}
