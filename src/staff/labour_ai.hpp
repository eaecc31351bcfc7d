#pragma once
// The base of every staff member (farm workers, kitchen waiters, the dining supervisor): it walks
// the member along a computed path to TargetPos, turning toward its way and driving the walk
// animation, keeps it on the ground while it stands, applies speed upgrades and holds the rest
// spot the member reserved. When a walk ends it asks the subclass what to do next
// (DecideNewTask); all task logic lives in the subclasses, whose Update runs this one's first.
#include <span>

#include "core/walking_body.hpp"
#include "platform/math.hpp"

namespace orc {

class CharacterController;
class Seeker;
struct PathResult;
struct WaitPoint;

class LabourAI : public WalkingBody {
public:
    GameObject* lvlupCamPoint = nullptr;  // where the camera rig looks when this member is upgraded
    GameObject* lvlupVfxPoint = nullptr;  // the anchor of the level-up effect on this member
    Seeker* seeker = nullptr;             // computes this member's paths
    std::span<const Vec3> path;           // the path being followed (the seeker's copy)
    int currWpNum = 0;                    // index of the way-point being walked to
    Vec3 TargetPos;                       // destination of the next path request
    bool Moving = false;                  // a path is being followed
    CharacterController* controller = nullptr;
    float groundSpeed = 5.0f;             // metres per second; the speed upgrade replaces it
    Vec3 Dist;                            // last frame's movement: toward the way-point, or the ground push
    Quat targetRot;                       // the heading turned toward while walking
    bool ControllerEnabled = false;       // started by the subclass's StartLoading; until then frames do nothing
    WaitPoint* waitPoint = nullptr;       // the rest spot this member holds (`WaitPoint` of the member)

    static constexpr float gravity = -29.5f;  // metres per second squared, while standing

    // Capacity of what the member carries; every kind of staff has its own.
    virtual void SetCap(int currCap, bool show);
    // What to do now that a walk has ended; every kind of staff has its own.
    virtual void DecideNewTask();

    // Walking speed (and the animator's "MoveSpeed"). With `show`, the camera rig goes to
    // lvlupCamPoint and, once there, the speed level-up effect shows at lvlupVfxPoint.
    void SetSpeed(float currSpeed, bool show);
    // Asks for a path from here to TargetPos, keeping the rest spot.
    void CalculateAiPath();
    // The same, letting go of the rest spot first when `resetWp`.
    void CalculateAiPath(bool resetWp);
    // The path service's answer: a failure is logged and changes nothing.
    void OnPathCalculate(const PathResult& p);
    // One frame of walking.
    void MoveTowardsTarget();
    void SetWp(WaitPoint& wp);
    void RemoveWp();

    WaitPoint* GetWaitPoint() const { return waitPoint; }

    void Start() override;
    void Update() override;

protected:
    // Moves the camera rig to lvlupCamPoint and, when it arrives, shows the level-up effect
    // (speed or capacity) at lvlupVfxPoint: what SetSpeed and the subclasses' SetCap show.
    void ShowLevelUp(bool speed);
};

}  // namespace orc
