#include "platform/character_controller.hpp"

#include <algorithm>
#include <cmath>

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/world.hpp"

namespace orc {
namespace {

constexpr float kOverlapTolerance = 1e-5f;  // float noise, not a collision
constexpr int kResolvePasses = 8;           // enough for a character wedged in a corner
constexpr int kMaxSteps = 1 << 16;
// A move straight down that shifts the capsule less than this (metres, along each axis) is the
// ground holding it: float rounding of the push out of the floor, not a fall.
constexpr float kHeldByGround = 1e-5f;

std::uint8_t FlagFor(Vec3 normal) {
    // The normal points toward the capsule, so 0.7 draws the line near 45 degrees: a 40 degree
    // slope (y about 0.77) counts as ground, a 50 degree one (about 0.64) as a side.
    if (normal.y > 0.7f) return kCollidedBelow;
    if (normal.y < -0.7f) return kCollidedAbove;
    return kCollidedSides;
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The room for its lists is made when it is built, not when it wakes: a character built at
// start-up and first woken in play (a hire) allocates nothing then.
CharacterController::CharacterController() {
    candidates_.reserve(32);
    pairs_.reserve(16);
    probeFound_.reserve(32);
    nearProbe_.slots.reserve(32);  // a few metres round a character hold far fewer statics
    nearMove_.slots.reserve(32);
}

void CharacterController::Awake() {
    world->GetPhysics().Add(this);
    registered_ = true;
}

void CharacterController::OnDisable() { world->GetPhysics().EndPairsOf(this); }

void CharacterController::OnDestroy() {
    if (registered_) world->GetPhysics().Remove(this);
    registered_ = false;
}

Capsule CharacterController::WorldCapsule() const {
    Vec3 scale = gameObject->LossyScale();
    Capsule cap;
    cap.radius = std::fabs(radius) * std::max(std::fabs(scale.x), std::fabs(scale.z));
    // A height below the diameter gives a segment of 0, a plain sphere. With radius 0.5, height 2
    // and scale 1 the segment is 1, and bottom, the lower sphere's centre, lies 0.5 under the
    // middle.
    float length = std::max(std::fabs(height * scale.y), 2.0f * cap.radius);
    cap.segment = length - 2.0f * cap.radius;
    Vec3 mid = gameObject->Position() + gameObject->Rotation() * Vec3::Scale(scale, center);
    cap.bottom = mid - Vec3{0, 0.5f * cap.segment, 0};
    return cap;
}

std::uint8_t CharacterController::MoveBy(Vec3 motion) {
    if (!IsActiveAndEnabled()) return kCollidedNone;
    if (!Finite(motion)) {
        LogWarning("'{}': a move by a vector that is not finite was ignored", gameObject->name);
        return kCollidedNone;
    }
    Physics& physics = world->GetPhysics();
    physics.RefreshIfStale();
    // Not as it settled (Move answers that).
    isSettled_ = false;
    const bool straightDown = motion.x == 0 && motion.z == 0 && motion.y < 0;
    const Vec3 start = gameObject->Position();
    const Capsule cap = WorldCapsule();
    const Vec3 offset = cap.bottom - start;
    const float length = motion.Magnitude();

    // Everything the capsule could reach on its way, sliding included.
    Aabb from = cap.Bounds();
    Aabb region{{std::min(from.min.x, from.min.x + motion.x), std::min(from.min.y, from.min.y + motion.y),
                 std::min(from.min.z, from.min.z + motion.z)},
                {std::max(from.max.x, from.max.x + motion.x), std::max(from.max.y, from.max.y + motion.y),
                 std::max(from.max.z, from.max.z + motion.z)}};
    physics.QueryNear(nearMove_, region.Expanded(length + Physics::kContactOffset), candidates_, /*solidsOnly=*/true);

    // Steps shorter than half the radius: the capsule's axis can never reach into a box within
    // one step, so each push-out leaves by the side it came from.
    const float stepLength = std::max(0.5f * cap.radius, 1e-3f);
    int steps = static_cast<int>(std::min(std::ceil(length / stepLength), static_cast<float>(kMaxSteps)));
    steps = std::max(steps, 1);
    const Vec3 step = motion / static_cast<float>(steps);
    Vec3 pos = start;
    std::uint8_t flags = kCollidedNone;
    for (int i = 0; i < steps; ++i) {
        Vec3 before = pos;
        pos += step;
        if (!Resolve(pos, offset, cap, flags)) {
            pos = before;  // wedged: stay where it was free
            flags |= kCollidedSides;
        }
    }
    gameObject->SetPosition(pos);
    float dt = world->time.deltaTime;
    velocity_ = dt > 0 ? (pos - start) / dt : Vec3{};
    flags_ = flags;
    grounded_ = (flags & kCollidedBelow) != 0;
    const Vec3 shift = pos - start;
    if (straightDown && grounded_ && std::fabs(shift.x) < kHeldByGround && std::fabs(shift.y) < kHeldByGround &&
        std::fabs(shift.z) < kHeldByGround) {
        settled_ = SettledKeyNow();
        isSettled_ = true;
    }
    return flags;
}

bool CharacterController::Resolve(Vec3& pos, Vec3 offset, const Capsule& cap, std::uint8_t& flags) {
    const Physics& physics = world->GetPhysics();
    Capsule at = cap;
    auto standOnFloor = [&] {
        if (!physics.floorEnabled) return;
        float lowest = pos.y + offset.y - cap.radius;
        if (lowest < physics.floorHeight) {
            pos.y += physics.floorHeight - lowest;
            flags |= kCollidedBelow;
        }
    };
    for (int pass = 0; pass < kResolvePasses; ++pass) {
        standOnFloor();
        bool pushed = false;
        for (Collider* c : candidates_) {
            if (!c->IsActiveAndEnabled()) continue;
            at.bottom = pos + offset;
            Separation s = Separate(at, c->Shape());
            if (s.distance >= -kOverlapTolerance) continue;
            // Only the motion into the surface is undone; the skin adds a small gap beyond the
            // overlap's depth.
            pos += s.normal * (-s.distance + Physics::kSkin);
            flags |= FlagFor(s.normal);
            pushed = true;
        }
        if (!pushed) return true;
    }
    // The last pass may have pushed the capsule under the floor, so it is lifted once more and
    // then only checked. On false pos keeps the pushes, and the caller must restore it.
    standOnFloor();
    for (Collider* c : candidates_) {
        if (!c->IsActiveAndEnabled()) continue;
        at.bottom = pos + offset;
        if (Separate(at, c->Shape()).distance < -kOverlapTolerance) return false;
    }
    return true;
}

bool CharacterController::SimpleMove(Vec3 speed) {
    if (!IsActiveAndEnabled()) return false;
    float dt = world->time.deltaTime;
    // Gravity is added while standing too: on the floor plane it sinks the capsule a little, and
    // the lift back up is what sets kCollidedBelow again.
    fallSpeed_ += world->GetPhysics().gravity * dt;
    Move({speed.x * dt, fallSpeed_ * dt, speed.z * dt});
    if (grounded_) fallSpeed_ = 0;
    return grounded_;
}

}  // namespace orc
