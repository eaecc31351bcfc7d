#pragma once
// A farm worker: keeps the kitchen's makers supplied. It picks the maker that lacks ingredients
// most, walks to a source of one of the missing kinds (a farm item source, or a maker whose
// product is an ingredient), takes items one at a time, carries them on its back to the maker and
// hands them in one at a time. Items no maker can take any more go to the kitchen's nearest bin.
// With nothing to do it walks to a free rest spot of the farm and waits. A watchdog resets a
// worker that has made no progress in a working state for 10 s (LabourAI).
//
// A supply trip is one task: it starts with the plan (GotoPickItems) and every step it schedules
// ends with it, so that a reset or a new plan leaves nothing of the old trip behind.
#include <map>
#include <vector>

#include "core/item_counts.hpp"
#include "core/item_name.hpp"
#include "core/kept_anim_value.hpp"
#include "platform/math.hpp"
#include "staff/carrier_ai.hpp"

namespace orc {

class Item;
class ItemReceiver;
class ItemSourceBase;

class Worker : public CarrierAI {
public:
    static constexpr NpcType kKind = NpcType::Worker;
    // Room for the kitchen's answers as the member is built (before a hire in play): more makers
    // than a kitchen has.
    Worker() { makers_.reserve(16); }

    // The kinds still to fetch for the drop maker, with counts: once a drop maker is chosen, the
    // maker's own needs map (which the maker refills on every query), never a copy.
    ItemCounts* ItemsNeeded = &noNeeds_;
    ItemReceiver* dropSource = nullptr;          // the maker being supplied (the drop maker)
    NpcType Kind() const override { return kKind; }
    // Plans a supply trip: the maker short of ingredients most, a source of a kind it lacks.
    void GotoPickItems() override;
    // The answer of the source query.
    void OnItemSourceResult(bool isFound, Vec3 pickPos, ItemSourceBase* sender);
    // Standing at the source: asks it again a second later instead of walking.
    void RecheckForItem();
    // At the source: one item a step, up to capacity or what the maker lacks.
    void PickingItemsNow() override;
    // To the drop maker, another maker that wants the load, or the bin.
    void GoForDropItems();
    // At the maker: the top carried item it takes, one a step.
    void DropingItems() override;
    void DropItem(Item* item);
    void GoForBin();
    // On the way to the bin, a maker that wants the load turns the worker to it.
    void RecheckSaveToBin();
    void BinItNow() override;

    // The first kind of ItemsNeeded in the drop maker's ingredient order; None when empty.
    ItemName FirstNeeded() const;

    void Update() override;

protected:
    void ArrivedWithoutStep(WorkerState state) override;
    const char* StuckLine() const override { return "Resetting worker state=>"; }

private:
    void Mark(ItemReceiver* maker);
    void ReleaseDropMaker();
    void HeadFor(Vec3 point);
    void AskSourceForFirstNeeded();
    // Starts the walk to `maker`'s receive point, marking it, in state GoingToDrop.
    void GoToDropAt(ItemReceiver* maker);
    // The first maker with room of which some needed kind matches a carried item, or null.
    ItemReceiver* MakerWantingLoad() const;
    bool Carries(ItemName kind) const;
    bool AtMaker() const;

    ItemCounts noNeeds_;  // what ItemsNeeded is before a drop maker is chosen
    mutable std::vector<ItemReceiver*> makers_;  // the kitchen's answers, refilled in place
    KeptAnimValue holding_;                      // "Holding": whether the worker carries anything
    bool rechecking_ = false;          // the source query being answered is RecheckForItem's
};

}  // namespace orc
