#include "platform/portable.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/portable_fallback.hpp"

// The fallbacks of the web build's library held to this build's standard library: the same text
// for every value written, the same value and end for every text read, so that settings and
// recordings written by one build read the same in the other.

namespace {

template <class F>
std::string Std(F v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return {buf, r.ptr};
}

template <class F>
std::string Fallback(F v) {
    char buf[64];
    auto r = orc::fallback::ToChars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return {buf, r.ptr};
}

template <class F>
void ExpectSameText(F v) {
    ASSERT_EQ(Fallback(v), Std(v)) << "bits of the value: " << orc::BitCast<std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>>(v);
}

}  // namespace

TEST(PortableToChars, ShortestTextIsTheStandardOnesForChosenValues) {
    const double cases[] = {
        0.0, -0.0, 1, -1, 0.1, 0.25, 1.5, 100, 123.456, 1e16, 1e21, 1e22, 1e23, 0.0001, 1e-5, 5e-324,
        2.2250738585072014e-308, 1.7976931348623157e308, 9007199254740993.0, 123456789012345678.0,
        1.2345678901234568e+20,  // a whole number beyond the shortest digits: written with its exact ones
        5.9604644775390625e-08,  // 2^-24: the nearest 16 digits do not read back, the next ones do
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    for (double v : cases) {
        ExpectSameText(v);
        ExpectSameText(static_cast<float>(v));
    }
}

TEST(PortableToChars, ShortestTextIsTheStandardOnesForAnyBits) {
    std::mt19937_64 random(20240607);
    for (int i = 0; i < 30000; ++i) {
        const std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) ExpectSameText(d);
        const auto fbits = static_cast<std::uint32_t>(bits >> 11);
        float f;
        std::memcpy(&f, &fbits, sizeof f);
        if (std::isfinite(f)) ExpectSameText(f);
        // Money and times: whole numbers and short fractions of every size.
        const double m = std::ldexp(static_cast<double>(random() % 100000), static_cast<int>(random() % 80) - 40);
        ExpectSameText(m);
        ExpectSameText(static_cast<float>(m));
    }
}

TEST(PortableToChars, FixedDigitsAndRoomAsTheStandard) {
    for (double v : {1.005, 2.675, -0.001, 0.125, 1e20, 0.0, 12345.678}) {
        char a[64], b[64];
        auto ra = std::to_chars(a, a + sizeof a, v, std::chars_format::fixed, 2);
        auto rb = orc::fallback::ToChars(b, b + sizeof b, v, std::chars_format::fixed, 2);
        EXPECT_EQ(std::string(b, rb.ptr), std::string(a, ra.ptr));
    }
    char small[3];
    auto r = orc::fallback::ToChars(small, small + sizeof small, 123.25);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, small + sizeof small);
}

TEST(PortableFromChars, ReadsWhatTheStandardReadsAndStopsWhereItStops) {
    const char* cases[] = {
        "0", "-0", "1.5", ".5", "1.", "1e10", "1E-3", "1e", "1e+", "1.5e3x", "0x10", "inf", "-infinity", "INF",
        "nan", "nan(123)", "nan(", "1e400", "-1e400", "1e-400", "1e-310", "  1", "+1", "-", "", ".", "e5",
        "00012", "123456789012345678901234567890", "3.4028236e38", "1e-46",
        "0.1000000000000000055511151231257827021181583404541015625000000000000000001",
    };
    for (const char* text : cases) {
        const std::size_t n = std::strlen(text);
        double a = 7, b = 7;
        auto ra = std::from_chars(text, text + n, a);
        auto rb = orc::fallback::FromChars(text, text + n, b);
        EXPECT_EQ(rb.ec, ra.ec) << text;
        EXPECT_EQ(rb.ptr - text, ra.ptr - text) << text;
        EXPECT_TRUE(orc::BitCast<std::uint64_t>(a) == orc::BitCast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b)))
            << text << ": " << a << " " << b;
        float fa = 7, fb = 7;
        ra = std::from_chars(text, text + n, fa);
        rb = orc::fallback::FromChars(text, text + n, fb);
        EXPECT_EQ(rb.ec, ra.ec) << text << " (float)";
        EXPECT_EQ(rb.ptr - text, ra.ptr - text) << text << " (float)";
        EXPECT_TRUE(orc::BitCast<std::uint32_t>(fa) == orc::BitCast<std::uint32_t>(fb) || (std::isnan(fa) && std::isnan(fb)))
            << text << " (float): " << fa << " " << fb;
    }
}

TEST(PortableFromChars, ReadsBackEveryShortestText) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        const std::string text = Fallback(d);
        double back = 0;
        auto r = orc::fallback::FromChars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << text;
        EXPECT_EQ(orc::BitCast<std::uint64_t>(back), bits) << text;
    }
}
