#pragma once
// What the staff who carry items (farm workers, kitchen waiters) share on top of the staff
// movement base: their number, their task state with the time it last changed (the watchdog
// measures from it), and the stack of items on their back with its capacity.
#include <algorithm>
#include <vector>

#include "core/item_name.hpp"
#include "staff/labour_ai.hpp"

namespace orc {

class Item;
class ItemSourceBase;

class CarrierAI : public LabourAI {
public:
    int Id = 0;                                 // the member's number, from 1: index of its hiring entry + 1
    WorkerState WorkState = WorkerState::Free;  // current task
    float lastStateChangeTime = -1000;          // game time of the last task change; the watchdog measures from it
    GameObject* pickedParent = nullptr;         // base of the carried stack on the member's back
    float pickedOffsetY = 0;                    // height of the carried stack so far, metres
    int pickCapacity = 3;                       // most items carried at once; from the capacity ladder
    int StockCount = 0;                         // items carried
    std::vector<Item*> PickedItems;             // the carried items, bottom first
    ItemSourceBase* itemSource = nullptr;       // the station being fetched from
    float pickDropGap = 0.5f;                   // game seconds between two picks and between two drops

    static constexpr float kStuckTime = 10.0f;  // seconds in a working state without moving before the watchdog acts
    static constexpr int kMostRoom = 64;        // items: room made up front at most, whatever the content says

    // Set-up of a new member on rest spot `wp` (may be null when none is free): placed on it at
    // once with placeOnWp, else walking there from where it was made.
    void StartLoading(WaitPoint* wp, int id, float speed, int cap, bool placeOnWp) {
        Id = id;
        StartStaff(wp, speed, cap, placeOnWp);
    }
    void SetCap(int currCap, bool show) override {
        pickCapacity = currCap;
        KeepRoomFor(currCap);
        if (show) ShowLevelUp(false);
    }
    // Room in PickedItems for `items` carried items (at most kMostRoom), made now, so that a
    // stack reaching a new height takes no memory in play. Managers give the top of the
    // capacity ladder when they make a member.
    void KeepRoomFor(int items) { PickedItems.reserve(static_cast<std::size_t>(std::clamp(items, 0, kMostRoom))); }
    // Free or on its way to rest: work may be offered.
    bool Avail() const { return WorkState == WorkerState::Free || WorkState == WorkerState::GoingOnRest; }

protected:
    void ChangeState(WorkerState s) {
        lastStateChangeTime = Now();
        WorkState = s;
    }
};

}  // namespace orc
