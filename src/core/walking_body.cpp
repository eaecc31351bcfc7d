#include "core/walking_body.hpp"

#include <string>

#include "platform/animator.hpp"
#include "platform/character_controller.hpp"
#include "platform/log.hpp"
#include "platform/path_finder.hpp"
#include "platform/world.hpp"

namespace orc {

void WalkingBody::DoAnimFloat(std::string_view key, float val) {
    if (animator) animator->SetFloat(key, val);
}
void WalkingBody::DoAnimFloat(std::string_view key, float val, float dampTime) {
    DoAnimFloat(key, val, dampTime, world->time.deltaTime);
}
void WalkingBody::DoAnimFloat(std::string_view key, float val, float dampTime, float deltaTime) {
    if (animator) animator->SetFloat(key, val, dampTime, deltaTime);
}
void WalkingBody::DoAnimBoolean(std::string_view key, bool val) {
    if (animator) animator->SetBool(key, val);
}
void WalkingBody::DoAnimTrig(std::string_view key) {
    if (animator) animator->SetTrigger(key);
}

bool WalkingBody::StepToward(Vec3 waypoint, CharacterController* controller, float speed, float dt, Vec3& dist,
                             Quat& targetRot) {
    dist = waypoint - gameObject->Position();
    if (dist.SqrMagnitude() > 0.0f) {
        // Only the turn about the vertical axis: the heading never tilts, and a way-point straight
        // above or below (no level offset to look along) keeps the heading turned toward.
        if (dist.x * dist.x + dist.z * dist.z > 1e-12f) {
            // Along a straight stretch the heading comes out the same, bit for bit, on most
            // frames: the turn made from it then is the one made last time.
            const float heading = Quat::LookRotation(dist).Heading();
            if (!hasHeading_ || !SameBits(heading, lastHeading_)) {
                lastHeading_ = heading;
                headingTurn_ = Quat::Euler(0.0f, heading, 0.0f);
                hasHeading_ = true;
            }
            targetRot = headingTurn_;
        }
        gameObject->SetRotation(Quat::Slerp(gameObject->Rotation(), targetRot, dt * kTurnRate));
    }
    const Vec3 step = dist.Normalized() * (speed * dt);
    if (controller) controller->Move(step);
    else gameObject->SetPosition(gameObject->Position() + step);
    DoAnimFloat("MoveVal", dist.Magnitude(), kMoveValDamp, dt);
    return Vec3::Distance(gameObject->Position(), waypoint) < kWaypointReach;
}

bool WalkingBody::AdoptPath(const PathResult& answer, std::span<const Vec3>& path) {
    if (answer.Error()) {
        Log("A calculation fail with an error=> {}", answer.error);
        return false;
    }
    path = answer.waypoints;
    return true;
}

}  // namespace orc
