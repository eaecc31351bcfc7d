#pragma once
// Puts flat shapes, item icons, labels and bars of world points onto a ViewFrame, through its
// view transform: what the picture of the world and the looks of stations and people share.
#include <string>

#include "core/item_name.hpp"
#include "platform/math.hpp"
#include "view_frame.hpp"

namespace orc::app {

class ViewPen {
public:
    explicit ViewPen(ViewFrame& frame) : frame_(frame) {}

    const ViewTransform& View() const { return frame_.view; }

    void Circle(ViewThing thing, Vec3 at, float radiusMetres, Rgba fill, Rgba edge = {0, 0, 0, 0});
    // A flat rectangle at the height of `centre`, half extents along two ground directions.
    void Footprint(ViewThing thing, Vec3 centre, Vec3 halfRight, Vec3 halfForward, Rgba fill, Rgba edge);
    void Triangle(ViewThing thing, Vec3 a, Vec3 b, Vec3 c, Rgba fill, Rgba edge = {0, 0, 0, 0});
    // A stroke at least `minPixels` wide.
    void Line(ViewThing thing, Vec3 from, Vec3 to, float widthMetres, Rgba color, float minPixels = 2);
    // The icon of `kind`, `halfMetres` from its middle to each side, upright on the screen.
    void Icon(ViewThing thing, Vec3 at, float halfMetres, ItemName kind);
    // A text at a world point, moved by `offset` pixels.
    void Label(Vec3 at, std::string text, Vec2 offset = {}, Rgba box = {20, 20, 20, 170});
    // A fill bar at a world point, moved by `offset` pixels, at least 24 pixels wide.
    void Bar(Vec3 at, float widthMetres, float fill, Rgba color, Vec2 offset = {});

private:
    void Polygon(ViewThing thing, ViewShape::Form form, const Vec3* corners, int count, float height, Rgba fill,
                 Rgba edge);

    ViewFrame& frame_;
};

}  // namespace orc::app
