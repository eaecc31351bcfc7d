#pragma once
// The picture of each item kind, as a few flat vector parts in a unit box (x right, y down, both
// from -1 to 1): an apple with its leaf, a bunch of grapes, a glass of apple, of grape and of
// mixed juice, and a bowl of fruit. The same icon stands for the item wherever it is shown: on a
// carried stack, a source, a maker's grid, a table, and in a customer's order bubble.
#include <span>

#include "core/item_name.hpp"
#include "platform/math.hpp"
#include "view_color.hpp"

namespace orc::app {

struct IconPart {
    enum class Form : unsigned char { Polygon, Circle };
    static constexpr int kMaxPoints = 8;
    Form form = Form::Polygon;
    Vec2 p[kMaxPoints];  // Polygon: convex, corners in turn; Circle: p[0], the centre
    int count = 0;       // corners of a polygon
    float radius = 0;    // Circle, in box units
    Rgba fill;
    Rgba edge{0, 0, 0, 0};  // outline; none while transparent
};

// The parts of `kind`'s icon, back to front; empty for None.
std::span<const IconPart> ItemIconParts(ItemName kind);

}  // namespace orc::app
