#include <gtest/gtest.h>

#include "platform/math.hpp"

using namespace orc;

TEST(Math, SmoothDampClampsAtTargetAndStopsVelocity) {
    float v = 100;  // fast enough to pass the target in one step
    float x = Mathf::SmoothDamp(0.0f, 1.0f, v, 0.1f, 1.0f / 60);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(v, 0.0f);
    v = 0;
    x = Mathf::SmoothDamp(0.0f, 1.0f, v, 0.1f, 1.0f / 60);
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 0.2f);  // one frame of a 0.1 s smooth time covers only a small part
}

TEST(Math, SmoothDampAngleTakesTheShortWayAcrossZero) {
    float v = 0;
    float h = Mathf::SmoothDampAngle(350.0f, 10.0f, v, 0.1f, 1.0f / 60);
    EXPECT_GT(h, 350.0f);  // moves up through 360, not down through 180
}

TEST(Math, HeadingsRotateForwardAboutY) {
    struct Case { float heading; Vec3 forward; };
    for (const Case& c : {Case{0, {0, 0, 1}}, Case{90, {1, 0, 0}}, Case{-90, {-1, 0, 0}}, Case{180, {0, 0, -1}}}) {
        Vec3 f = Quat::Euler(0, c.heading, 0) * Vec3::Forward();
        EXPECT_NEAR(f.x, c.forward.x, 1e-5f) << c.heading;
        EXPECT_NEAR(f.z, c.forward.z, 1e-5f) << c.heading;
    }
}

TEST(Math, EulerRoundTripAndLookRotation) {
    Quat q = Quat::Euler(20, 250, 10);
    Vec3 e = q.EulerAngles();
    EXPECT_NEAR(e.x, 20, 1e-3f);
    EXPECT_NEAR(e.y, 250, 1e-3f);
    EXPECT_NEAR(e.z, 10, 1e-3f);
    Quat l = Quat::LookRotation({1, 0, 1});
    EXPECT_NEAR(l.EulerAngles().y, 45, 1e-3f);
}

TEST(Math, SignedAndDeltaAngles) {
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::Forward(), Vec3::Right(), Vec3::Up()), 90, 1e-4f);
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::Forward(), Vec3::Left(), Vec3::Up()), -90, 1e-4f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(359, 1), 2);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(1, 359), -2);
}
