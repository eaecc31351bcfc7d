#pragma once
// What customers and staff have in common: a model animated through named parameters, and one
// frame of walking a computed path.
#include <span>
#include <string_view>

#include "platform/behaviour.hpp"

namespace orc {

class Animator;
class CharacterController;
struct PathResult;

class WalkingBody : public Behaviour {
public:
    Animator* animator = nullptr;  // the model's; setters do nothing without one

    // Each passes its arguments straight to the animator.
    void DoAnimFloat(std::string_view key, float val);
    // A damped set over this frame's time.
    void DoAnimFloat(std::string_view key, float val, float dampTime);
    void DoAnimFloat(std::string_view key, float val, float dampTime, float deltaTime);
    void DoAnimBoolean(std::string_view key, bool val);
    void DoAnimTrig(std::string_view key);

protected:
    static constexpr float kWaypointReach = 0.3f;  // metres: a way-point closer than this is passed
    static constexpr float kTurnRate = 10.0f;      // share of the turn made per second
    static constexpr float kMoveValDamp = 0.1f;    // seconds of smoothing of "MoveVal"

    // One frame toward `waypoint`: `dist` becomes the offset to it (all three axes); unless that is
    // zero the body turns toward it about the vertical axis only (`targetRot`, kept when the
    // way-point is straight above or below), by a slerp of dt x kTurnRate; it moves by the unit offset x `speed` x dt through `controller` (directly
    // without one); "MoveVal" follows the length of `dist`, damped. True when the body is within
    // kWaypointReach of the way-point after the move.
    bool StepToward(Vec3 waypoint, CharacterController* controller, float speed, float dt, Vec3& dist, Quat& targetRot);
    // A path answer for a walker: a failure is logged ("A calculation fail with an error=> " and
    // the reason) and leaves everything as it was; otherwise `path` becomes its way-points.
    static bool AdoptPath(const PathResult& answer, std::span<const Vec3>& path);

private:
    // The last heading StepToward turned toward and the turn about the vertical it makes.
    bool hasHeading_ = false;
    float lastHeading_ = 0;
    Quat headingTurn_;
};

}  // namespace orc
