#include "person_look.hpp"

#include "view_pen.hpp"

namespace orc::app {
namespace {

constexpr Rgba kDarkEdge{25, 25, 30, 230};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kSkin{236, 196, 160, 255};
constexpr Rgba kShadow{0, 0, 0, 60};
constexpr float kHeadAbove = 0.62f;  // metres from the torso up to the head
constexpr float kHeadRadius = 0.19f;

}  // namespace

Rgba PersonBody(ViewPersonKind kind) {
    switch (kind) {
        case ViewPersonKind::Player: return {50, 120, 235, 255};
        case ViewPersonKind::Customer: return {220, 220, 220, 255};
        case ViewPersonKind::Chef: return {245, 245, 245, 255};
        case ViewPersonKind::Worker: return {70, 120, 50, 255};  // green overalls
        case ViewPersonKind::Waiter: return {35, 35, 45, 255};   // black waistcoat
        case ViewPersonKind::Supervisor: return {115, 60, 165, 255};
    }
    return kWhite;
}

float PersonRadius(ViewPersonKind kind) {
    switch (kind) {
        case ViewPersonKind::Player: return 0.4f;
        case ViewPersonKind::Chef: return 0.28f;
        case ViewPersonKind::Customer: return 0.3f;
        case ViewPersonKind::Worker:
        case ViewPersonKind::Waiter: return 0.32f;
        case ViewPersonKind::Supervisor: return 0.34f;
    }
    return 0.3f;
}

void DrawPerson(ViewPen& pen, ViewThing thing, Vec3 torso, Vec3 forward, ViewPersonKind kind, Rgba body) {
    const ViewPen::Object figure(pen, torso);
    const float r = PersonRadius(kind);
    const Vec3 side{forward.z, 0, -forward.x};
    const Vec3 feet = torso - Vec3{0, 1, 0};
    const Vec3 head = torso + Vec3{0, kHeadAbove, 0};
    pen.Disc(thing, feet + Vec3{0, 0.02f, 0}, r * 1.15f, kShadow);
    if (kind == ViewPersonKind::Player) {  // the way the player faces, on the ground before it
        pen.Triangle(thing, feet + forward * 0.95f + Vec3{0, 0.03f, 0},
                     feet + forward * 0.5f + side * 0.28f + Vec3{0, 0.03f, 0},
                     feet + forward * 0.5f - side * 0.28f + Vec3{0, 0.03f, 0}, kWhite, kDarkEdge);
    }
    pen.Line(thing, feet + Vec3{0, 0.2f, 0}, torso, r * 1.3f, Shade(body, 0.7f), 3);
    pen.Circle(thing, torso, r, body, kind == ViewPersonKind::Player ? kWhite : kDarkEdge);
    pen.Circle(thing, head, kHeadRadius, kSkin, kDarkEdge);
    switch (kind) {
        case ViewPersonKind::Chef:  // a toque over the head
            pen.Circle(thing, head + Vec3{0, 0.26f, 0}, kHeadRadius * 0.95f, kWhite, {150, 150, 150, 255});
            break;
        case ViewPersonKind::Worker:  // a straw hat, brim and crown
            pen.Disc(thing, head + Vec3{0, 0.1f, 0}, kHeadRadius * 1.8f, {225, 190, 105, 255}, {120, 85, 40, 255});
            pen.Circle(thing, head + Vec3{0, 0.17f, 0}, kHeadRadius * 0.7f, {200, 160, 75, 255}, {120, 85, 40, 255});
            break;
        case ViewPersonKind::Waiter:  // a white collar at the front and a tray at the side
            pen.Circle(thing, torso + forward * (r * 0.55f) + Vec3{0, r * 0.55f, 0}, r * 0.32f, kWhite);
            pen.Disc(thing, torso + side * (r * 1.35f) + Vec3{0, 0.15f, 0}, r * 0.6f, {200, 205, 215, 255}, kDarkEdge);
            break;
        case ViewPersonKind::Supervisor:  // a gold badge on the chest
            pen.Circle(thing, torso + forward * (r * 0.6f) + Vec3{0, r * 0.3f, 0}, r * 0.3f, {245, 200, 40, 255},
                       kDarkEdge);
            break;
        case ViewPersonKind::Player:
        case ViewPersonKind::Customer: break;
    }
}

}  // namespace orc::app
