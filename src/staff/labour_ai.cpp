#include "staff/labour_ai.hpp"

#include <string>

#include "core/camera_rig.hpp"
#include "core/game_manager.hpp"
#include "platform/animator.hpp"
#include "platform/character_controller.hpp"
#include "platform/log.hpp"
#include "platform/path_finder.hpp"
#include "platform/seeker.hpp"
#include "platform/world.hpp"
#include "staff/wait_point.hpp"

namespace orc {

void LabourAI::SetCap(int, bool) { LogError("Not implemented yet=>"); }

void LabourAI::DecideNewTask() { LogError("Not implemented yet=>"); }

void LabourAI::Start() {
    if (!controller) controller = gameObject->GetComponent<CharacterController>();
    if (!animator) animator = gameObject->GetComponentInChildren<Animator>(true);
    if (!seeker) seeker = gameObject->GetComponent<Seeker>();
}

void LabourAI::Update() {
    if (!ControllerEnabled) return;
    if (Moving) {
        MoveTowardsTarget();
        return;
    }
    // Standing: a small push down keeps the member on the ground.
    const float dt = world->time.deltaTime;
    Dist = Vec3::Up() * (gravity * dt);
    if (controller) controller->Move(Dist * dt);
    DoAnimFloat("MoveVal", 0.0f);
}

void LabourAI::MoveTowardsTarget() {
    if (path.empty() && !Moving) return;
    if (currWpNum >= static_cast<int>(path.size())) {
        // The last way-point was reached on an earlier frame: the walk ends now.
        Moving = false;
        DecideNewTask();
        return;
    }
    const Vec3 waypoint = path[static_cast<std::size_t>(currWpNum)];
    if (StepToward(waypoint, controller, groundSpeed, world->time.deltaTime, Dist, targetRot)) ++currWpNum;
}

void LabourAI::CalculateAiPath() {
    if (!seeker) {
        LogError("A calculation fail with an error=> {} has no Seeker", gameObject->name);
        return;
    }
    seeker->StartPath(gameObject->Position(), TargetPos, [this](const PathResult& p) { OnPathCalculate(p); });
}

void LabourAI::CalculateAiPath(bool resetWp) {
    if (resetWp) RemoveWp();
    CalculateAiPath();
}

void LabourAI::OnPathCalculate(const PathResult& p) {
    if (!AdoptPath(p, path)) return;
    currWpNum = 0;
    Moving = true;
}

void LabourAI::SetSpeed(float currSpeed, bool show) {
    groundSpeed = currSpeed;
    DoAnimFloat("MoveSpeed", currSpeed);
    if (show) ShowLevelUp(true);
}

void LabourAI::ShowLevelUp(bool speed) {
    CameraRig* rig = GameManager::camFollow;
    if (!rig) return;
    rig->MoveOnOtherTarget(lvlupCamPoint, [this, speed](bool arrived) {
        // A focus replaced by another reports false and shows nothing.
        if (arrived && GameManager::inst) GameManager::inst->ShowVfx(speed, lvlupVfxPoint);
    });
}

void LabourAI::SetWp(WaitPoint& wp) {
    wp.Using = true;
    waitPoint = &wp;
}

void LabourAI::RemoveWp() {
    if (!waitPoint) return;
    waitPoint->Using = false;
    waitPoint = nullptr;
}

}  // namespace orc
