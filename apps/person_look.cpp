/*
 * Draws one person as seen from above, from flat shapes whose colour and size depend on the kind.
 * DrawPerson takes its radius from PersonRadius, while the body colour comes from the caller, so
 * it need not be the one PersonBody gives. After the body comes a mark for the facing, then the
 * kind's own marks, each raised slightly to lie over what is beneath.
 */
#include "person_look.hpp"

#include "view_pen.hpp"

namespace orc::app {
namespace {

constexpr Rgba kDarkEdge{25, 25, 30, 230};
constexpr Rgba kWhite{255, 255, 255, 255};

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
    const float r = PersonRadius(kind);
    // A quarter turn of `forward` on the ground: (0, 0, 1) gives (1, 0, 0). The marks keep their
    // proportions only if `forward` is level and of length 1.
    const Vec3 side{forward.z, 0, -forward.x};
    const Vec3 up{0, 0.01f, 0};  // marks lie over the body
    if (kind == ViewPersonKind::Player) {
        pen.Circle(thing, torso, r, body, kWhite);
        // The arrow's tip at 0.68 reaches past the body's radius of 0.4. The player returns here,
        // so its case below is empty.
        pen.Triangle(thing, torso + forward * 0.68f + up, torso + forward * 0.22f + side * 0.22f + up,
                     torso + forward * 0.22f - side * 0.22f + up, kWhite);
        return;
    }
    pen.Circle(thing, torso, r, body, kDarkEdge);
    // PersonBody makes the waiter nearly black, where a dark line would not show.
    const Rgba nose = kind == ViewPersonKind::Waiter ? kWhite : kDarkEdge;
    pen.Line(thing, torso + up, torso + forward * (r * 1.5f) + up, 0.06f, nose);
    switch (kind) {
        case ViewPersonKind::Chef: pen.Circle(thing, torso + up * 2, r * 0.62f, kWhite, {150, 150, 150, 255}); break;
        case ViewPersonKind::Worker:  // a straw hat, brim and crown
            pen.Circle(thing, torso + up * 2, r * 0.95f, {225, 190, 105, 255}, {120, 85, 40, 255});
            // `up * 3` puts the crown 0.01 above the brim.
            pen.Circle(thing, torso + up * 3, r * 0.45f, {200, 160, 75, 255}, {120, 85, 40, 255});
            break;
        case ViewPersonKind::Waiter:  // a white collar at the front and a tray at the side
            pen.Triangle(thing, torso + forward * (r * 0.9f) + up * 2, torso + side * (r * 0.55f) + up * 2,
                         torso - side * (r * 0.55f) + up * 2, kWhite);
            pen.Circle(thing, torso + side * (r * 1.25f) + up * 2, r * 0.5f, {200, 205, 215, 255}, kDarkEdge);
            break;
        case ViewPersonKind::Supervisor:  // a gold badge
            pen.Footprint(thing, torso + up * 2, side * (r * 0.42f), forward * (r * 0.42f), {245, 200, 40, 255},
                          kDarkEdge);
            // The same square turned by 45 degrees: side + forward is about 1.41 long, and 1.41 *
            // 0.3 is about 0.42, so the two together make an eight-pointed star.
            pen.Footprint(thing, torso + up * 2, (side + forward) * (r * 0.3f), (forward - side) * (r * 0.3f),
                          {245, 200, 40, 255}, {0, 0, 0, 0});
            break;
        case ViewPersonKind::Player:
        case ViewPersonKind::Customer: break;
    }
}

}  // namespace orc::app
