#include "view_pen.hpp"

#include <algorithm>
#include <cmath>

namespace orc::app {
namespace {

constexpr int kDiscPoints = 20;

// The convex hull of `n` points, in turn (Andrew's monotone chain); at most n points.
int Hull(Vec2* pts, int n, Vec2* out) {
    std::sort(pts, pts + n, [](Vec2 a, Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    Vec2 chain[2 * ViewShape::kMaxPoints];
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && cross(chain[k - 2], chain[k - 1], pts[i]) <= 0) --k;
        chain[k++] = pts[i];
    }
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(chain[k - 2], chain[k - 1], pts[i]) <= 0) --k;
        chain[k++] = pts[i];
    }
    const int count = std::max(k - 1, 0);
    std::copy(chain, chain + count, out);
    return count;
}

}  // namespace

void ViewPen::Circle(ViewThing thing, Vec3 at, float radiusMetres, Rgba fill, Rgba edge) {
    if (!frame_.view.InFront(at)) return;
    ViewShape s;
    s.thing = thing;
    s.form = ViewShape::Form::Circle;
    s.p[0] = frame_.view.ToScreen(at);
    s.size = frame_.view.PixelsAt(at, radiusMetres);
    s.depth = DepthOf(at);
    s.fill = fill;
    s.edge = edge;
    frame_.shapes.push_back(s);
}

void ViewPen::Disc(ViewThing thing, Vec3 centre, float radiusMetres, Rgba fill, Rgba edge) {
    Vec3 ring[kDiscPoints];
    for (int i = 0; i < kDiscPoints; ++i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / kDiscPoints;
        ring[i] = centre + Vec3{Mathf::Cos(a), 0, Mathf::Sin(a)} * radiusMetres;
    }
    // Every other point of the ring: a polygon holds at most kMaxPoints corners, and eight
    // already read as round at the sizes drawn; when the slant squeezes it, the outline still
    // follows the ring.
    Vec3 corners[ViewShape::kMaxPoints];
    for (int i = 0; i < ViewShape::kMaxPoints; ++i) corners[i] = ring[i * kDiscPoints / ViewShape::kMaxPoints];
    Polygon(thing, corners, ViewShape::kMaxPoints, centre, fill, edge);
}

void ViewPen::Footprint(ViewThing thing, Vec3 centre, Vec3 halfRight, Vec3 halfForward, Rgba fill, Rgba edge) {
    const Vec3 corners[4] = {centre - halfRight - halfForward, centre + halfRight - halfForward,
                             centre + halfRight + halfForward, centre - halfRight + halfForward};
    Polygon(thing, corners, 4, centre, fill, edge);
}

void ViewPen::Box(ViewThing thing, Vec3 centre, Vec3 halfRight, Vec3 halfUp, Vec3 halfForward, Rgba top,
                  Rgba side, Rgba edge) {
    const Object object(*this, centre);
    Vec3 corners[8];
    bool allInFront = true;
    for (int i = 0; i < 8; ++i) {
        corners[i] = centre + halfRight * (i & 1 ? 1.0f : -1.0f) + halfForward * (i & 2 ? 1.0f : -1.0f) +
                     halfUp * (i & 4 ? 1.0f : -1.0f);
        allInFront = allInFront && frame_.view.InFront(corners[i]);
    }
    if (allInFront) {
        Vec2 screen[8];
        for (int i = 0; i < 8; ++i) screen[i] = frame_.view.ToScreen(corners[i]);
        ViewShape s;
        s.thing = thing;
        s.form = ViewShape::Form::Polygon;
        s.count = static_cast<std::uint8_t>(Hull(screen, 8, s.p));
        s.depth = DepthOf(centre);
        s.fill = side;
        s.edge = edge;
        if (s.count >= 3) frame_.shapes.push_back(s);
    }
    Footprint(thing, centre + halfUp, halfRight, halfForward, top, edge);
}

