#pragma once
// A farm station that grows one kind of fruit. Its item spots each hold one item and give out in
// turn; an emptied spot grows back after itemResetGap. A locked source is bought through its
// unlock zone (the pattern in UnlockableStation); the completing payment shrinks the zone away,
// grows the model in and starts the regrow timer.
#include <string>
#include <vector>

#include "core/event_name.hpp"
#include "core/item_source_base.hpp"
#include "platform/math.hpp"
#include "platform/tweens.hpp"

namespace orc {

class Animator;

class ItemSource : public ItemSourceBase {
public:
    // The kind grown is the base's stored kind (read through itemName()).
    int id = 1;                                // number within its family, from 1; matches the record entry's id
    GameObject* itemToAnim = nullptr;          // the model: scale 0 while locked, 1 once unlocked
    std::vector<GameObject*> playerTargetPoints;  // where the player is pushed when the unlock completes
    Animator* anim = nullptr;                  // bool "Baking" is true while spots regrow
    std::vector<GameObject*> pickedItems;      // the item spots, in giving-out order; scale 1 = holds an item
    float itemResetGap = 1.5f;                 // game seconds after a spot gave out before it regrows or gives again
    GameObject* pickPoint = nullptr;           // where a worker stands to take items
    int lastPickIndex = 0;                     // the spot that gives out next
    std::vector<float> lastPickedTime;         // game time each spot last gave out
    int StockCount = 0;                        // items counted as available (not a gate of SendItem)

    void SetItemName(ItemName kind) { storedItemName = kind; }

    // Load with the source's entry of the farm record; the source keeps a pointer to it, so
    // payments go straight into the record.
    void LoadStart(UnlockPriceData& unlockPriceDat);
    // The tutorial's refresh; may run any number of times.
    void LoadStart();
    // Lets go of the record entry, before the record it lies in is replaced.
    void DetachRecord() { SetUnlockData(nullptr); }
    // Hands out one item when the next spot's timer has run out, whatever StockCount says.
    bool SendItem() override;
    // The regrow step, every 1 s once unlocked.
    void CheckForResetItems();
    // The playerTargetPoints entry nearest to playerPos (the earliest among equals); playerPos
    // itself when there is none.
    Vec3 NearestPosToPlayer(Vec3 playerPos) const;

    // "Map1:Farm:UnlockSource:<Kind>:<id>", the design event of this source's purchase.
    EventName UnlockEventName() const;


protected:
    const char* StationKind() const override { return "Item source"; }
    // Tells the tutorial of the purchase before the bar starts filling, then plays the unlock.
    void OnPaidInFull() override;

private:
    void UnlockStage1();
    void UnlockStage2();
    // What a source that gives items has, whether it was bought now or loaded bought.
    void BecomeReady();
    void SetSpotsActive(bool on);
    void SetModelScale(float s);
    void ScaleSpot(std::size_t i, float to);

    std::vector<TweenHandle> spotTweens_;  // one per spot: a new scale replaces a running one
};

}  // namespace orc
