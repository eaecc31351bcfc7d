#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.hpp"
#include "platform/joystick.hpp"

using namespace orc;

TEST(Joystick, AxesWithClippingDeadZoneAndSnapping) {
    struct Case {
        float x, y;
        bool snapX, snapY;
        float deadZone;
        float h, v;
    };
    const Case cases[] = {
        {0.5f, 0.2f, false, false, 0, 0.5f, 0.2f},
        {2, 0, false, false, 0, 1, 0},                      // a push past the rim reads as a full push
        {3, 4, false, false, 0, 0.6f, 0.8f},
        {0.05f, 0.05f, false, false, 0.1f, 0, 0},           // inside the dead zone
        {0.2f, 0, false, false, 0.1f, 0.2f, 0},
        {0.9f, 0.3f, true, true, 0, 1, 0},                  // within 22.5 degrees of the x axis
        {0.6f, 0.5f, true, true, 0, 1, 1},                  // a diagonal
        {-0.3f, -0.5f, true, true, 0, -1, -1},
        {-0.1f, -0.9f, true, false, 0, 0, -0.9f},           // x snapped to nothing, y as it is
        {0.3f, 0.1f, false, true, 0, 0.3f, 0},
        {std::nanf(""), 0.5f, false, false, 0, 0, 0},       // a broken feed reads as no push
    };
    World w;
    auto* j = w.CreateObject("Stick")->AddComponent<Joystick>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " snap " << c.snapX << c.snapY);
        j->snapX = c.snapX;
        j->snapY = c.snapY;
        j->deadZone = c.deadZone;
        j->SetAxes(c.x, c.y);
        EXPECT_NEAR(j->Horizontal(), c.h, 1e-5f);
        EXPECT_NEAR(j->Vertical(), c.v, 1e-5f);
    }
}

TEST(Joystick, FingerPushesFromWhereItPressed) {
    World w;
    auto* j = w.CreateObject("Stick")->AddComponent<Joystick>();
    j->rangePixels = 120;
    j->Drag({500, 500});  // no press yet: nothing
    EXPECT_EQ(j->Direction(), Vec2(0, 0));
    j->Press({100, 300});
    EXPECT_TRUE(j->IsPressed());
    EXPECT_EQ(j->Direction(), Vec2(0, 0));
    j->Drag({160, 300});
    EXPECT_NEAR(j->Horizontal(), 0.5f, 1e-5f);
    j->Drag({100, 60});
    EXPECT_NEAR(j->Vertical(), -1.0f, 1e-5f);
    j->Release();
    EXPECT_FALSE(j->IsPressed());
    EXPECT_EQ(j->Direction(), Vec2(0, 0));
    EXPECT_EQ(Joystick::Find(w), j);
}
