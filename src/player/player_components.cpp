// Content names of the player's components and of the physics and input components it rides on.
#include <cmath>
#include <string>

#include "content/component_registry.hpp"
#include "platform/animator.hpp"
#include "platform/character_controller.hpp"
#include "platform/joystick.hpp"
#include "platform/physics_collider.hpp"
#include "player/camera_follow.hpp"
#include "player/player_controller.hpp"
#include "player/set_ik.hpp"
#include "player/stacking.hpp"
#include "player/wall_detector.hpp"

namespace orc {
namespace {

// The negated comparison also refuses NaN, because every comparison with NaN is false; infinity
// needs the separate isfinite test.
void RequireNotNegative(const Fields& f, std::string_view key, float v) {
    if (!(v >= 0) || !std::isfinite(v)) f.Fail(key, "a number of 0 or more");
}

// One isfinite test on the sum covers all three parts: an infinite part makes the sum infinite,
// and with no negative part let through, nothing can cancel it out.
void RequireNotNegative(const Fields& f, std::string_view key, Vec3 v) {
    if (!(v.x >= 0 && v.y >= 0 && v.z >= 0) || !std::isfinite(v.x + v.y + v.z))
        f.Fail(key, "an array of three numbers of 0 or more [x, y, z]");
}

// The collider's own values are the fallbacks, so content only has to name what differs, and a
// collider without a shape is a box.
void ReadCollider(Collider& c, const Fields& f) {
    std::string shape = f.String("shape", "box");
    Vec3 center = f.Vector("center", c.center);
    if (shape == "box") {
        c.SetBox(center, f.Vector("size", c.size));
        // Checked after SetBox, on the size the collider now holds, so a bad fallback would be
        // reported as well as a bad content value.
        RequireNotNegative(f, "size", c.size);
    } else if (shape == "sphere") {
        c.SetSphere(center, f.Float("radius", c.radius));
        RequireNotNegative(f, "radius", c.radius);
    } else {
        f.Fail("shape", "\"box\" or \"sphere\", found \"" + shape + "\"");
    }
    c.isTrigger = f.Bool("isTrigger", c.isTrigger);
}

// The radius must be above 0, while a height of 0 is accepted.
void ReadCharacterController(CharacterController& c, const Fields& f) {
    c.radius = f.Float("radius", c.radius);
    c.height = f.Float("height", c.height);
    c.center = f.Vector("center", c.center);
    if (!(c.radius > 0) || !std::isfinite(c.radius)) f.Fail("radius", "a number above 0");
    RequireNotNegative(f, "height", c.height);
}

// A dead zone of 0 is allowed, but rangePixels has to be above 0; the negated test refuses NaN
// along with 0 and negative numbers.
void ReadJoystick(Joystick& j, const Fields& f) {
    j.snapX = f.Bool("snapX", j.snapX);
    j.snapY = f.Bool("snapY", j.snapY);
    j.deadZone = f.Float("deadZone", j.deadZone);
    j.rangePixels = f.Float("rangePixels", j.rangePixels);
    RequireNotNegative(f, "deadZone", j.deadZone);
    if (!(j.rangePixels > 0)) f.Fail("rangePixels", "a number of pixels above 0");
}

void ReadPlayerController(PlayerController& p, const Fields& f) {
    if (f.Has("skins")) p.skins = f.Objects("skins");
    p.capVfx = f.OptionalObject("capVfx");
    p.tempDirector = f.OptionalObject("tempDirector");
    p.wallDetector = f.OptionalComponent<WallDetector>("wallDetector");
    p.joystick = f.OptionalComponent<Joystick>("joystick");
    p.controller = f.OptionalComponent<CharacterController>("controller");
    p.animator = f.OptionalComponent<Animator>("animator");
    p.groundSpeed = f.FloatIn("groundSpeed", p.groundSpeed, 0.0f, ContentRange::kMostSpeed, "metres per second");
    p.speedSmoothTime = f.Seconds("speedSmoothTime", p.speedSmoothTime);
    p.rotOffset = f.Float("rotOffset", p.rotOffset);
    p.turnSmoothTime = f.Seconds("turnSmoothTime", p.turnSmoothTime);
    p.turnSmoothTimeWall = f.Seconds("turnSmoothTimeWall", p.turnSmoothTimeWall);
    p.pickedParent = f.Object("pickedParent");
    // The carried stack hangs below it: room for the tallest, so that a new height grows nothing.
    if (p.pickedParent) p.pickedParent->ReserveChildren(PlayerController::kMostCarried);
    p.pickCapacity = f.IntIn("pickCapacity", p.pickCapacity, 1, ContentRange::kMostCapacity, "items carried at most");
    p.maxTxt = f.OptionalObject("maxTxt");
}

// With no target, LateUpdate adopts the player's own object once PlayerController::inst is set.
// focusDuration matters only for a timed focus, which ends that many seconds after
// lastFocusedTime.
void ReadCameraFollow(CameraFollow& c, const Fields& f) {
    c.target = f.OptionalObject("target");
    c.offset = f.Vector("offset", c.offset);
    c.smoothSpeed = f.FloatIn("smoothSpeed", c.smoothSpeed, 0.0f, ContentRange::kMostSpeed, "a follow speed");
    c.focusDuration = f.Seconds("focusDuration", c.focusDuration);
}

}  // namespace

// Ties each name used in content to a component type, its creation rank and the function that
// reads its fields. PlayerController alone has the rank Registrations; its Awake sets inst,
// through which other components find the player.
void RegisterPlayerComponents(ComponentRegistry& r) {
    r.Add<Collider>("Collider", CreationRank::Default, ReadCollider);
    r.Add<CharacterController>("CharacterController", CreationRank::Default, ReadCharacterController);
    r.Add<Joystick>("Joystick", CreationRank::Default, ReadJoystick);
    r.Add<PlayerController>("PlayerController", CreationRank::Registrations, ReadPlayerController);
    r.Add<Stacking>("Stacking", CreationRank::Default, [](Stacking& s, const Fields& f) {
        s.player = f.OptionalComponent<PlayerController>("player");
    });
    // No reader is given, so a WallDetector takes no fields from content.
    r.Add<WallDetector>("WallDetector", CreationRank::Default);
    r.Add<SetIk>("SetIk", CreationRank::Default, [](SetIk& s, const Fields& f) { s.anim = f.OptionalComponent<Animator>("anim"); });
    r.Add<CameraFollow>("CameraFollow", CreationRank::Default, ReadCameraFollow);
}

}  // namespace orc
