#pragma once
// Puts flat shapes, boxes, item icons, labels and bars of world points onto a ViewFrame, through
// its view (the game camera's perspective): what the picture of the world and the looks of
// stations and people share. Polygons are cut at the camera's near plane, so a shape partly
// behind the camera keeps the part in front; what lies wholly behind it is left out.
#include <optional>
#include <string>

#include "core/item_name.hpp"
#include "platform/math.hpp"
#include "view_frame.hpp"

namespace orc::app {

class ViewPen {
public:
    explicit ViewPen(ViewFrame& frame) : frame_(frame) {}

    const ViewTransform& View() const { return frame_.view; }

    // While an Object lives, the shapes put down are ordered as one thing at the depth of `at`,
    // in the order they are put down (a body, then the marks on it).
    class Object {
    public:
        Object(ViewPen& pen, Vec3 at) : pen_(pen), before_(pen.anchor_) { pen.anchor_ = pen.View().Depth(at); }
        ~Object() { pen_.anchor_ = before_; }
        Object(const Object&) = delete;
        Object& operator=(const Object&) = delete;

    private:
        ViewPen& pen_;
        std::optional<float> before_;
    };

    // A ball of `radiusMetres`: a round disc on the screen whatever the view.
    void Circle(ViewThing thing, Vec3 at, float radiusMetres, Rgba fill, Rgba edge = {0, 0, 0, 0});
    // A flat round patch lying level at the height of `centre`, seen at a slant.
    void Disc(ViewThing thing, Vec3 centre, float radiusMetres, Rgba fill, Rgba edge = {0, 0, 0, 0});
    // A flat rectangle at the height of `centre`, half extents along two ground directions.
    void Footprint(ViewThing thing, Vec3 centre, Vec3 halfRight, Vec3 halfForward, Rgba fill, Rgba edge);
    // A solid box: its outline seen from the camera in `side`, its top face in `top`.
    void Box(ViewThing thing, Vec3 centre, Vec3 halfRight, Vec3 halfUp, Vec3 halfForward, Rgba top, Rgba side,
             Rgba edge);
    void Triangle(ViewThing thing, Vec3 a, Vec3 b, Vec3 c, Rgba fill, Rgba edge = {0, 0, 0, 0});
    // A stroke at least `minPixels` wide.
    void Line(ViewThing thing, Vec3 from, Vec3 to, float widthMetres, Rgba color, float minPixels = 2);
    // The icon of `kind`, `halfMetres` from its middle to each side, upright on the screen, at
    // least `minHalfPixels`.
    void Icon(ViewThing thing, Vec3 at, float halfMetres, ItemName kind, float minHalfPixels = 3);
    // The labels and bars put down from now on belong to `group` (0: none), kept together when
    // one of them must make way (ViewLabel::group).
    void Group(int group) { group_ = group; }
    // A text at a world point, moved by `offset` pixels; none behind the camera.
    void Label(Vec3 at, std::string text, Vec2 offset = {}, Rgba box = {20, 20, 20, 170});
    // A fill bar at a world point, moved by `offset` pixels, at least 24 pixels wide.
    void Bar(Vec3 at, float widthMetres, float fill, Rgba color, Vec2 offset = {});

private:
    // A convex polygon of world corners, cut at the near plane; false when nothing is left.
    bool Polygon(ViewThing thing, const Vec3* corners, int count, Vec3 anchor, Rgba fill, Rgba edge);
    float DepthOf(Vec3 at) const { return anchor_ ? *anchor_ : frame_.view.Depth(at); }

    ViewFrame& frame_;
    std::optional<float> anchor_;  // the depth of the object being drawn, if one is
    int group_ = 0;
};

}  // namespace orc::app
