#pragma once
// The ordinary dining table: bought at its unlock zone (tag "UnlockDiningTab") by the pattern in
// UnlockableStation, then offered to groups of customers while it is free and holds no cash. Its
// record entry is the dining record's tablesUnlockPrice entry of the table's index in the dining
// manager's table list, shared by pointer, so payments land in the saved record.
#include <string>
#include <vector>

#include "core/event_name.hpp"
#include "dining/table.hpp"

namespace orc {

class DiningTable : public Table {
public:
    std::vector<GameObject*> playerTargetPoints;  // after the purchase the player is moved to the nearest

    // The table's record entry (null before its load).
    UnlockPriceData* soData() const { return UnlockData(); }

    // Unlocked, no seat taken and no cash on it.
    bool AvailTable() const override;
    // The tutorial's refresh; may run any number of times. Does not count the table again.
    void LoadStart() override;
    // The load with the table's record entry, once per table by the dining manager; counts an
    // unlocked table into the manager's TablesUnlocked.
    void LoadStart(UnlockPriceData& unlockData) override;
    using Table::LoadStart;

    // The playerTargetPoints entry nearest to playerPos (the earlier among equals).
    Vec3 NearestPosToPlayer(Vec3 playerPos) const;
    // "Map1:Dining:UnlockTable:<id>", the design event of this table's purchase.
    EventName UnlockEventName() const;


protected:
    const char* StationKind() const override { return "Dining table"; }
    // Tells the tutorial of the purchase before the bar starts filling, then plays the unlock.
    void OnPaidInFull() override;

private:
    void UnlockSequence();
    void UnlockDone();
    void SetModelShown(bool shown);
};

}  // namespace orc
