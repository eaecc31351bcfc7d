#include "widget_look.hpp"

#include <algorithm>
#include <cstddef>

namespace orc::app {

Rgba GreyedFill(Rgba fill) {
    const auto grey = static_cast<std::uint8_t>((fill.r * 3 + fill.g * 5 + fill.b * 2) / 20 + 55);
    return {grey, grey, grey, fill.a};
}

void PaintWidgetLook(const ViewWidget& w, Rgba fill, LookPainter& painter) {
    // A point of the widget at fractions (u, v) of its width and height from its bottom left.
    auto at = [&w](float u, float v) {
        Vec2 bottom = w.p[0] + (w.p[1] - w.p[0]) * u, top = w.p[3] + (w.p[2] - w.p[3]) * u;
        return bottom + (top - bottom) * v;
    };
    auto quad = [&](float u0, float v0, float u1, float v1, Rgba c) {
        Vec2 q[4] = {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)};
        painter.FillPolygon(q, 4, c);
    };
    auto stroke = [&painter](Vec2 a, Vec2 b, float width, Rgba color) {
        Vec2 d = (b - a).Normalized() * (width * 0.5f);
        Vec2 n{-d.y, d.x};
        Vec2 q[4] = {a + n, b + n, b - n, a - n};
        painter.FillPolygon(q, 4, color);
    };
    const Vec2 centre = at(0.5f, 0.5f);
    const float width = (w.p[1] - w.p[0]).Magnitude(), height = (w.p[3] - w.p[0]).Magnitude();
    const float least = std::min(width, height);
    constexpr Rgba kRim{15, 15, 20, 200};
    constexpr Rgba kWhite{255, 255, 255, 255};
    constexpr Rgba kNone{0, 0, 0, 0};
    switch (w.look) {
        case WidgetLook::Plain:
            if (w.fillAmount > 0) quad(0, 0, w.fillAmount, 1, fill);
            return;
        case WidgetLook::Panel:
            painter.FillPolygon(w.p, 4, fill);
            painter.Outline(w.p, 4, {120, 130, 160, fill.a});
            return;
        case WidgetLook::Button:  // a raised face on a darker edge
            painter.FillPolygon(w.p, 4, Shade(fill, 0.7f));
            quad(0, 0.12f, 1, 1, fill);
            painter.Outline(w.p, 4, kRim);
            return;
        case WidgetLook::Close: {
            painter.FillPolygon(w.p, 4, fill);
            painter.Outline(w.p, 4, kRim);
            const float k = least * 0.12f;
            stroke(at(0.28f, 0.28f), at(0.72f, 0.72f), k, kWhite);
            stroke(at(0.28f, 0.72f), at(0.72f, 0.28f), k, kWhite);
            return;
        }
        case WidgetLook::LevelBar: {
            quad(0.04f, 0.1f, 0.96f, 0.9f, fill);
            Vec2 q[4] = {at(0.04f, 0.1f), at(0.96f, 0.1f), at(0.96f, 0.9f), at(0.04f, 0.9f)};
            painter.Outline(q, 4, kRim);
            return;
        }
        case WidgetLook::LevelDot: painter.Circle(centre, least * 0.3f, fill, kRim); return;
        case WidgetLook::Video: {
            painter.FillPolygon(w.p, 4, fill);
            painter.Outline(w.p, 4, kRim);
            Vec2 play[3] = {at(0.35f, 0.25f), at(0.75f, 0.5f), at(0.35f, 0.75f)};
            painter.FillPolygon(play, 3, kWhite);
            return;
        }
        case WidgetLook::Skin: {  // a card with the player standing in that skin
            painter.FillPolygon(w.p, 4, fill);
            painter.Outline(w.p, 4, kRim);
            static constexpr Rgba kSkins[] = {{50, 120, 235, 255}, {230, 90, 60, 255}, {240, 190, 50, 255}};
            const Rgba body = kSkins[static_cast<std::size_t>(std::clamp(w.skin, 0, 2))];
            const float r = least * 0.2f;
            stroke(at(0.5f, 0.3f), at(0.5f, 0.52f), r * 1.2f, Shade(body, 0.7f));
            painter.Circle(at(0.5f, 0.55f), r, body, kRim);
            painter.Circle(at(0.5f, 0.78f), r * 0.55f, {236, 196, 160, 255}, kRim);
            return;
        }
        case WidgetLook::StaffIcon: {
            painter.Circle(centre, least * 0.48f, fill, kRim);
            painter.Circle(at(0.5f, 0.3f), least * 0.3f,
                           w.staff == ViewPersonKind::Worker ? Rgba{70, 120, 50, 255} : Rgba{35, 35, 45, 255}, kNone);
            painter.Circle(at(0.5f, 0.6f), least * 0.2f, {236, 196, 160, 255}, kRim);
            if (w.staff == ViewPersonKind::Worker) {  // the straw hat
                stroke(at(0.22f, 0.74f), at(0.78f, 0.74f), least * 0.08f, {200, 160, 75, 255});
                painter.Circle(at(0.5f, 0.8f), least * 0.11f, {225, 190, 105, 255}, kNone);
            } else {  // the white collar
                Vec2 collar[3] = {at(0.4f, 0.42f), at(0.6f, 0.42f), at(0.5f, 0.32f)};
                painter.FillPolygon(collar, 3, kWhite);
            }
            return;
        }
        case WidgetLook::Circle: painter.Circle(centre, least * 0.48f, fill, kRim); return;
        case WidgetLook::Cash:
            painter.FillPolygon(w.p, 4, Shade(fill, 0.8f));
            quad(0.12f, 0.18f, 0.88f, 0.82f, fill);
            painter.Circle(centre, least * 0.2f, Shade(fill, 0.7f), kNone);
            return;
        case WidgetLook::Arrow: {  // pointing along the widget's own right
            Vec2 tip = (w.p[1] + w.p[2]) * 0.5f;
            Vec2 arrow[3] = {tip, w.p[3], w.p[0]};
            painter.FillPolygon(arrow, 3, fill);
            painter.Outline(arrow, 3, {25, 25, 30, 230});
            return;
        }
        case WidgetLook::Item:
            painter.FillPolygon(w.p, 4, WithAlpha(fill, static_cast<std::uint8_t>(fill.a * 0.85f)));
            painter.Outline(w.p, 4, kRim);
            painter.Icon(w.icon, centre, least * 0.42f);
            return;
        case WidgetLook::Maker:  // the machine's front with its made item's sign
            painter.FillPolygon(w.p, 4, fill);
            quad(0.1f, 0.08f, 0.9f, 0.3f, Shade(fill, 0.7f));
            painter.Circle(at(0.5f, 0.62f), least * 0.3f, {250, 250, 245, 235}, kRim);
            painter.Icon(w.icon, at(0.5f, 0.62f), least * 0.22f);
            return;
    }
}

}  // namespace orc::app
