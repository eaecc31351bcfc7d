#pragma once
// The dining area's one staff member. Hired at its zone, it is made at its rest point by the
// dining manager; it walks to the tables and stools that hold cash, nearest first, takes the cash
// bundle by bundle until it carries its capacity or none is left, walks back to its rest point and
// drops what it carries into the wallet. With nothing to collect it rests there and looks for
// work every 3 s. A round of collecting is one task, from the look that found cash to the rest
// after the drop. A watchdog (LabourAI) sends it back to its checks when it has made no progress
// in a walking state for 10 s (a path that failed leaves it standing).
#include <vector>

#include "core/item_name.hpp"
#include "platform/math.hpp"
#include "staff/labour_ai.hpp"

namespace orc {

class Chair;

class Supervisor : public LabourAI {
public:
    static constexpr NpcType kKind = NpcType::Supervisor;
    // Room for every seat of a restaurant in the searches, made as the member is built.
    Supervisor() { chairsHaveCash.reserve(64); }

    // WorkState: Free, GoingForItem, GoingToDrop or GoingOnRest.
    std::vector<Chair*> chairsHaveCash;         // the seats holding cash, refilled by each search
    Chair* TargetChair = nullptr;               // the seat being collected from
    int cashCapacity = 50;                      // money taken before going to drop; from the capacity ladder
    float pickedCash = 0;                       // money carried
    float pickGap = 0.1f;                       // game seconds between two bundles taken
    GameObject* restPoint = nullptr;            // the dining manager's sprSpawnPoint: rest and drop point

    static constexpr float kCheckEvery = 3.0f;  // seconds between two looks for work
    static constexpr float kFirstCheckAfterLoad = 7.0f;
    static constexpr float kFirstCheckAfterHire = 2.0f;

    // Set-up right after the dining manager made it: placed at `spawnPoint`, first look for work
    // after `startGap` seconds, then every 3 s.
    void StartLoading(GameObject* spawnPoint, float speed, int cap, float startGap);
    NpcType Kind() const override { return kKind; }
    // Made at the roster's spawn point (sprSpawnPoint), its first look 7 s after a load, 2 s
    // after a hire.
    void Join(StaffRoster& r, int id, float speed, int cap, bool restored) override;
    void AssignWork() override { CheckForWork(); }
    void SetCap(int currCap, bool show) override;
    void DecideNewTask() override;

    // Task steps.
    void CheckForWork();
    void CheckForCash();
    void PickingNow();
    void PickCash(float amount, Vec3 from);
    void GoForDrop();
    void DroppingNow();
    void SendOnRest();

protected:
    bool Watched() const override { return WorkState == WorkerState::GoingForItem || WorkState == WorkerState::GoingToDrop; }
    void OnStuck() override;

private:
    void ScheduleChecks(float first);
    // Fills chairsHaveCash from the dining manager.
    void FindCash();
    // Targets the seat of chairsHaveCash nearest to the supervisor and walks to its nearest drop point.
    void GoToNearestCash();
};

}  // namespace orc
