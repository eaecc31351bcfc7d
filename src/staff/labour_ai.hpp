#pragma once
// The base of every staff member (farm workers, kitchen waiters, the dining supervisor): it walks
// the member along a computed path to TargetPos, turning toward its way and driving the walk
// animation, keeps it on the ground while it stands, applies speed upgrades and holds the rest
// spot the member reserved. When a walk ends it asks the subclass what to do next
// (DecideNewTask); all task logic lives in the subclasses, whose Update runs this one's first.
//
// What every kind shares beyond walking is here too: the member's number and task state, the
// roster of its kind that made it, the task under way with the steps it scheduled (ending it
// cancels them all), and the watchdog that resets a member that has made no progress in a working
// state for 10 s. Progress is walking, or a step that changed something (a new state, an item or a
// bundle taken or handed over); a long walk is progress all the way.
//
// A walk whose last way-point is reached while the next path is still being computed does not
// decide anything: the decision is the next walk's, at its own end. And a task that stays where
// the member is (StandStill) ends any walk still under way, so that the old walk's end cannot run
// the new task's arrival step somewhere else.
#include <span>
#include <string>
#include <vector>

#include "core/item_name.hpp"
#include "core/kept_anim_value.hpp"
#include "core/walking_body.hpp"
#include "platform/math.hpp"
#include "staff/staff_task.hpp"

namespace orc {

class CharacterController;
class Item;
class Seeker;
struct PathResult;
class StaffRoster;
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
    int Id = 0;                           // the member's number within its kind, from 1: its hiring entry + 1
    WorkerState WorkState = WorkerState::Free;  // the current task's state
    StaffRoster* roster = nullptr;        // the roster of the member's kind, which made it
    float lastProgressTime = -1000;       // game time of the last progress; the watchdog measures from it

    static constexpr float gravity = -29.5f;  // metres per second squared, while standing
    static constexpr float kStuckTime = 10.0f;  // seconds in a working state without progress before the watchdog acts

    LabourAI() : task_(*this) {}

    // The kind of staff the member is; each kind's class has it as kKind too.
    virtual NpcType Kind() const = 0;
    // Joins roster `r` as member `id` at `speed` and `cap`: restored by a load, or just hired.
    virtual void Join(StaffRoster& r, int id, float speed, int cap, bool restored) = 0;
    // Free or on its way to rest: work may be offered.
    virtual bool Avail() const { return WorkState == WorkerState::Free || WorkState == WorkerState::GoingOnRest; }
    // Work offered by the roster to a member that is Avail.
    virtual void AssignWork() {}
    // The task under way ends whole: every step it scheduled is cancelled.
    void EndTask() { task_.End(); }
    const StaffTask& Task() const { return task_; }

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

    // A new member of kind T: a copy of `templateName` under `owner`, at `spawn`'s place when
    // given, named `name`; null, logged and discarded, when the template makes no T.
    template <class T>
    static T* MakeStaff(GameObject& owner, const std::string& templateName, GameObject* spawn, const std::string& name) {
        GameObject* obj = InstantiateStaff(owner, templateName, spawn, name);
        T* member = obj ? obj->GetComponent<T>() : nullptr;
        if (obj && !member) DiscardStaff(*obj, templateName);
        return member;
    }

    void Start() override;
    void Update() override;

protected:
    StaffTask task_;  // the task under way; its steps are scheduled through it

    // A new state, which is progress.
    void ChangeState(WorkerState s);
    void MarkProgress() { lastProgressTime = Now(); }
    // The member stays where it is for its new task: a walk still under way, or a path still
    // being computed, is dropped.
    void StandStill();
    // Arrived at its rest spot: Free, turned to the spot's facing.
    void RestHere();
    // The states the watchdog watches, and what it does once the task has ended (each kind logs
    // its own line and starts over).
    virtual bool Watched() const { return WorkState != WorkerState::Free; }
    virtual void OnStuck() {}

    // Moves the camera rig to lvlupCamPoint and, when it arrives, shows the level-up effect
    // (speed or capacity) at lvlupVfxPoint: what SetSpeed and the subclasses' SetCap show.
    void ShowLevelUp(bool speed);

    // What every kind of staff shares beyond walking.

    // Start-up on rest spot `wp` (null when none is free) at `speed` and `cap`: placed on it at
    // once with placeOnWp, else walking there from where the member was made.
    void StartStaff(WaitPoint* wp, float speed, int cap, bool placeOnWp);
    // Reserves rest spot `wp` and walks to it unless it is within a metre (then it stands still):
    // whether it walks. Without a spot (null) it logs so and stays.
    bool WalkToRest(WaitPoint* wp);
    // The carried stack: a new item of `kind` on top (from the catalogue's pool), null, logged,
    // for a kind without one; the items above a removed one dropping into place over `time`; every
    // item handed back to its pool.
    Item* StackItem(ItemName kind, GameObject* parent, std::vector<Item*>& items, float& offsetY);
    void Restack(std::vector<Item*>& items, float& offsetY, float time);
    void ReturnItem(Item* item);
    void ReturnAll(std::vector<Item*>& items);
    float Now() const;

private:
    KeptAnimValue standingMoveVal_;  // "MoveVal" held at 0 while standing; a walk step writes it too
    bool pathPending_ = false;       // a path was asked for and its answer has not come

    void Watchdog();

    static GameObject* InstantiateStaff(GameObject& owner, const std::string& templateName, GameObject* spawn, const std::string& name);
    static void DiscardStaff(GameObject& obj, const std::string& templateName);
};

}  // namespace orc
