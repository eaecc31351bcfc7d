/*
 * Turns world points and metre sizes into pixels through the frame's view, then appends at most
 * one record per call to the frame's shapes, labels or bars. Pixels are fixed at the moment of the
 * call, so the view must be set up first: changing it later does not move what is already
 * recorded. Shapes also keep a world height beside their flat screen points.
 */
#include "view_pen.hpp"

#include <algorithm>
#include <cmath>

namespace orc::app {

void ViewPen::Circle(ViewThing thing, Vec3 at, float radiusMetres, Rgba fill, Rgba edge) {
    ViewShape s;
    s.thing = thing;
    s.form = ViewShape::Form::Circle;
    s.p[0] = frame_.view.ToScreen(at);
    s.size = frame_.view.Pixels(radiusMetres);
    s.height = at.y;
    s.fill = fill;
    s.edge = edge;
    frame_.shapes.push_back(s);
}

void ViewPen::Footprint(ViewThing thing, Vec3 centre, Vec3 halfRight, Vec3 halfForward, Rgba fill, Rgba edge) {
    // Corners go round the rectangle, so neighbours in the array share an edge; another order
    // would cross the outline.
    const Vec3 corners[4] = {centre - halfRight - halfForward, centre + halfRight - halfForward,
                             centre + halfRight + halfForward, centre - halfRight + halfForward};
    Polygon(thing, ViewShape::Form::Quad, corners, 4, centre.y, fill, edge);
}

void ViewPen::Triangle(ViewThing thing, Vec3 a, Vec3 b, Vec3 c, Rgba fill, Rgba edge) {
    const Vec3 corners[3] = {a, b, c};
    // A tilted triangle counts as high as its top corner: heights 0, 0 and 2 give 2.
    Polygon(thing, ViewShape::Form::Triangle, corners, 3, std::max({a.y, b.y, c.y}), fill, edge);
}

void ViewPen::Polygon(ViewThing thing, ViewShape::Form form, const Vec3* corners, int count, float height, Rgba fill,
                      Rgba edge) {
    ViewShape s;
    s.thing = thing;
    s.form = form;
    // The caller keeps count within the room of s.p; here it is 3 or 4.
    for (int i = 0; i < count; ++i) s.p[i] = frame_.view.ToScreen(corners[i]);
    s.height = height;
    s.fill = fill;
    s.edge = edge;
    frame_.shapes.push_back(s);
}

void ViewPen::Line(ViewThing thing, Vec3 from, Vec3 to, float widthMetres, Rgba color, float minPixels) {
    ViewShape s;
    s.thing = thing;
    s.form = ViewShape::Form::Line;
    s.p[0] = frame_.view.ToScreen(from);
    s.p[1] = frame_.view.ToScreen(to);
    // At 36 pixels per metre, a 0.03 m line would be 1.08 pixels wide, so the default minimum of 2
    // wins.
    s.size = std::max(minPixels, frame_.view.Pixels(widthMetres));
    s.height = std::max(from.y, to.y);
    s.fill = color;
    frame_.shapes.push_back(s);
}

void ViewPen::Icon(ViewThing thing, Vec3 at, float halfMetres, ItemName kind) {
    if (kind == ItemName::None) return;
    ViewShape s;
    s.thing = thing;
    s.form = ViewShape::Form::Icon;
    s.icon = kind;
    s.p[0] = frame_.view.ToScreen(at);
    s.size = std::max(3.0f, frame_.view.Pixels(halfMetres));
    s.height = at.y;
    frame_.shapes.push_back(s);
}

void ViewPen::Label(Vec3 at, std::string text, Vec2 offset, Rgba box) {
    if (text.empty()) return;
    ViewLabel label;
    // Added after projection, the offset stays the same number of pixels at every zoom, and a
    // positive y moves down.
    label.at = frame_.view.ToScreen(at) + offset;
    label.text = std::move(text);
    label.box = box;
    frame_.labels.push_back(std::move(label));
}

void ViewPen::Bar(Vec3 at, float widthMetres, float fill, Rgba color, Vec2 offset) {
    ViewBar bar;
    bar.at = frame_.view.ToScreen(at) + offset;
    bar.width = std::max(24.0f, frame_.view.Pixels(widthMetres));
    bar.height = 7;
    // NaN and both infinities give an empty bar, since clamping alone would show positive infinity
    // as full.
    bar.fill = Mathf::Clamp01(std::isfinite(fill) ? fill : 0.0f);
    bar.color = color;
    frame_.bars.push_back(bar);
}

}  // namespace orc::app
