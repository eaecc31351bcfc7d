#include "frame_codec.hpp"

#include <cstring>

#include "item_icons.hpp"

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

void FrameCodec::Shape(const ViewShape& s) {
    switch (s.form) {
        case ViewShape::Form::Quad: Polygon(s.p, 4, s.fill, s.edge); break;
        case ViewShape::Form::Triangle: Polygon(s.p, 3, s.fill, s.edge); break;
        case ViewShape::Form::Circle: Circle(s.p[0], s.size, s.fill, s.edge); break;
        case ViewShape::Form::Line: {
            Vec2 d = (s.p[1] - s.p[0]).Normalized() * (s.size * 0.5f);
            Vec2 n{-d.y, d.x};
            Vec2 q[4] = {s.p[0] + n, s.p[1] + n, s.p[1] - n, s.p[0] - n};
            Polygon(q, 4, s.fill, {0, 0, 0, 0});
            break;
        }
        case ViewShape::Form::Icon: {
            const float half = s.size;
            // A tiny icon reads better without its outlines.
            const auto edge = [half](Rgba e) { return half >= 6 ? e : Rgba{0, 0, 0, 0}; };
            for (const IconPart& part : ItemIconParts(s.icon)) {
                if (part.form == IconPart::Form::Circle) {
                    Circle(s.p[0] + part.p[0] * half, part.radius * half, part.fill, edge(part.edge));
                    continue;
                }
                Vec2 p[IconPart::kMaxPoints];
                for (int i = 0; i < part.count; ++i) p[i] = s.p[0] + part.p[i] * half;
                Polygon(p, part.count, part.fill, edge(part.edge));
            }
            break;
        }
    }
}

const std::vector<std::uint8_t>& FrameCodec::Encode(const ViewFrame& frame, const PageOverlay& overlay) {
    out_.clear();
    Byte(kView);
    Int(frame.view.width);
    Int(frame.view.height);
    Point(frame.view.centre);
    Float(frame.view.upHeading);
    Float(frame.view.pixelsPerMetre);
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
    for (const ViewWidget& w : frame.widgets) {
        Byte(kWidget);
        for (const Vec2& p : w.p) Point(p);
        Byte(static_cast<std::uint8_t>((w.image ? 1 : 0) | (w.sprite == "arrow" ? 2 : 0) | (w.button ? 4 : 0) |
                                       (w.catchesClicks ? 8 : 0)));
        Color(w.fill);
        Float(w.fillAmount);
        Color(w.textColor);
        Text(w.text);
    }
    const ViewHud& h = frame.hud;
    Byte(kHud);
    Byte(static_cast<std::uint8_t>((frame.walletPlaced ? 1 : 0) | (h.maxShown ? 2 : 0) | (h.makerPanelShown ? 4 : 0)));
    Int(h.tutorialStep);
    Text(h.wallet);
    Text(h.income);
    Point(h.incomeAt);
    Text(h.makerPanelTitle);
    Text(h.makerPanelDetail);
    if (!overlay.note.empty()) {
        Byte(kNote);
        Text(overlay.note);
    }
    return out_;
}

}  // namespace orc::app
