// The engine's own sin, atan2 and friends: within a unit in the last place of the C library's
// double-precision result (which rounds to the nearest float but for a share of 2^-29), the C
// library's answers at the special values, and the same bits on every build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/fmath.hpp"
#include "platform/math.hpp"

using namespace orc;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::uint32_t Bits(float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
float FromBits(std::uint32_t b) {
    float x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}
// Floats in order as integers, -0 next to +0, so that the distance counts the floats between.
std::int64_t Ordinal(float x) {
    const auto b = static_cast<std::int32_t>(Bits(x));
    return b < 0 ? std::int64_t{INT32_MIN} - b : b;
}
// Units in the last place between two results; two NaNs agree, a NaN and a number do not.
std::int64_t Ulps(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INT32_MAX;
    return std::llabs(Ordinal(a) - Ordinal(b));
}
std::string Hex(float x) {
    char text[32];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(x));
    return text;
}

struct Unary {
    const char* name;
    float (*ours)(float);
    double (*exact)(double);  // the C library in double precision, rounded once to float
};
const Unary kUnary[] = {
    {"Sin", Mathf::Sin, [](double x) { return std::sin(x); }},
    {"Cos", Mathf::Cos, [](double x) { return std::cos(x); }},
    {"Tan", Mathf::Tan, [](double x) { return std::tan(x); }},
    {"Asin", Mathf::Asin, [](double x) { return std::asin(x); }},
    {"Acos", Mathf::Acos, [](double x) { return std::acos(x); }},
    {"Exp2", Mathf::Exp2, [](double x) { return std::exp2(x); }},
};

// Checks one argument, keeping the first few failures short.
struct Within {
    const Unary& f;
    int failures = 0;
    void Check(float x) {
        const float want = static_cast<float>(f.exact(x));
        const float got = f.ours(x);
        if (Ulps(got, want) <= 1 || ++failures > 5) return;
        ADD_FAILURE() << f.name << "(" << Hex(x) << ") = " << Hex(got) << ", not " << Hex(want);
    }
};

}  // namespace

// Every 4099th bit pattern of each sign covers every exponent, the subnormals and the huge
// arguments that need the long reduction.
TEST(Fmath, EachFunctionIsWithinAUnitOfTheLibraryAcrossEveryExponent) {
    for (const Unary& f : kUnary) {
        Within w{f};
        for (std::uint64_t b = 0; b < 0x7f800000u; b += 4099) {
            w.Check(FromBits(static_cast<std::uint32_t>(b)));
            w.Check(FromBits(static_cast<std::uint32_t>(b) | 0x80000000u));
        }
    }
}

// Dense where the game's angles and eases live, across the floats from -1 to 1, and at each of
// the last floats before 1 (where asin and acos are steepest).
TEST(Fmath, EachFunctionIsWithinAUnitOfTheLibraryWhereTheGameWorks) {
    for (const Unary& f : kUnary) {
        Within w{f};
        for (int i = -400000; i <= 400000; ++i) w.Check(static_cast<float>(i) * 1e-4f);  // +-40 radians
        for (std::uint32_t b = 0; b <= Bits(1.0f); b += 2039) {
            w.Check(FromBits(b));
            w.Check(-FromBits(b));
        }
        for (std::uint32_t b = Bits(1.0f) - 4096; b <= Bits(1.0f); ++b) w.Check(FromBits(b));
    }
}

// The reduction by quarter turns loses most where an argument is nearest a multiple of pi/2:
// the floats beside k pi/2 for every k up to 2^17, and beside a few huge ones.
TEST(Fmath, SineCosineAndTangentHoldBesideMultiplesOfAQuarterTurn) {
    for (int i = 0; i < 3; ++i) {
        Within w{kUnary[i]};
        for (int k = 1; k <= (1 << 17); ++k) {
            const float nearest = static_cast<float>(k * 1.5707963267948966);
            for (float x : {std::nextafter(nearest, 0.0f), nearest, std::nextafter(nearest, kInf)}) {
                w.Check(x);
                w.Check(-x);
            }
        }
        for (float x : {0x1.921fb6p+0f, 0x1.921fb6p+24f, 0x1p+30f, 0x1.2d97c8p+123f, 0x1.fffffep+127f, 1e10f, 1e20f,
                        1e30f, 0x1p+20f, std::nextafter(0x1p+20f, 0.0f)}) {
            w.Check(x);
            w.Check(-x);
        }
    }
}

