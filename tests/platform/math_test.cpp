#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/math.hpp"
#include "platform/portable.hpp"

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

namespace {
// Angles that take every path of the Euler turns: +0 and -0 (whose turns differ in the sign of
// their zeros), tiny, negative, whole and beyond-whole turns, gimbal lock, not a number.
const std::vector<float>& AnglesToTry() {
    static const std::vector<float> angles = [] {
        std::vector<float> a = {0.0f,   -0.0f,   1e-30f, -1e-30f, 0.5f,   -0.5f,   17.25f, -17.25f, 90.0f,
                                -90.0f, 89.999f, 180.0f, -180.0f, 270.0f, 359.99f, 360.0f, -725.5f, 1e6f};
        a.push_back(std::numeric_limits<float>::quiet_NaN());
        return a;
    }();
    return angles;
}
}  // namespace

// The turns by Euler angles are the product of three turns about the frame's axes; the result of
// every angle, zeros included, is the same to the bit.
TEST(Math, EulerIsTheProductOfItsThreeTurnsToTheBit) {
    for (float x : AnglesToTry()) {
        for (float y : AnglesToTry()) {
            for (float z : AnglesToTry()) {
                const Quat reference = Quat::AngleAxis(y, Vec3::Up()) * Quat::AngleAxis(x, Vec3::Right()) *
                                       Quat::AngleAxis(z, Vec3::Forward());
                EXPECT_TRUE(SameBits(Quat::Euler(x, y, z), reference)) << x << " " << y << " " << z;
            }
        }
    }
}

TEST(Math, HeadingIsTheYOfEulerAnglesToTheBit) {
    std::vector<Quat> turns;
    for (float x : AnglesToTry()) {
        for (float y : AnglesToTry()) turns.push_back(Quat::Euler(x, y, 25.0f));
    }
    for (Vec3 f : {Vec3{1, 0, 1}, Vec3{-3, 0.5f, 0.01f}, Vec3{0, 1, 0}, Vec3{0, -1, 1e-7f}, Vec3{-1, 0, -1e-6f}})
        turns.push_back(Quat::LookRotation(f));
    turns.push_back({0.1f, 2.0f, -0.3f, 0.7f});  // not of unit length
    turns.push_back({0, 0, 0, 0});
    for (const Quat& q : turns) {
        const float heading = q.Heading();
        const float y = q.EulerAngles().y;
        EXPECT_EQ(BitCast<std::uint32_t>(heading), BitCast<std::uint32_t>(y))
            << q.x << " " << q.y << " " << q.z << " " << q.w;
    }
}

// Same bits is not equality: the signs of zeros count, a NaN matches its own bits and no other,
// and a difference in any one word of a vector or a turn is found (an odd-sized value too).
TEST(Math, SameBitsTellsSignedZerosAndEveryWordApart) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float otherNan = BitCast<float>(BitCast<std::uint32_t>(nan) | 1u);
    EXPECT_TRUE(SameBits(0.0f, 0.0f));
    EXPECT_FALSE(SameBits(0.0f, -0.0f));
    EXPECT_TRUE(SameBits(nan, nan));
    EXPECT_FALSE(SameBits(nan, otherNan));
    const Quat q{0.1f, -0.2f, 0.3f, 0.9f};
    for (int word = 0; word < 4; ++word) {
        Quat changed = q;
        float* parts[] = {&changed.x, &changed.y, &changed.z, &changed.w};
        *parts[word] = std::nextafter(*parts[word], 1.0f);
        EXPECT_FALSE(SameBits(q, changed)) << word;
        if (word < 3) {
            EXPECT_FALSE(SameBits(Vec3{q.x, q.y, q.z}, Vec3{changed.x, changed.y, changed.z})) << word;
        }
    }
    EXPECT_TRUE(SameBits(q, Quat{0.1f, -0.2f, 0.3f, 0.9f}));
    EXPECT_FALSE(SameBits(Vec3{0, 0, 0}, Vec3{0, -0.0f, 0}));
    struct Odd {
        std::uint8_t b[3];
    };
    EXPECT_TRUE(SameBits(Odd{{1, 2, 3}}, Odd{{1, 2, 3}}));
    EXPECT_FALSE(SameBits(Odd{{1, 2, 3}}, Odd{{1, 2, 4}}));
}
