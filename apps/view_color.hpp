#pragma once
// Colours of the window's picture, eight bits a channel, and the two tints every look uses.
#include <algorithm>
#include <cstdint>

namespace orc::app {

struct Rgba {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba&) const = default;
};

// Brighter (k > 1) or darker (k < 1), alpha kept.
inline Rgba Shade(Rgba c, float k) {
    auto f = [k](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::clamp(static_cast<float>(v) * k, 0.0f, 255.0f));
    };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

inline Rgba WithAlpha(Rgba c, std::uint8_t a) { return {c.r, c.g, c.b, a}; }

}  // namespace orc::app
