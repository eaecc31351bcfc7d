#pragma once
// How a widget's picture is drawn from its look (WidgetLook), as flat parts a painter fills: the
// window paints them with SDL, the web page's frame sends them to the page's canvas. One
// picture of every look, whatever draws it.
#include "core/item_name.hpp"
#include "platform/math.hpp"
#include "view_color.hpp"
#include "view_frame.hpp"

namespace orc::app {

class LookPainter {
public:
    virtual ~LookPainter() = default;
    virtual void FillPolygon(const Vec2* points, int count, Rgba fill) = 0;  // convex, corners in turn
    virtual void Outline(const Vec2* points, int count, Rgba edge) = 0;
    virtual void Circle(Vec2 centre, float radius, Rgba fill, Rgba edge) = 0;
    virtual void Icon(ItemName kind, Vec2 centre, float half) = 0;  // item_icons.hpp, `half` from the middle to a side
};

// The colour a greyed widget's picture is drawn in: its colour drained, as a disabled button's.
Rgba GreyedFill(Rgba fill);

// Paints `w`'s picture in `fill` (its colour, greyed or not).
void PaintWidgetLook(const ViewWidget& w, Rgba fill, LookPainter& painter);

}  // namespace orc::app
