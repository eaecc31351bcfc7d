#pragma once
// What the staff who carry items (farm workers, kitchen waiters) share on top of the staff
// movement base: the stack of items on their back with its capacity, how they join their roster
// (on a free rest spot of it), what they do on arriving somewhere, how they rest, bin their load
// and start over when the watchdog finds them stuck. What a trip is (where to fetch, where to
// hand in) is each kind's own: the steps below.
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
    // As much room as any ladder may ask, made as the member is built (before a hire in play).
    CarrierAI() { PickedItems.reserve(static_cast<std::size_t>(kMostRoom)); }
    // Placed on (restored) or walking to (hired) the roster's first free rest spot, with room
    // for the top of its capacity ladder.
    void Join(StaffRoster& r, int id, float speed, int cap, bool restored) override;
    void AssignWork() override { GotoPickItems(); }

    // The arrival at the end of a walk, by state: planning when Free, picking at the source,
    // handing in at the drop, the bin 0.5 s after reaching it, resting at a rest spot; any other
    // state is the kind's own (ArrivedWithoutStep).
    void DecideNewTask() override;

    // The steps of a trip, each kind its own.
    virtual void GotoPickItems() = 0;    // plan a trip (a new task)
    virtual void PickingItemsNow() = 0;  // at the source: take one item, then the next
    virtual void DropingItems() = 0;     // at the drop: hand one item in, then the next
    virtual void BinItNow() = 0;         // at the bin: a last look for a taker, else InstantBin

    // Throws the whole load away, then plans again.
    void InstantBin();
    // Rests: where it stands when it holds a rest spot already, else on the roster's first free
    // one (walking there unless within a metre), else where it stands.
    void SendOnRest();
    // One item of `itemName` from the catalogue on top of the stack.
    void PickItem(ItemName itemName);

protected:
    static constexpr float kBinAfter = 0.5f;  // seconds from reaching the bin to binning

    // Arrived in a state that has no arrival step of both kinds.
    virtual void ArrivedWithoutStep(WorkerState state) = 0;
    // The watchdog's warning of the kind ("Resetting worker state=>").
    virtual const char* StuckLine() const = 0;
    // Free again and planning from scratch, what it carries kept.
    void OnStuck() override;
    // Takes `item` off the stack and back to its pool; the items above it drop into place over
    // `restackTime` seconds.
    void DropCarried(Item* item, float restackTime);
};

}  // namespace orc
