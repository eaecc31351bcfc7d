#include "platform/fmath.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Every step below is one IEEE operation on doubles (or an exact integer step), written in the
// order it is evaluated: a compiler that keeps to the standard may not reorder or fuse them.
// Polynomials are truncated Taylor series or fits made once with mpmath, evaluated by Horner's
// rule or Estrin's scheme; their errors (noted beside each) stay far under the half unit of a
// float that the final rounding adds.

namespace orc::Mathf {
namespace {

std::uint32_t BitsOf(float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

double DoubleFromBits(std::uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in two parts, the first of 33 significant bits: a quadrant count below 2^20 times it is
// exact, so x - k * pi/2 loses nothing to cancellation, and the second leaves an error below 2^-66
// where the nearest a float under 2^20 comes to a multiple of pi/2 is about 2^-28.
constexpr double kHalfPiHigh = 0x1.921fb54400000p+0;
constexpr double kHalfPiLow = 0x1.0b4611a626331p-34;
// Added and taken away again, rounds a double below 2^51 to the nearest integer (ties to even).
constexpr double kRoundingShift = 0x1.8p52;
// Below this magnitude (in float bits, 2^20) the two-part reduction is exact enough.
constexpr std::uint32_t kSmallReductionLimit = 0x49800000u;

// The bits of 2/pi after the binary point, 32 to a word, behind one word of the zero integer bits
// so that a window may start a few bits before the point.
constexpr std::uint32_t kTwoOverPiBits[] = {0x00000000u, 0xA2F9836Eu, 0x4E441529u, 0xFC2757D1u, 0xF534DDC0u,
                                            0xDB629599u, 0x3C439041u, 0xFE5163ABu, 0xDEBBC561u};

struct Reduced {
    double r;  // the argument less a whole number of quarter turns, in [-pi/4, pi/4]
    int quadrant;  // that number, modulo 4
};

// |x| of 2^20 and more, or not finite: x = m * 2^e with a 24-bit m, so x * 2/pi modulo 4 takes
// only the bits of 2/pi from 2^(1-e) down; 96 of them give the remainder to 2^-70 of a quarter
// turn, where the nearest any float comes to a multiple of pi/2 is about 2^-29.
[[gnu::noinline]] Reduced ReduceLarge(std::uint32_t bits) {
    const std::uint32_t biased = (bits >> 23) & 0xffu;
    if (biased == 0xffu) return {std::numeric_limits<double>::quiet_NaN(), 0};
    const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;
    const int first = static_cast<int>(biased) - 150 + 30;  // where the window starts in the table's bits
    const int word = first >> 5;
    const int shift = first & 31;
    std::uint32_t w[3];
    for (int j = 0; j < 3; ++j) {
        const std::uint64_t pair = (std::uint64_t{kTwoOverPiBits[word + j]} << 32) | kTwoOverPiBits[word + j + 1];
        w[j] = static_cast<std::uint32_t>(pair >> (32 - shift));
    }
    // The low 96 bits of m times the window: two bits of quadrant, then 94 of fraction.
    const std::uint64_t p2 = m * w[2];
    const std::uint64_t p1 = m * w[1];
    const std::uint64_t p0 = m * w[0];
    const std::uint64_t low = p2 + (p1 << 32);
    const std::uint64_t carry = low < p2 ? 1u : 0u;
    const auto high = static_cast<std::uint32_t>((p1 >> 32) + p0 + carry);
    const std::uint64_t fraction = (std::uint64_t{high} << 34) | (low >> 30);
    // A fraction of a half or more counts as the next quadrant, less the rest.
    int quadrant = static_cast<int>((high >> 30) + (fraction >> 63));
    double r = static_cast<double>(static_cast<std::int64_t>(fraction)) * 0x1p-64 * kHalfPi;
    if (bits >> 31) {
        r = -r;
        quadrant = -quadrant;
    }
    return {r, quadrant & 3};
}

inline Reduced Reduce(float x) {
    const std::uint32_t bits = BitsOf(x);
    if ((bits & 0x7fffffffu) >= kSmallReductionLimit) return ReduceLarge(bits);
    const double xd = x;
    const double shifted = xd * kTwoOverPi + kRoundingShift;
    const double k = shifted - kRoundingShift;
    const double r = (xd - k * kHalfPiHigh) - k * kHalfPiLow;
    return {r, static_cast<int>(k) & 3};
}

// sin r and cos r for |r| <= pi/4, both at once: r (1 + z S(z)) and 1 + z C(z) with z = r * r, S
// and C fitted to (sin r / r - 1) / z and (cos r - 1) / z by Chebyshev's least squares (mpmath),
// within 2e-14 and 4e-13 of the results. The sine is a product so that -0 stays -0.
struct SineCosine {
    double sine, cosine;
};
inline SineCosine SinCosKernel(double r) {
    // Estrin's scheme: the powers of z come in parallel with the pairs of terms.
    const double z = r * r;
    const double z2 = z * z;
    const double s01 = -0x1.555555555516bp-3 + 0x1.1111110fd3d43p-7 * z;
    const double s23 = -0x1.a019fd9b35ee5p-13 + 0x1.71d9a9f41c5a9p-19 * z;
    const double s = s01 + z2 * (s23 + z2 * -0x1.aa285788aaa42p-26);
    const double c01 = -0x1.fffffffffe697p-2 + 0x1.555555514f774p-5 * z;
    const double c23 = -0x1.6c16bae5ef6d4p-10 + 0x1.a01298d866458p-16 * z;
    const double c = c01 + z2 * (c23 + z2 * -0x1.2474e1a97d143p-22);
    return {r * (1.0 + z * s), 1.0 + z * c};
}

// The signs of sin and cos in each quadrant; an odd quadrant swaps the two.
constexpr double kSineSign[] = {1.0, 1.0, -1.0, -1.0};
constexpr double kCosineSign[] = {1.0, -1.0, -1.0, 1.0};
constexpr double kTangentSign[] = {1.0, -1.0};  // tan(r + pi/2) = -cos r / sin r

// atan u for |u| <= 1/8; truncation below 2e-12 of the result.
double AtanKernel(double u) {
    const double u2 = u * u;
    double p = -1.0 / 11;
    p = p * u2 + 1.0 / 9;
    p = p * u2 - 1.0 / 7;
    p = p * u2 + 1.0 / 5;
    p = p * u2 - 1.0 / 3;
    p = p * u2 + 1.0;
    return u * p;
}

// asin s for |s| <= 1/2, with z = s * s: s + s z R(z), R fitted to (asin s / s - 1) / z over
// [0, 1/4] by Chebyshev's least squares (mpmath), within 1e-12; below 3e-13 of the result.
double AsinKernel(double s, double z) {
    double p = 0x1.d06eddee004bep-6;
    p = p * z + 0x1.17d722d86d4bep-10;
    p = p * z + 0x1.144d1f0d0554dp-6;
    p = p * z + 0x1.14eefea06d8d9p-6;
    p = p * z + 0x1.6f347e4a44c5dp-6;
    p = p * z + 0x1.f1beb9c867b18p-6;
    p = p * z + 0x1.6db6f5e9d0b98p-5;
    p = p * z + 0x1.333333133277ep-4;
    p = p * z + 0x1.555555555ba9ep-3;
    return s + s * (z * p);
}

// atan(i / 4) for i = 0 .. 4.
constexpr double kAtanOfQuarters[] = {0.0, 0x1.f5b75f92c80ddp-3, 0x1.dac670561bb4fp-2, 0x1.4978fa3269ee1p-1,
                                      0x1.921fb54442d18p-1};

// atan2 for arguments that are not NaN. The smaller magnitude over the larger, t in [0, 1], is
// moved to the nearest quarter c by atan t = atan c + atan((t - c) / (1 + t c)), leaving at most
// about 1/8 for the series; the octant then comes back by reflections about pi/4 and pi/2. The
// quarter is found by comparing, so that one division serves: (t - c) / (1 + t c) is
// (small - c large) / (large + c small).
double Atan2OfNumbers(double y, double x) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    const bool steep = ay > ax;
    double small = steep ? ax : ay, large = steep ? ay : ax;
    if (!(large < std::numeric_limits<double>::infinity()) || large == 0.0) {
        // Two zeros lie on the axis; an infinity beside a number on the axis too, and beside
        // another infinity on the diagonal.
        small = small == large ? (large == 0.0 ? 0.0 : 1.0) : 0.0;
        large = 1.0;
    }
    const int nearest = (small > 0.125 * large) + (small > 0.375 * large) + (small > 0.625 * large) +
                        (small > 0.875 * large);
    const double c = nearest * 0.25;
    const double u = (small - c * large) / (large + c * small);
    double angle = kAtanOfQuarters[nearest] + AtanKernel(u);
    if (steep) angle = kHalfPi - angle;
    if (std::signbit(x)) angle = kPi - angle;
    return std::copysign(angle, y);
}

}  // namespace

// Both kernels always, and the quadrant picked by index rather than by branch: angles turn through
// every quadrant, and a mispredicted branch costs more than the second polynomial.
void SinCos(float radians, float& sine, float& cosine) {
    const Reduced a = Reduce(radians);
    const SineCosine k = SinCosKernel(a.r);
    const double pair[2] = {k.sine, k.cosine};
    const int odd = a.quadrant & 1;
    sine = static_cast<float>(pair[odd] * kSineSign[a.quadrant]);
    cosine = static_cast<float>(pair[odd ^ 1] * kCosineSign[a.quadrant]);
}

float Sin(float radians) {
    const Reduced a = Reduce(radians);
    const SineCosine k = SinCosKernel(a.r);
    const double pair[2] = {k.sine, k.cosine};
    return static_cast<float>(pair[a.quadrant & 1] * kSineSign[a.quadrant]);
}

float Cos(float radians) {
    const Reduced a = Reduce(radians);
    const SineCosine k = SinCosKernel(a.r);
    const double pair[2] = {k.sine, k.cosine};
    return static_cast<float>(pair[(a.quadrant & 1) ^ 1] * kCosineSign[a.quadrant]);
}

float Tan(float radians) {
    const Reduced a = Reduce(radians);
    const SineCosine k = SinCosKernel(a.r);
    const double pair[2] = {k.sine, k.cosine};
    const int odd = a.quadrant & 1;
    return static_cast<float>(pair[odd] / pair[odd ^ 1] * kTangentSign[odd]);
}

float Atan2(float y, float x) {
    if (y != y || x != x) return y + x;
    return static_cast<float>(Atan2OfNumbers(y, x));
}

// Beyond a half, asin x = pi/2 - 2 asin sqrt((1 - x) / 2), whose argument is again at most a
// half and comes without cancellation: 1 - x is exact for a float x in (1/2, 1].
float Asin(float x) {
    if (!(std::fabs(x) <= 1.0f)) return x != x ? x + x : std::numeric_limits<float>::quiet_NaN();
    const double xd = x;
    const double ax = std::fabs(xd);
    if (ax <= 0.5) return static_cast<float>(AsinKernel(xd, xd * xd));
    const double z = (1.0 - ax) * 0.5;
    const double far = kHalfPi - 2.0 * AsinKernel(std::sqrt(z), z);
    return static_cast<float>(std::copysign(far, xd));
}

// acos x = pi/2 - asin x within a half of 0; beyond, 2 asin sqrt((1 - x) / 2) toward 1 and
// pi - 2 asin sqrt((1 + x) / 2) toward -1.
float Acos(float x) {
    if (!(std::fabs(x) <= 1.0f)) return x != x ? x + x : std::numeric_limits<float>::quiet_NaN();
    const double xd = x;
    if (std::fabs(xd) <= 0.5) return static_cast<float>(kHalfPi - AsinKernel(xd, xd * xd));
    const double z = (1.0 - std::fabs(xd)) * 0.5;
    const double half = AsinKernel(std::sqrt(z), z);
    return static_cast<float>(xd > 0 ? 2.0 * half : kPi - 2.0 * half);
}

float Hypot(float x, float y) {
    if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<float>::infinity();
    const double xd = x, yd = y;
    // Both squares are exact in double, and their sum can neither overflow nor lose the smaller.
    return static_cast<float>(std::sqrt(xd * xd + yd * yd));
}

float Exp2(float x) {
    if (x != x) return x + x;
    // Beyond +-200 the float result is already infinite or zero.
    const double xd = x < -200.0f ? -200.0 : (x > 200.0f ? 200.0 : static_cast<double>(x));
    const double k = (xd + kRoundingShift) - kRoundingShift;
    const double g = (xd - k) * 0x1.62e42fefa39efp-1;  // |g| <= ln2 / 2; truncation below 1e-11
    double p = 1.0 / 362880;
    p = p * g + 1.0 / 40320;
    p = p * g + 1.0 / 5040;
    p = p * g + 1.0 / 720;
    p = p * g + 1.0 / 120;
    p = p * g + 1.0 / 24;
    p = p * g + 1.0 / 6;
    p = p * g + 0.5;
    p = p * g + 1.0;
    p = p * g + 1.0;
    const double scale = DoubleFromBits(static_cast<std::uint64_t>(static_cast<int>(k) + 1023) << 52);
    return static_cast<float>(p * scale);
}

}  // namespace orc::Mathf
