#pragma once
// How each kind of person looks in the game camera's slanted view: a figure standing on its
// shadow, legs, a body and a head, with a mark of its kind so that the player, the customers, the
// chefs and each kind of staff tell apart at a glance: the player's white ring and the arrow on
// the ground the way it faces, a chef's toque, a farm worker's straw hat, a waiter's white collar
// and tray, a supervisor's gold badge.
#include "platform/math.hpp"
#include "view_frame.hpp"

namespace orc::app {

class ViewPen;

// The body colour of a kind; a customer's own shows what it is doing (PlayView).
Rgba PersonBody(ViewPersonKind kind);
float PersonRadius(ViewPersonKind kind);  // metres
// The look of `kind` with its body at `torso` (a metre over its feet), facing `forward` (on the
// ground, unit length). The body is the widest disc centred on `torso`.
void DrawPerson(ViewPen& pen, ViewThing thing, Vec3 torso, Vec3 forward, ViewPersonKind kind, Rgba body);

}  // namespace orc::app
