#pragma once
// A staff hiring zone: bought by paying, as a station is (the pattern in UnlockableStation), but
// without a station model, item spots or stock. Each zone hires one staff member of one kind.
// The roster of the zone's kind (StaffRoster, kept by the owning area manager) gives the zone its
// saved entry at load and restores already hired staff itself; the zone shows the price, takes
// payments and, when the completing payment's fill ends, asks its roster to hire.
#include <vector>

#include "core/event_name.hpp"
#include "core/item_name.hpp"
#include "core/unlockable_station.hpp"
#include "platform/math.hpp"

namespace orc {

class StaffRoster;

class UnlockNPC : public UnlockableStation {
public:
    NpcType npcType = NpcType::Worker;            // the kind of staff the zone hires
    std::vector<GameObject*> playerTargetPoints;  // the player is moved to the nearest when the zone completes
    StaffRoster* roster = nullptr;                // the roster that hires for this zone; set at its load

    UnlockNPC() { showUnlockAfterTutIndex = 15; }

    // The hiring progress: the entry of the owning area's record itself; its id is the number of
    // the staff member within its kind, from 1. Null before the load.
    UnlockPriceData* SoData() const { return UnlockData(); }

    // At load, with the zone's entry of the record. A zone paid in full is completed (inactive,
    // its actions run); the member itself is restored by the manager from the same record.
    void LoadStart(UnlockPriceData& unlockData);
    // The refresh the tutorial asks for, through the owning manager.
    void LoadStart();
    // Lets go of the record entry, before the record it lies in is replaced.
    void DetachRecord() { SetUnlockData(nullptr); }
    // The playerTargetPoints entry nearest to playerPos (the earliest among equals).
    Vec3 NearestPosToPlayer(Vec3 playerPos) const { return NearestPosition(playerTargetPoints, playerPos); }

    // "Map1:Labour:<Kind>:Unlock", the design event of this zone's hire.
    EventName UnlockEventName() const;


protected:
    const char* StationKind() const override { return "Hiring zone"; }
    // Tells the tutorial of the purchase before the bar starts filling, then plays the unlock.
    void OnPaidInFull() override;

private:
    // The hire's levels, through the roster.
    void GrantHireLevels();
    void HiringSequence();
    void HireByKind();
};

}  // namespace orc
