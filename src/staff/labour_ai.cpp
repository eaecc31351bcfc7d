#include "staff/labour_ai.hpp"

#include <string>

#include "core/camera_rig.hpp"
#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "farm/farm_manager.hpp"
#include "platform/animator.hpp"
#include "platform/character_controller.hpp"
#include "platform/log.hpp"
#include "platform/path_finder.hpp"
#include "platform/seeker.hpp"
#include "platform/tweens.hpp"
#include "platform/world.hpp"
#include "staff/wait_point.hpp"

namespace orc {

void LabourAI::SetCap(int, bool) { LogError("Not implemented yet=> {}", gameObject->name); }

void LabourAI::DecideNewTask() { LogError("Not implemented yet=> {}", gameObject->name); }

void LabourAI::Start() {
    // References that are already set are kept; only the empty ones are looked up.
    if (!controller) controller = gameObject->GetComponent<CharacterController>();
    if (!animator) animator = gameObject->GetComponentInChildren<Animator>(true);
    if (!seeker) seeker = gameObject->GetComponent<Seeker>();
}

void LabourAI::Update() {
    if (!ControllerEnabled) return;
    if (Moving) {
        MoveTowardsTarget();
    } else {
        // Standing: a small push down keeps the member on the ground.
        const float dt = world->time.deltaTime;
        Dist = Vec3::Up() * (gravity * dt);
        if (controller) controller->Move(Dist * dt);
        standingMoveVal_.SetFloat(animator, "MoveVal", 0.0f);
    }
    Watchdog();
}

void LabourAI::Watchdog() {
    constexpr float kStillSpeed = 0.05f;  // metres per second: at most this counts as standing still
    const float now = Now();
    if (Moving && controller && controller->Velocity().SqrMagnitude() > kStillSpeed * kStillSpeed) {
        lastProgressTime = now;
        return;
    }
    if (!Watched() || now <= lastProgressTime + kStuckTime) return;
    lastProgressTime = now;  // the next reset waits as long
    EndTask();
    OnStuck();
}

void LabourAI::ChangeState(WorkerState s) {
    MarkProgress();
    WorkState = s;
}

void LabourAI::RestHere() {
    WorkState = WorkerState::Free;
    if (waitPoint && waitPoint->waitPoint) gameObject->SetRotation(waitPoint->waitPoint->Rotation());
}

void LabourAI::StandStill() {
    Moving = false;
    pathPending_ = false;
    if (seeker) seeker->CancelPath();
}

void LabourAI::MoveTowardsTarget() {
    if (path.empty() && !Moving) return;
    standingMoveVal_.Forget();  // the walk step damps "MoveVal" toward the way-point's distance
    if (currWpNum >= static_cast<int>(path.size())) {
        // The last way-point was reached on an earlier frame: the walk ends now. While the next
        // path is being computed the member waits for it: the arrival is that walk's.
        Moving = false;
        if (!pathPending_) DecideNewTask();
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
    pathPending_ = true;
    seeker->StartPath(gameObject->Position(), TargetPos, [this](const PathResult& p) { OnPathCalculate(p); });
}

void LabourAI::CalculateAiPath(bool resetWp) {
    if (resetWp) RemoveWp();
    CalculateAiPath();
}

void LabourAI::OnPathCalculate(const PathResult& p) {
    pathPending_ = false;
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
    // The effect waits for the camera to arrive. Without a camera rig the upgrade itself still
    // holds and only the show is left out.
    rig->MoveOnOtherTarget(lvlupCamPoint, [this, speed](bool arrived) {
        // A focus replaced by another reports false and shows nothing.
        if (arrived && GameManager::inst) GameManager::inst->ShowVfx(speed, lvlupVfxPoint);
    });
}

void LabourAI::SetWp(WaitPoint& wp) {
    wp.Using = true;
    waitPoint = &wp;
}

GameObject* LabourAI::InstantiateStaff(GameObject& owner, const std::string& templateName, GameObject* spawn, const std::string& name) {
    GameObject* obj = owner.GetWorld().TakeFromPool(templateName, &owner);
    if (!obj) return nullptr;
    obj->name = name;
    if (spawn) {
        obj->SetPosition(spawn->Position());
        obj->SetRotation(spawn->Rotation());
    }
    return obj;
}

void LabourAI::DiscardStaff(GameObject& obj, const std::string& templateName) {
    LogError("staff template makes no member of its kind=> {}", templateName);
    obj.GetWorld().Destroy(&obj);
}

// Speed and capacity are set without the level-up show, since this is a start and not an upgrade.
// A member without a spot is enabled all the same and stands where it was made.
void LabourAI::StartStaff(WaitPoint* wp, float speed, int cap, bool placeOnWp) {
    if (wp) SetWp(*wp);
    SetSpeed(speed, false);
    SetCap(cap, false);
    ControllerEnabled = true;
    if (!wp || !wp->waitPoint) return;
    // Placing it directly starts no walk, so DecideNewTask is not called from here; a member that
    // walks gets that call on arrival.
    if (placeOnWp) {
        gameObject->SetPosition(wp->waitPoint->Position());
        gameObject->SetForward(wp->waitPoint->Forward());
        return;
    }
    TargetPos = wp->waitPoint->Position();
    CalculateAiPath();
}

float LabourAI::Now() const { return static_cast<float>(world->time.time); }

bool LabourAI::WalkToRest(WaitPoint* wp) {
    constexpr float kNearEnough = 1.0f;  // metres: a rest spot this close is not walked to
    if (!wp) {
        LogWarning("Phir wait point nhi mila mja=> {}", gameObject->name);
        return false;
    }
    SetWp(*wp);
    TargetPos = wp->waitPoint ? wp->waitPoint->Position() : gameObject->Position();
    if (Vec3::Distance(gameObject->Position(), TargetPos) <= kNearEnough) {
        StandStill();
        return false;
    }
    CalculateAiPath(false);
    return true;
}

// The item is placed at the current height, which then grows by the item's own yOffset. With items
// of 0.2 the first sits at 0, the second at 0.2, and offsetY ends at 0.4. On null the list and the
// height are unchanged.
Item* LabourAI::StackItem(ItemName kind, GameObject* parent, std::vector<Item*>& items, float& offsetY) {
    FarmManager* farm = GameManager::FarmManager();
    Item* item = farm ? farm->InstantiateItem(kind, parent ? parent : gameObject) : nullptr;
    if (!item) return nullptr;
    item->gameObject->SetLocalPosition(Vec3::Up() * offsetY);
    item->gameObject->SetLocalRotation(Quat::Identity());
    items.push_back(item);
    offsetY += item->yOffset;
    return item;
}

void LabourAI::Restack(std::vector<Item*>& items, float& offsetY, float time) {
    Tweens& tweens = world->GetTweens();
    // Heights are rebuilt from the bottom, so the removed item must already be out of the list.
    // offsetY ends as the place for the next StackItem.
    offsetY = 0;
    for (Item* rest : items) {
        // A move still running from an earlier drop would pull the item toward its old height.
        tweens.KillAll(rest->gameObject);
        tweens.LocalMove(rest->gameObject, Vec3(0, offsetY, 0), time);
        offsetY += rest->yOffset;
    }
}

void LabourAI::ReturnItem(Item* item) {
    // Tweens are stopped before the item goes back to its pool, or they would go on moving it
    // there.
    world->GetTweens().KillAll(item->gameObject);
    FarmManager::ReturnItem(item);
}

// Empties the list but not the stack's height, which the caller keeps and has to set back to 0.
void LabourAI::ReturnAll(std::vector<Item*>& items) {
    for (Item* item : items) ReturnItem(item);
    items.clear();
}

void LabourAI::RemoveWp() {
    if (!waitPoint) return;
    // Frees the spot for others before forgetting it; with no spot held the call does nothing.
    waitPoint->Using = false;
    waitPoint = nullptr;
}

}  // namespace orc