TEST(Fmath, Atan2IsWithinAUnitOfTheLibraryAllRoundTheCircle) {
    int failures = 0;
    auto check = [&](float y, float x) {
        const float want = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
        const float got = Mathf::Atan2(y, x);
        if (Ulps(got, want) <= 1 || ++failures > 5) return;
        ADD_FAILURE() << "Atan2(" << Hex(y) << ", " << Hex(x) << ") = " << Hex(got) << ", not " << Hex(want);
    };
    // Points on circles of several sizes, and the ratios about each breakpoint of the reduction.
    for (float radius : {1e-30f, 1e-6f, 1.0f, 3.0f, 1e6f, 1e30f}) {
        for (int i = 0; i < 20000; ++i) {
            const double a = i * (6.283185307179586 / 20000);
            check(static_cast<float>(radius * std::sin(a)), static_cast<float>(radius * std::cos(a)));
        }
    }
    for (float t : {0.125f, 0.375f, 0.625f, 0.875f, 1.0f}) {
        float r = t;
        for (int i = 0; i < 200; ++i) r = std::nextafter(r, 0.0f);
        for (int i = 0; i < 400; ++i, r = std::nextafter(r, kInf)) {
            for (float sx : {1.0f, -1.0f}) {
                for (float sy : {1.0f, -1.0f}) {
                    check(sy * r, sx * 1.0f);
                    check(sy * 1.0f, sx * r);
                }
            }
        }
    }
    // Every exponent of the ratio.
    for (std::uint64_t b = 0; b < 0x7f800000u; b += 4099) {
        const float v = FromBits(static_cast<std::uint32_t>(b));
        check(v, 0.7f);
        check(0.7f, -v);
        check(-v, 3e20f);
    }
}

TEST(Fmath, HypotIsWithinAUnitWithoutOverflowOrUnderflow) {
    int failures = 0;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (int i = 0; i < 200000; ++i) {
        // Random bit patterns: every exponent, near and far apart, a few infinities and NaNs.
        const float x = FromBits(next() % 0xff000000u);
        const float y = FromBits(next() % 0xff000000u);
        const float want = static_cast<float>(std::hypot(static_cast<double>(x), static_cast<double>(y)));
        const float got = Mathf::Hypot(x, y);
        if (Ulps(got, want) > 1 && ++failures <= 5)
            ADD_FAILURE() << "Hypot(" << Hex(x) << ", " << Hex(y) << ") = " << Hex(got) << ", not " << Hex(want);
    }
    EXPECT_EQ(Mathf::Hypot(3.0f, 4.0f), 5.0f);
    EXPECT_EQ(Mathf::Hypot(3e38f, 3e38f), static_cast<float>(3e38 * 1.4142135623730951));
    EXPECT_EQ(Mathf::Hypot(3e-45f, 4e-45f), static_cast<float>(std::hypot(3e-45, 4e-45)));
}

// The C library's values at zeros, infinities and NaNs (C's Annex F), sign of zero included.
TEST(Fmath, SpecialValuesAreTheLibrarys) {
    auto same = [](float got, float want) {
        return std::isnan(want) ? std::isnan(got) : Bits(got) == Bits(want);
    };
    const float specials[] = {0.0f, -0.0f, kInf, -kInf, kNaN, 1.0f, -1.0f, 1.5f, -1.5f, 1e-45f, -1e-45f, 128.0f,
                              -149.0f, -150.0f, 200.0f, -200.0f};
    for (const Unary& f : kUnary) {
        for (float x : specials) {
            const float want = static_cast<float>(f.exact(x));
            EXPECT_TRUE(same(f.ours(x), want)) << f.name << "(" << Hex(x) << ") = " << Hex(f.ours(x)) << ", not " << Hex(want);
        }
    }
    const float axes[] = {0.0f, -0.0f, 1.0f, -1.0f, kInf, -kInf, kNaN, 1e-45f, 3e38f};
    for (float y : axes) {
        for (float x : axes) {
            const float want = static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
            EXPECT_TRUE(same(Mathf::Atan2(y, x), want))
                << "Atan2(" << Hex(y) << ", " << Hex(x) << ") = " << Hex(Mathf::Atan2(y, x)) << ", not " << Hex(want);
            const float hypot = static_cast<float>(std::hypot(static_cast<double>(y), static_cast<double>(x)));
            EXPECT_TRUE(same(Mathf::Hypot(y, x), hypot)) << "Hypot(" << Hex(y) << ", " << Hex(x) << ")";
        }
    }
    for (float x : specials) {
        float s, c;
        Mathf::SinCos(x, s, c);
        EXPECT_TRUE(same(s, Mathf::Sin(x)) && same(c, Mathf::Cos(x))) << Hex(x);
    }
}