void ViewPen::Triangle(ViewThing thing, Vec3 a, Vec3 b, Vec3 c, Rgba fill, Rgba edge) {
    const Vec3 corners[3] = {a, b, c};
    Polygon(thing, corners, 3, (a + b + c) * (1.0f / 3.0f), fill, edge);
}

bool ViewPen::Polygon(ViewThing thing, const Vec3* corners, int count, Vec3 anchor, Rgba fill, Rgba edge) {
    // Cut at the near plane (one step of Sutherland and Hodgman's clip): each corner behind it
    // gives way to where its edges cross it.
    const ViewTransform& v = frame_.view;
    Vec3 kept[ViewShape::kMaxPoints + 2];
    int n = 0;
    for (int i = 0; i < count && n < ViewShape::kMaxPoints; ++i) {
        const Vec3 a = corners[i], b = corners[(i + 1) % count];
        const float da = v.Depth(a) - v.nearClip, db = v.Depth(b) - v.nearClip;
        if (da >= 0) kept[n++] = a;
        if ((da >= 0) != (db >= 0) && n < ViewShape::kMaxPoints) kept[n++] = a + (b - a) * (da / (da - db));
    }
    if (n < 3) return false;
    ViewShape s;
    s.thing = thing;
    s.form = ViewShape::Form::Polygon;
    s.count = static_cast<std::uint8_t>(n);
    for (int i = 0; i < n; ++i) s.p[i] = v.ToScreen(kept[i]);
    s.depth = DepthOf(anchor);
    s.fill = fill;
    s.edge = edge;
    frame_.shapes.push_back(s);
    return true;
}

void ViewPen::Line(ViewThing thing, Vec3 from, Vec3 to, float widthMetres, Rgba color, float minPixels) {
    const ViewTransform& v = frame_.view;
    float df = v.Depth(from) - v.nearClip, dt = v.Depth(to) - v.nearClip;
    if (df < 0 && dt < 0) return;
    if (df < 0) from = from + (to - from) * (df / (df - dt));
    if (dt < 0) to = to + (from - to) * (dt / (dt - df));
    const Vec3 mid = (from + to) * 0.5f;
    ViewShape s;
    s.thing = thing;
    s.form = ViewShape::Form::Line;
    s.p[0] = v.ToScreen(from);
    s.p[1] = v.ToScreen(to);
    s.size = std::max(minPixels, v.PixelsAt(mid, widthMetres));
    s.depth = DepthOf(mid);
    s.fill = color;
    frame_.shapes.push_back(s);
}

void ViewPen::Icon(ViewThing thing, Vec3 at, float halfMetres, ItemName kind, float minHalfPixels) {
    if (kind == ItemName::None || !frame_.view.InFront(at)) return;
    ViewShape s;
    s.thing = thing;
    s.form = ViewShape::Form::Icon;
    s.icon = kind;
    s.p[0] = frame_.view.ToScreen(at);
    s.size = std::max(minHalfPixels, frame_.view.PixelsAt(at, halfMetres));
    s.depth = DepthOf(at);
    frame_.shapes.push_back(s);
}

void ViewPen::Label(Vec3 at, std::string text, Vec2 offset, Rgba box) {
    if (text.empty() || !frame_.view.InFront(at)) return;
    ViewLabel label;
    label.at = frame_.view.ToScreen(at) + offset;
    label.text = std::move(text);
    label.box = box;
    label.group = group_;
    frame_.labels.push_back(std::move(label));
}

void ViewPen::Bar(Vec3 at, float widthMetres, float fill, Rgba color, Vec2 offset) {
    if (!frame_.view.InFront(at)) return;
    ViewBar bar;
    bar.at = frame_.view.ToScreen(at) + offset;
    bar.width = std::max(24.0f, frame_.view.PixelsAt(at, widthMetres));
    bar.height = 7;
    bar.fill = Mathf::Clamp01(std::isfinite(fill) ? fill : 0.0f);
    bar.color = color;
    bar.group = group_;
    frame_.bars.push_back(bar);
}

}  // namespace orc::app
