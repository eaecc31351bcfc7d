/*
 * Stateless helpers for rounding, comma-grouped amounts, splitting a payment into steps, and
 * points on Bezier curves. The two text conversions mirror each other for positive numbers, and
 * GetCashToCut derives its step from the decimal length of the amount.
 */
#include "core/base_class.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace orc {

double BaseClass::RoundHalfEven(double value) {
    double whole = std::floor(value);
    const double rest = value - whole;
    // An exact half goes to the even neighbour: 2.5 stays 2, 3.5 becomes 4, and -2.5, floored to
    // -3, becomes -2.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return whole;
}
namespace {
// Characters of the decimal text of n, a minus sign included.
int DecimalLength(std::int64_t n) {
    int length = n < 0 ? 2 : 1;
    // Negating as unsigned keeps the lowest 64-bit value defined, where a signed negation would
    // overflow.
    std::uint64_t m = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    while (m >= 10) {
        m /= 10;
        ++length;
    }
    return length;
}

std::int64_t PowerOfTen(int exponent) {
    std::int64_t p = 1;
    for (int i = 0; i < exponent; ++i) p *= 10;
    return p;
}
}  // namespace

std::string BaseClass::IntToComaString(int number) {
    if (number <= 0) return "0";
    char digits[16];
    int n = 0;
    for (int v = number; v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
    std::string out;
    // One comma per full group after the first digit: 1234567 has 7 digits and (7 - 1) / 3 = 2
    // commas.
    out.reserve(static_cast<std::size_t>(n + (n - 1) / 3));
    for (int i = n - 1; i >= 0; --i) {
        out.push_back(digits[i]);
        // Digits are stored lowest first, so i is also the number of digits still to write.
        if (i > 0 && i % 3 == 0) out.push_back(',');
    }
    return out;
}

std::optional<int> BaseClass::ComaStringToInt(std::string_view value) {
    if (value.empty()) return std::nullopt;
    std::int64_t result = 0;
    int groupDigits = 0;   // digits since the last comma (or the start)
    bool grouped = false;  // a comma has been seen
    for (char c : value) {
        if (c == ',') {
            // The first group has one to three digits, every later one exactly three.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3)) return std::nullopt;
            grouped = true;
            groupDigits = 0;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        result = result * 10 + (c - '0');
        // Checked after each digit, so the 64-bit sum stays far from overflowing however long the
        // text is.
        if (result > std::numeric_limits<int>::max()) return std::nullopt;
        ++groupDigits;
    }
    // The last group has no comma after it, so it is checked here: "12,34" and "1," are refused.
    if (grouped && groupDigits != 3) return std::nullopt;
    return static_cast<int>(result);
}

int BaseClass::GetCashToCut(int neededAmount, int currCash) {
    // 64-bit: the step of an 11-character amount (a large negative one) is beyond 32 bits.
    std::int64_t step = PowerOfTen(DecimalLength(neededAmount) - 1);
    // An exact power of ten drops one step: 1250 gives 1000, but 1000 gives 100, from the three
    // digits of 999. An amount of 1 keeps step 1.
    if (neededAmount == step) step = PowerOfTen(DecimalLength(step - 1) - 1);
    return static_cast<int>(std::min<std::int64_t>(currCash, step));
}

Vec3 BaseClass::LinearBezierPoint(float t, Vec3 p0, Vec3 p1) { return p0 + (p1 - p0) * t; }

Vec3 BaseClass::LinearBezierPoint2(float t, Vec3 p0, Vec3 p1) { return (1.0f - t) * p0 + t * p1; }

Vec3 BaseClass::QuadraticBezierPoint(float t, Vec3 p0, Vec3 pMid, Vec3 p2) {
    float u = 1.0f - t;
    return u * u * p0 + 2.0f * u * t * pMid + t * t * p2;
}

Vec3 BaseClass::CubicBezierPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
    float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

}  // namespace orc