TEST(Fmath, SinCosGivesTheBitsOfSinAndCos) {
    for (std::uint64_t b = 0; b < 0x7f800000u; b += 65537) {
        for (float x : {FromBits(static_cast<std::uint32_t>(b)), -FromBits(static_cast<std::uint32_t>(b))}) {
            float s, c;
            Mathf::SinCos(x, s, c);
            ASSERT_EQ(Bits(s), Bits(Mathf::Sin(x))) << Hex(x);
            ASSERT_EQ(Bits(c), Bits(Mathf::Cos(x))) << Hex(x);
        }
    }
}

// The point of these functions: the same bits from every build. The figures are what the
// IEEE-exact evaluation gives over a fixed sweep (natively and in WebAssembly alike); a change
// that moves any result, or a C library's function in place of one of these, shows here.
TEST(Fmath, EveryBuildGivesTheSameBits) {
    struct Case {
        const char* name;
        float (*f)(float);
        std::uint64_t fingerprint;
    };
    const Case cases[] = {
        {"Sin", Mathf::Sin, 0x3f3e03c94a534f09ull},
        {"Cos", Mathf::Cos, 0x6494b748022ef62cull},
        {"Tan", Mathf::Tan, 0xdd67827059fd2a29ull},
        {"Asin", Mathf::Asin, 0x79757f6359b8dbf5ull},
        {"Acos", Mathf::Acos, 0x7c5844c576804f27ull},
        {"Exp2", Mathf::Exp2, 0xbdabdc87d3269905ull},
        {"Atan2 against 0.7", [](float y) { return Mathf::Atan2(y, 0.7f); }, 0x5eb7c2b0c3fdb4e1ull},
        {"Hypot with 0.7", [](float x) { return Mathf::Hypot(x, 0.7f); }, 0xeaee97f06f660c3dull},
    };
    for (const Case& c : cases) {
        std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the results' bits
        auto mix = [&h](float v) {
            const std::uint32_t b = Bits(std::isnan(v) ? kNaN : v);  // NaN payloads are not the point
            for (int i = 0; i < 4; ++i) h = (h ^ ((b >> (8 * i)) & 0xffu)) * 1099511628211ull;
        };
        for (std::uint64_t b = 0; b < 0x7f800000u; b += 8191) {
            mix(c.f(FromBits(static_cast<std::uint32_t>(b))));
            mix(c.f(-FromBits(static_cast<std::uint32_t>(b))));
        }
        for (int i = -20000; i <= 20000; ++i) mix(c.f(static_cast<float>(i) * 1e-3f));
        EXPECT_EQ(h, c.fingerprint) << c.name << ": 0x" << std::hex << h;
    }
}

// The build keeps every multiply and add a rounding of its own (-ffp-contract=off): with fused
// multiply-adds, which a compiler emits wherever the target has them (-march=native, most phones),
// x * x - y keeps the product's low bits and gives 2^-24 here instead of 0.
TEST(Fmath, TheBuildRoundsEachMultiplyBeforeTheAdd) {
    volatile float in = 1.0f + 0x1p-12f;  // read at run time, so that nothing folds it away
    const float x = in;
    const float product = 1.0f + 0x1p-11f;  // x * x rounded to float: the 2^-24 is a tie, to even
    EXPECT_EQ(x * x - product, 0.0f);
}
