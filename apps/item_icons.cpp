/*
 * Builds a fixed set of vector pictures from polygons and discs and hands them out by item number.
 * Each builder function appends parts to an empty Icon, and because parts are listed back to
 * front, the order of those calls decides what covers what. ItemIconParts keeps the finished icons
 * and returns views into them.
 */
#include "item_icons.hpp"

#include <array>
#include <initializer_list>
#include <vector>

namespace orc::app {
namespace {

constexpr Rgba kEdge{30, 30, 35, 210};
constexpr Rgba kStem{110, 70, 35, 255};
constexpr Rgba kLeaf{70, 165, 60, 255};
constexpr Rgba kGlass{225, 238, 248, 235};
constexpr Rgba kAppleRed{215, 35, 40, 255};
constexpr Rgba kGrapePurple{120, 55, 165, 255};

struct Icon {
    std::vector<IconPart> parts;

    // Corners past kMaxPoints (8) are dropped silently, so a longer outline would come out cut
    // short; the largest here, the bowl, has 6. An `edge` with alpha 0 means no outline.
    Icon& Poly(std::initializer_list<Vec2> points, Rgba fill, Rgba edge = kEdge) {
        IconPart part;
        part.form = IconPart::Form::Polygon;
        for (Vec2 p : points) {
            if (part.count < IconPart::kMaxPoints) part.p[part.count++] = p;
        }
        part.fill = fill;
        part.edge = edge;
        parts.push_back(part);
        return *this;
    }
    Icon& Disc(Vec2 at, float radius, Rgba fill, Rgba edge = kEdge) {
        IconPart part;
        part.form = IconPart::Form::Circle;
        part.p[0] = at;
        part.radius = radius;
        part.fill = fill;
        part.edge = edge;
        parts.push_back(part);
        return *this;
    }
    // A glass, narrower at the foot, with `juice` filling it from `level` (box units, y down).
    Icon& Glass(Rgba juice, float level) {
        Poly({{-0.6f, -0.85f}, {0.6f, -0.85f}, {0.42f, 0.9f}, {-0.42f, 0.9f}}, kGlass);
        // The juice's top half-width follows the slanting wall, about 0.1 narrower per unit down.
        // At level -0.3 it is 0.53 - 0.05 * 0.1 = 0.525, just inside the glass, whose own
        // half-width there is about 0.543.
        float half = 0.53f - (level + 0.35f) * 0.1f;
        return Poly({{-half, level}, {half, level}, {0.4f, 0.82f}, {-0.4f, 0.82f}}, juice, {0, 0, 0, 0});
    }
};

Icon AppleIcon() {
    Icon i;
    i.Poly({{-0.07f, -0.95f}, {0.07f, -0.95f}, {0.07f, -0.5f}, {-0.07f, -0.5f}}, kStem, {0, 0, 0, 0});
    i.Disc({0, 0.12f}, 0.74f, kAppleRed);
    i.Disc({-0.3f, -0.12f}, 0.17f, {250, 150, 140, 255}, {0, 0, 0, 0});  // the shine
    i.Poly({{0.05f, -0.68f}, {0.45f, -0.98f}, {0.68f, -0.78f}, {0.2f, -0.56f}}, kLeaf);
    return i;
}

Icon GrapeIcon() {
    Icon i;
    i.Poly({{-0.05f, -1.0f}, {0.07f, -1.0f}, {0.07f, -0.62f}, {-0.05f, -0.62f}}, kStem, {0, 0, 0, 0});
    i.Poly({{0.05f, -0.8f}, {0.55f, -0.98f}, {0.72f, -0.7f}, {0.25f, -0.62f}}, kLeaf);
    for (Vec2 at : {Vec2{-0.5f, -0.38f}, Vec2{0, -0.42f}, Vec2{0.5f, -0.38f}, Vec2{-0.26f, 0.08f}, Vec2{0.26f, 0.08f},
                    Vec2{0, 0.55f}})
        i.Disc(at, 0.28f, kGrapePurple);
    return i;
}

Icon AppleGlassIcon() {
    Icon i;
    i.Glass({240, 120, 60, 255}, -0.3f);
    i.Disc({0.55f, -0.75f}, 0.22f, kAppleRed);  // an apple on the rim
    return i;
}

Icon GrapeGlassIcon() {
    Icon i;
    i.Glass({150, 55, 140, 255}, -0.3f);
    i.Disc({0.42f, -0.8f}, 0.17f, kGrapePurple);  // grapes on the rim
    i.Disc({0.68f, -0.74f}, 0.17f, kGrapePurple);
    return i;
}

Icon MixedGlassIcon() {
    Icon i;
    // Grape juice fills the glass down to 0.82 and the next polygon covers it from 0.25, where
    // 0.47 is the half-width Glass's formula gives.
    i.Glass({150, 55, 140, 255}, -0.3f);
    // The apple half below the grape half, and a straw.
    i.Poly({{-0.47f, 0.25f}, {0.47f, 0.25f}, {0.4f, 0.82f}, {-0.4f, 0.82f}}, {240, 120, 60, 255}, {0, 0, 0, 0});
    i.Poly({{0.12f, -1.0f}, {0.26f, -1.0f}, {0.1f, 0.1f}, {-0.02f, 0.1f}}, {250, 215, 60, 255});
    return i;
}

Icon MixedBowlIcon() {
    Icon i;
    i.Disc({-0.35f, -0.12f}, 0.36f, kAppleRed);
    i.Disc({0.28f, -0.2f}, 0.23f, kGrapePurple);
    i.Disc({0.55f, 0.0f}, 0.2f, kGrapePurple);
    i.Poly({{-0.2f, -0.5f}, {0.05f, -0.75f}, {0.2f, -0.6f}, {-0.05f, -0.4f}}, kLeaf);
    // Drawn after the fruit, so the bowl hides what lies below y = 0: the apple spans -0.48 to
    // 0.24 and shows only its upper part.
    i.Poly({{-0.95f, 0.0f}, {0.95f, 0.0f}, {0.7f, 0.55f}, {0.3f, 0.8f}, {-0.3f, 0.8f}, {-0.7f, 0.55f}},
           {195, 135, 70, 255});
    i.Poly({{-0.95f, 0.0f}, {0.95f, 0.0f}, {0.9f, 0.13f}, {-0.9f, 0.13f}}, {150, 95, 45, 255}, {0, 0, 0, 0});
    return i;
}

}  // namespace

std::span<const IconPart> ItemIconParts(ItemName kind) {
    // Built on the first call and unchanged after, so the returned spans stay valid while the
    // program runs. The order must match ItemName's numeric values, since `kind` is used as the
    // index.
    static const std::array<Icon, kItemKindCount> icons = {AppleIcon(),      AppleGlassIcon(), GrapeIcon(),
                                                           GrapeGlassIcon(), MixedGlassIcon(), MixedBowlIcon()};
    const int i = static_cast<int>(kind);
    if (i < 0 || i >= kItemKindCount) return {};
    return icons[static_cast<std::size_t>(i)].parts;
}

}  // namespace orc::app
