#pragma once
// What the staff who carry items (farm workers, kitchen waiters) share on top of the staff
// movement base: the stack of items on their back with its capacity, and how they join their
// roster (on a free rest spot of it).
#include <algorithm>
#include <vector>

#include "core/item_name.hpp"
#include "staff/labour_ai.hpp"

namespace orc {

class Item;
class ItemSourceBase;

class CarrierAI : public LabourAI {
public:
    GameObject* pickedParent = nullptr;         // base of the carried stack on the member's back
    float pickedOffsetY = 0;                    // height of the carried stack so far, metres
    int pickCapacity = 3;                       // most items carried at once; from the capacity ladder
    int StockCount = 0;                         // items carried
    std::vector<Item*> PickedItems;             // the carried items, bottom first
    ItemSourceBase* itemSource = nullptr;       // the station being fetched from
    float pickDropGap = 0.5f;                   // game seconds between two picks and between two drops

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
    // Placed on (restored) or walking to (hired) the roster's first free rest spot, with room
    // for the top of its capacity ladder.
    void Join(StaffRoster& r, int id, float speed, int cap, bool restored) override;

protected:
    // Walks to the roster's first free rest spot, or rests where it stands (within a metre of it,
    // or without one): the rest of SendOnRest for both kinds.
    void WalkToFreeRest();
};

}  // namespace orc
