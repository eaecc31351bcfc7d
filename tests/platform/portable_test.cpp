#include "platform/portable.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "platform/portable_fallback.hpp"

// What the game writes and reads as text for floating-point values (settings, recordings, content):
// the same on every build. The web build's library has no floating-point to_chars or from_chars;
// its fallbacks are held here to the texts the standard gives, and, on a build whose library has
// them, to the library's own over values of every kind.

namespace {

template <class F>
std::string ShortestText(F v) {
    char buf[64];
    auto r = orc::ToChars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return {buf, r.ptr};
}

template <class F>
std::string Fallback(F v) {
    char buf[64];
    auto r = orc::fallback::ToChars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return {buf, r.ptr};
}

}  // namespace

TEST(PortableToChars, ShortestTextAsTheStandardGivesIt) {
    struct Case {
        double value;
        const char* text;       // as a double
        const char* floatText;  // as a float
    };
    const Case cases[] = {
        {0.0, "0", "0"},
        {-0.0, "-0", "-0"},
        {1, "1", "1"},
        {0.1, "0.1", "0.1"},
        {-1.5, "-1.5", "-1.5"},
        {100, "100", "100"},
        {123.456, "123.456", "123.456"},
        {0.0001, "1e-04", "1e-04"},  // shorter with the exponent
        {0.001, "0.001", "0.001"},
        {1e16, "1e+16", "1e+16"},
        {1e21, "1e+21", "1e+21"},
        // A whole number longer than its shortest digits is written with its exact ones.
        {1.2345678901234568e+20, "123456789012345683968", "1.2345679e+20"},
        {802111500, "802111500", "802111488"},
        // 2^-24: the nearest 16 digits do not read back, the next 16-digit number does.
        {5.9604644775390625e-08, "5.960464477539063e-08", "5.9604645e-08"},
        {5e-324, "5e-324", "0"},
        {1.7976931348623157e308, "1.7976931348623157e+308", "inf"},
        {std::numeric_limits<double>::infinity(), "inf", "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf", "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan", "nan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortestText(c.value), c.text) << c.text;
        EXPECT_EQ(Fallback(c.value), c.text) << c.text;
        EXPECT_EQ(ShortestText(static_cast<float>(c.value)), c.floatText) << c.text;
        EXPECT_EQ(Fallback(static_cast<float>(c.value)), c.floatText) << c.text;
    }
}

TEST(PortableToChars, FixedDigitsAndTooLittleRoom) {
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{1.005, "1.00"}, Case{2.675, "2.67"}, Case{-0.001, "-0.00"}, Case{0.125, "0.12"},
                          Case{1e20, "100000000000000000000.00"}, Case{12345.678, "12345.68"}}) {
        char buf[64];
        auto r = orc::ToChars(buf, buf + sizeof buf, c.value, std::chars_format::fixed, 2);
        EXPECT_EQ(std::string(buf, r.ptr), c.text);
        r = orc::fallback::ToChars(buf, buf + sizeof buf, c.value, std::chars_format::fixed, 2);
        EXPECT_EQ(std::string(buf, r.ptr), c.text);
    }
    char small[3];
    for (auto r : {orc::ToChars(small, small + sizeof small, 123.25), orc::fallback::ToChars(small, small + sizeof small, 123.25)}) {
        EXPECT_EQ(r.ec, std::errc::value_too_large);
        EXPECT_EQ(r.ptr, small + sizeof small);
    }
}

TEST(PortableFromChars, ReadsTheGeneralFormatAndStopsWhereTheStandardStops) {
    constexpr double kUntouched = 7;
    struct Case {
        const char* text;
        std::errc ec;
        int taken;     // characters read
        double value;  // kUntouched: left as it was
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"0", std::errc(), 1, 0.0},
        {"-0", std::errc(), 2, -0.0},
        {"1.5", std::errc(), 3, 1.5},
        {".5", std::errc(), 2, 0.5},
        {"1.", std::errc(), 2, 1.0},
        {"1E-3", std::errc(), 4, 0.001},
        {"1e", std::errc(), 1, 1.0},
        {"1e+", std::errc(), 1, 1.0},
        {"1.5e3x", std::errc(), 5, 1500.0},
        {"0x10", std::errc(), 1, 0.0},
        {"00012", std::errc(), 5, 12.0},
        {"inf", std::errc(), 3, inf},
        {"-infinity", std::errc(), 9, -inf},
        {"INF", std::errc(), 3, inf},
        {"1e-310", std::errc(), 6, 1e-310},
        {"0.1000000000000000055511151231257827021181583404541015625000000000000000001", std::errc(), 75, 0.1},
        {"1e400", std::errc::result_out_of_range, 5, kUntouched},
        {"-1e400", std::errc::result_out_of_range, 6, kUntouched},
        {"1e-400", std::errc::result_out_of_range, 6, kUntouched},
        {"  1", std::errc::invalid_argument, 0, kUntouched},
        {"+1", std::errc::invalid_argument, 0, kUntouched},
        {"-", std::errc::invalid_argument, 0, kUntouched},
        {"", std::errc::invalid_argument, 0, kUntouched},
        {".", std::errc::invalid_argument, 0, kUntouched},
        {"e5", std::errc::invalid_argument, 0, kUntouched},
    };
    for (const Case& c : cases) {
        const std::size_t n = std::strlen(c.text);
        for (bool fallback : {false, true}) {
            double v = kUntouched;
            auto r = fallback ? orc::fallback::FromChars(c.text, c.text + n, v) : orc::FromChars(c.text, c.text + n, v);
            EXPECT_EQ(r.ec, c.ec) << c.text;
            EXPECT_EQ(r.ptr - c.text, c.taken) << c.text;
            EXPECT_EQ(orc::BitCast<std::uint64_t>(v), orc::BitCast<std::uint64_t>(c.value)) << c.text << ": " << v;
        }
    }
    for (const char* text : {"nan", "nan(123)", "-nan"}) {
        double v = kUntouched;
        auto r = orc::fallback::FromChars(text, text + std::strlen(text), v);
        EXPECT_EQ(r.ec, std::errc()) << text;
        EXPECT_TRUE(std::isnan(v)) << text;
    }
    for (std::string_view text : {"1e-46", "3.4028236e38"}) {  // below a float's smallest, above its largest
        float f = 7;
        auto r = orc::fallback::FromChars(text.data(), text.data() + text.size(), f);
        EXPECT_EQ(r.ec, std::errc::result_out_of_range) << text;
        EXPECT_EQ(f, 7) << text;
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

// On a library with its own floating-point to_chars and from_chars, the fallbacks give the same
// text and value for values of every kind.
#if defined(__cpp_lib_to_chars)
namespace {
template <class F>
void ExpectTheLibrarysText(F v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    ASSERT_EQ(Fallback(v), std::string(buf, r.ptr))
        << "bits of the value: " << orc::BitCast<std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>>(v);
}
}  // namespace

TEST(PortableToChars, ShortestTextIsTheLibrarysForAnyBits) {
    std::mt19937_64 random(20240607);
    for (int i = 0; i < 30000; ++i) {
        const std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) ExpectTheLibrarysText(d);
        const auto fbits = static_cast<std::uint32_t>(bits >> 11);
        float f;
        std::memcpy(&f, &fbits, sizeof f);
        if (std::isfinite(f)) ExpectTheLibrarysText(f);
        // Money and times: whole numbers and short fractions of every size.
        const double m = std::ldexp(static_cast<double>(random() % 100000), static_cast<int>(random() % 80) - 40);
        ExpectTheLibrarysText(m);
        ExpectTheLibrarysText(static_cast<float>(m));
    }
}
#endif
