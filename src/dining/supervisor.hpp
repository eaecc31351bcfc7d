#pragma once
// The dining area's one staff member. Hired at its zone, it is made at its rest point by the
// dining manager; it walks to the tables and stools that hold cash, nearest first, takes the cash
// bundle by bundle until it carries its capacity or none is left, walks back to its rest point and
// drops what it carries into the wallet. With nothing to collect it rests there and looks for
// work every 3 s. A watchdog sends it back to its checks when it has stood still in a walking
// state for a while (a path that failed leaves it standing).
#include <vector>

#include "core/item_name.hpp"
#include "platform/math.hpp"
#include "staff/labour_ai.hpp"

namespace orc {

class Chair;

class Supervisor : public LabourAI {
public:
    WorkerState WorkState = WorkerState::Free;  // Free, GoingForItem, GoingToDrop or GoingOnRest
    std::vector<Chair*> chairsHaveCash;         // the seats holding cash, refilled by each search
    Chair* TargetChair = nullptr;               // the seat being collected from
    int cashCapacity = 50;                      // money taken before going to drop; from the capacity ladder
    float pickedCash = 0;                       // money carried
    float pickGap = 0.1f;                       // game seconds between two bundles taken
    GameObject* restPoint = nullptr;            // the dining manager's sprSpawnPoint: rest and drop point
    float lastProgressTime = -1000;             // game time of the last task change or bundle; the watchdog measures from it

    static constexpr float kCheckEvery = 3.0f;  // seconds between two looks for work
    static constexpr float kStuckTime = 10.0f;  // seconds standing in a walking state before the watchdog acts

    // Set-up right after the dining manager made it: placed at `spawnPoint`, first look for work
    // after `startGap` seconds, then every 3 s.
    void StartLoading(GameObject* spawnPoint, float speed, int cap, float startGap);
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

    void Update() override;

private:
    void ChangeState(WorkerState s);
    void ScheduleChecks(float first);
    // Fills chairsHaveCash from the dining manager.
    void FindCash();
    // Targets the seat of chairsHaveCash nearest to the supervisor and walks to its nearest drop point.
    void GoToNearestCash();
    float Now() const;
};

}  // namespace orc
