#include "view_frame.hpp"

namespace orc::app {
namespace {

// Inside when on the same side of every edge; corners go round one way or the other.
bool Inside(const Vec2* p, Vec2 pixel) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % 4];
        float cross = (b.x - a.x) * (pixel.y - a.y) - (b.y - a.y) * (pixel.x - a.x);
        if (cross == 0) continue;
        int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return sign != 0;
}

// A point of the widget's quad at fractions (u, v) along its bottom and its left edges.
Vec2 Across(const Vec2* p, float u, float v) {
    Vec2 bottom = p[0] + (p[1] - p[0]) * u, top = p[3] + (p[2] - p[3]) * u;
    return bottom + (top - bottom) * v;
}

}  // namespace

ViewHit ViewFrame::HitAt(Vec2 pixel) const {
    if (!(pixel.x >= 0 && pixel.y >= 0 && pixel.x < static_cast<float>(view.width) &&
          pixel.y < static_cast<float>(view.height)))
        return {};
    for (auto w = widgets.rbegin(); w != widgets.rend(); ++w) {
        if (w->catchesClicks && Inside(w->p, pixel)) return {true, w->pressable ? w->button : nullptr, w->button};
    }
    return {};
}

std::optional<Vec2> ViewFrame::ClickPoint(const Button* button) const {
    if (!button) return std::nullopt;
    constexpr int kSteps = 8;  // a grid of this many cells a side over each of the button's widgets
    for (const ViewWidget& w : widgets) {
        if (w.button != button || !w.catchesClicks) continue;
        const Vec2 middle = Across(w.p, 0.5f, 0.5f);
        if (HitAt(middle).button == button) return middle;
        for (int i = 1; i < kSteps; ++i) {
            for (int j = 1; j < kSteps; ++j) {
                const Vec2 at = Across(w.p, static_cast<float>(i) / kSteps, static_cast<float>(j) / kSteps);
                if (HitAt(at).button == button) return at;
            }
        }
    }
    return std::nullopt;
}

}  // namespace orc::app
