/*
 * Pins down the static helpers that turn amounts into comma-grouped text and back, choose a round
 * step for cutting cash, and evaluate Bezier curves. Most tests walk a table of inputs and
 * hand-written results, and stream the input into the failure text so that a broken row can be
 * told apart. The two text helpers are also chained, the output of one feeding the other.
 */
#include "core/base_class.hpp"

#include <gtest/gtest.h>

#include <climits>

using namespace orc;

TEST(BaseClass, IntToComaStringGroupsDigitsAndShowsZeroForNoMoney) {
    struct Case {
        int number;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},         {-5, "0"},         {INT_MIN, "0"},         {7, "7"},
        {999, "999"},     {1000, "1,000"},   {1234, "1,234"},        {100000, "100,000"},
        {999999, "999,999"}, {1234567, "1,234,567"}, {INT_MAX, "2,147,483,647"},
    };
    for (const Case& c : cases) EXPECT_EQ(BaseClass::IntToComaString(c.number), c.text) << c.number;
}

// Commas are optional, but once one appears the first group holds one to three digits and each
// later group exactly three: "12,345" gives 12345, while "1234,567" and "12,34" are refused. The
// optional keeps a refused text apart from a real 0.
TEST(BaseClass, ComaStringToIntParsesGroupedDigitsAndRefusesEverythingElse) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"7", 7},
        {"1234", 1234},
        {"1,234", 1234},
        {"1,234,567", 1234567},
        {"12,345", 12345},
        {"007", 7},
        {"2,147,483,647", INT_MAX},
        {"2147483647", INT_MAX},
        {"2147483648", std::nullopt},  // beyond 32 bits
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"1.5", std::nullopt},
        {"1 234", std::nullopt},
        {" 12", std::nullopt},
        {"12a", std::nullopt},
        {",123", std::nullopt},
        {"123,", std::nullopt},
        {"1,,234", std::nullopt},
        {"12,34", std::nullopt},
        {"1234,567", std::nullopt},
        {"1,2345", std::nullopt},
        {"$5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(BaseClass::ComaStringToInt(c.text), c.value) << '"' << c.text << '"';
}

// Negative numbers are left out because IntToComaString shows them as "0", so they could not come
// back. 1000000 is here for its groups made up of zeros.
TEST(BaseClass, ComaStringToIntReadsBackEveryText) {
    for (int n : {1, 12, 123, 1234, 12345, 123456, 1234567, 1000000, INT_MAX})
        EXPECT_EQ(BaseClass::ComaStringToInt(BaseClass::IntToComaString(n)), n);
}

// The step is ten to the power of the text length minus one, then capped by the cash: 150 has
// three characters, giving 100, and 50 in cash lowers that to 50. An exact power drops once more,
// 1000 to 100, but not below 1. The power must not overflow before the cap: -1000000000 has eleven
// characters.
TEST(BaseClass, GetCashToCutIsOnePowerOfTenBelowTheAmount) {
    struct Case {
        int needed, cash, cut;
    };
    const Case cases[] = {
        {1000, 100000, 100},  // a power of ten steps down once more
        {1001, 100000, 1000},
        {999, 100000, 100},
        {10, 100000, 1},
        {1, 100000, 1},
        {0, 100000, 1},       // "0" has one character
        {100, 500, 10},
        {150, 50, 50},        // never more than the cash held
        {-5, 100000, 10},     // the minus sign counts as a character
        {-10, 100000, 100},
        {-1000000000, INT_MAX, INT_MAX},  // a step of 10^10 does not fit 32 bits
        {INT_MIN, 7, 7},
        {INT_MAX, INT_MAX, 1000000000},
        {1000000000, INT_MAX, 100000000},
        {5, 0, 0},
        {5, -3, -3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BaseClass::GetCashToCut(c.needed, c.cash), c.cut) << c.needed << " / " << c.cash;
}

TEST(BaseClass, CurvesMeetTheirEndPointsExactly) {
    const Vec3 p0{1.5f, -2.25f, 3.1f}, p1{-7.3f, 0.1f, 9.9f}, p2{4.4f, 8.8f, -1.7f}, p3{0.3f, -0.6f, 2.2f};
    EXPECT_EQ(BaseClass::QuadraticBezierPoint(0, p0, p1, p2), p0);
    EXPECT_EQ(BaseClass::QuadraticBezierPoint(1, p0, p1, p2), p2);
    EXPECT_EQ(BaseClass::CubicBezierPoint(0, p0, p1, p2, p3), p0);
    EXPECT_EQ(BaseClass::CubicBezierPoint(1, p0, p1, p2, p3), p3);
    // LinearBezierPoint is held to an exact match at 0 alone, while LinearBezierPoint2 must hit
    // both ends without rounding.
    EXPECT_EQ(BaseClass::LinearBezierPoint(0, p0, p1), p0);
    EXPECT_EQ(BaseClass::LinearBezierPoint2(0, p0, p1), p0);
    EXPECT_EQ(BaseClass::LinearBezierPoint2(1, p0, p1), p1);
}

TEST(BaseClass, CurvesInBetween) {
    struct Case {
        float t;
        Vec3 linear, quadratic, cubic;
    };
    // p0 = (0,0,0), p1 = (4,8,-4), p2 = (8,0,4), p3 = (12,4,0); the middle points are control points.
    const Vec3 p0{0, 0, 0}, p1{4, 8, -4}, p2{8, 0, 4}, p3{12, 4, 0};
    // At 0.5 the quadratic weights are 0.25, 0.5 and 0.25, so x is 0.5 * 4 + 0.25 * 8 = 4. At 2
    // they become 1, -4 and 4, so x is -16 + 32 = 16.
    const Case cases[] = {
        {0.5f, {2, 4, -2}, {4, 4, -1}, {6, 3.5f, 0}},
        {0.25f, {1, 2, -1}, {2, 3, -1.25f}, {3, 3.4375f, -1.125f}},
        {2.0f, {8, 16, -8}, {16, -32, 32}, {24, 80, -72}},  // not clamped
    };
    for (const Case& c : cases) {
        Vec3 l1 = BaseClass::LinearBezierPoint(c.t, p0, p1), l2 = BaseClass::LinearBezierPoint2(c.t, p0, p1);
        Vec3 q = BaseClass::QuadraticBezierPoint(c.t, p0, p1, p2), k = BaseClass::CubicBezierPoint(c.t, p0, p1, p2, p3);
        // The first pair names its type because a braced list needs one to deduce; the other three
        // take it over.
        for (const auto& [got, want] : {std::pair{l1, c.linear}, {l2, c.linear}, {q, c.quadratic}, {k, c.cubic}}) {
            EXPECT_NEAR(got.x, want.x, 1e-4f) << c.t;
            EXPECT_NEAR(got.y, want.y, 1e-4f) << c.t;
            EXPECT_NEAR(got.z, want.z, 1e-4f) << c.t;
        }
    }
}
