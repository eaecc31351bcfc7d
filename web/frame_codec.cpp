#include "frame_codec.hpp"

#include <cstring>

#include "item_icons.hpp"
#include "widget_look.hpp"

namespace orc::app {

void FrameCodec::Int(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
}

void FrameCodec::Float(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    Int(static_cast<std::int32_t>(u));
}

void FrameCodec::Color(Rgba c) {
    Byte(c.r);
    Byte(c.g);
    Byte(c.b);
    Byte(c.a);
}

void FrameCodec::Text(std::string_view s) {
    Int(static_cast<std::int32_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
}

void FrameCodec::Polygon(const Vec2* p, int count, Rgba fill, Rgba edge) {
    Byte(kPolygon);
    Byte(static_cast<std::uint8_t>(count));
    Color(fill);
    Color(edge);
    for (int i = 0; i < count; ++i) Point(p[i]);
}

void FrameCodec::Circle(Vec2 centre, float radius, Rgba fill, Rgba edge) {
    Byte(kCircle);
    Point(centre);
    Float(radius);
    Color(fill);
    Color(edge);
}

void FrameCodec::Icon(ItemName kind, Vec2 centre, float half) {
    // A tiny icon reads better without its outlines.
    const auto edge = [half](Rgba e) { return half >= 6 ? e : Rgba{0, 0, 0, 0}; };
    for (const IconPart& part : ItemIconParts(kind)) {
        if (part.form == IconPart::Form::Circle) {
            Circle(centre + part.p[0] * half, part.radius * half, part.fill, edge(part.edge));
            continue;
        }
        Vec2 p[IconPart::kMaxPoints];
        for (int i = 0; i < part.count; ++i) p[i] = centre + part.p[i] * half;
        Polygon(p, part.count, part.fill, edge(part.edge));
    }
}

void FrameCodec::WidgetPicture(const ViewWidget& w) {
    // The window's own picture of the look, as polygons and circles.
    struct Painter final : LookPainter {
        FrameCodec& codec;
        explicit Painter(FrameCodec& to) : codec(to) {}
        void FillPolygon(const Vec2* p, int count, Rgba fill) override { codec.Polygon(p, count, fill, {0, 0, 0, 0}); }
        void Outline(const Vec2* p, int count, Rgba edge) override { codec.Polygon(p, count, {0, 0, 0, 0}, edge); }
        void Circle(Vec2 centre, float radius, Rgba fill, Rgba edge) override { codec.Circle(centre, radius, fill, edge); }
        void Icon(ItemName kind, Vec2 centre, float half) override { codec.Icon(kind, centre, half); }
    } painter(*this);
    PaintWidgetLook(w, w.greyed ? GreyedFill(w.fill) : w.fill, painter);
}

void FrameCodec::Shape(const ViewShape& s) {
    switch (s.form) {
        case ViewShape::Form::Polygon: Polygon(s.p, s.count, s.fill, s.edge); break;
        case ViewShape::Form::Circle: Circle(s.p[0], s.size, s.fill, s.edge); break;
        case ViewShape::Form::Line: {
            Vec2 d = (s.p[1] - s.p[0]).Normalized() * (s.size * 0.5f);
            Vec2 n{-d.y, d.x};
            Vec2 q[4] = {s.p[0] + n, s.p[1] + n, s.p[1] - n, s.p[0] - n};
            Polygon(q, 4, s.fill, {0, 0, 0, 0});
            break;
        }
        case ViewShape::Form::Icon: Icon(s.icon, s.p[0], s.size); break;
    }
}

const std::vector<std::uint8_t>& FrameCodec::Encode(const ViewFrame& frame, const PageOverlay& overlay) {
    out_.clear();
    Byte(kView);
    Int(frame.view.width);
    Int(frame.view.height);
    Float(frame.view.eye.x);
    Float(frame.view.eye.y);
    Float(frame.view.eye.z);
    Float(frame.view.fieldOfView);
    // The ground under the middle of the picture: where the camera looks.
    const auto middle = frame.view.ToGround({frame.view.width * 0.5f, frame.view.height * 0.5f});
    Byte(middle ? 1 : 0);
    Point(middle ? Vec2{middle->x, middle->z} : Vec2{});
    for (const ViewShape& s : frame.shapes) Shape(s);
    for (const ViewBar& b : frame.bars) {
        Byte(kBar);
        Point(b.at);
        Float(b.width);
        Float(b.height);
        Float(b.fill);
        Color(b.color);
    }
    for (const ViewLabel& l : frame.labels) {
        Byte(kLabel);
        Point(l.at);
        Color(l.color);
        Color(l.box);
        Text(l.text);
    }
    for (const ViewPerson& p : frame.people) {
        Byte(kPerson);
        Byte(static_cast<std::uint8_t>(p.kind));
        Point(p.at);
    }
    for (const ViewStation& s : frame.stations) {
        Byte(kStation);
        Byte(static_cast<std::uint8_t>(s.kind));
        Byte(s.forSale ? 1 : 0);
        Int(s.priceLeft);
        Point(s.at);
        Text(s.name);
    }
    if (overlay.stickShown) {
        Byte(kStick);
        Point(overlay.stickOrigin);
        Point(overlay.stickKnob);
        Float(overlay.stickRange);
    }
    const ViewHud& h = frame.hud;
    Byte(kHud);
    Byte(static_cast<std::uint8_t>((frame.walletPlaced ? 1 : 0) | (h.maxShown ? 2 : 0) | (h.makerPanelShown ? 4 : 0) |
                                   (h.tutorialDone ? 8 : 0)));
    Int(h.tutorialStep);
    Text(h.wallet);
    Text(h.income);
    Point(h.incomeAt);
    Text(h.makerPanelTitle);
    // Each widget's picture, then the widget with its label, in the order drawn.
    for (const ViewWidget& w : frame.widgets) {
        if (w.image && w.fill.a > 0) WidgetPicture(w);
        Byte(kWidget);
        for (const Vec2& p : w.p) Point(p);
        Byte(static_cast<std::uint8_t>((w.image ? 1 : 0) | (w.greyed ? 2 : 0) | (w.button ? 4 : 0) |
                                       (w.catchesClicks ? 8 : 0) | (w.pressable ? 16 : 0)));
        Byte(static_cast<std::uint8_t>(w.look));
        Color(w.textColor);
        Float(w.textPixels);
        Text(w.text);
    }
    if (!overlay.note.empty()) {
        Byte(kNote);
        Text(overlay.note);
    }
    return out_;
}

}  // namespace orc::app
