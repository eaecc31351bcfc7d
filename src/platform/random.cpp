/*
 * Advances a 64-bit linear congruential state and scrambles the old state into 32 bits, from which
 * both ranges draw, so a result depends on every earlier draw since Seed.
 */
#include "platform/random.hpp"

namespace orc {

void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    NextU32();
}

std::uint32_t Random::NextU32() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a left shift by 32, undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    std::uint32_t threshold = (0u - span) % span;
    // For a span of 10 the threshold is 6: draws 0 to 5 are repeated, leaving a multiple of 10
    // values.
    std::uint32_t r;
    do {
        r = NextU32();
    } while (r < threshold);
    return static_cast<int>(static_cast<std::int64_t>(min) + r % span);
}

float Random::Range(float min, float max) {
    // 24 random bits over 2^24 - 1 reaches both ends exactly.
    float u = static_cast<float>(NextU32() >> 8) / 16777215.0f;
    return min + (max - min) * u;
}

}  // namespace orc
