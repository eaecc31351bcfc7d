#pragma once
// The bar counter of the dining area: a Table whose seats are stools, each keeping its own cash
// stack. It is bought piece by piece: record entry 0 buys the counter with its first stool, every
// further entry one more stool, each at its own unlock zone (tag "UnlockDiningBar"). With
// unlockOnce, paying entry 0 buys everything. Customers sit here one per stool.
//
// Each piece is a BarPiece: the unlock pattern of UnlockableStation for one entry, so the
// player's zones pay into it as into any other station. The bar decides what a piece's purchase
// shows and which zones are open.
#include <string>
#include <vector>

#include "core/event_name.hpp"
#include "dining/table.hpp"

namespace orc {

class DiningBar;

// One purchasable piece of the bar: its record entry, its zone, label and fill.
class BarPiece : public UnlockableStation {
public:
    DiningBar* bar = nullptr;  // the owner; set when the bar reads its pieces
    int index = 0;             // the entry (and stool) this piece buys

    // What the bar's SetAccordingData applies to each piece.
    void Attach(UnlockPriceData* data, bool bought);
    void ShowZone(bool on) { SetZoneActive(on); }
    void ShowPrice() { ShowPriceAndFill(); }

protected:
    const char* StationKind() const override { return "Bar piece"; }
    void OnPaidInFull() override;
};

class DiningBar : public Table {
public:
    // All parallel to `chairs`: entry i belongs to stool i.
    std::vector<GameObject*> playerTargetPoints;  // where the player goes after buying entry i
    std::vector<BarPiece*> pieces;                // entry i's zone (unlockTrig), label and fill
    bool unlockOnce = false;                      // paying entry 0 buys the counter and every stool

    DiningBar() { seperateForEachChair = true; }

    // The dining record's barUnlockPrices (shared, so payments land in the record) and
    // unlockBarOnce, once at load.
    void LoadStart(ObjectArray<UnlockPriceData>& unlockData, bool unlockOnceFlag) override;
    // The tutorial's refresh: applies the stored entries again.
    void LoadStart() override;
    using Table::LoadStart;

    // Makes zones, labels, stools and the counter match the entries.
    void SetAccordingData();
    // Zone 0 shows once every dependency is unlocked (and the tutorial gate is passed).
    void RecheckBarDependency();

    // Remaining price of the entry whose zone is `unlockTrig`; 0 for a zone of no entry.
    int CashToUnlock(const GameObject* unlockTrig) const;
    // One payment into the entry whose zone is `unlockTrig`.
    void PayCash(int amount, const GameObject* unlockTrig);
    using UnlockableStation::CashToUnlock;
    using UnlockableStation::PayCash;

    // The record entry of piece i (null before the load or past the record's end).
    UnlockPriceData* soData(std::size_t i) const;
    // "Map1:Dining:UnlockBar:<id>", the design event of piece i's purchase.
    EventName UnlockEventName(std::size_t i) const;
    // Piece i's completing payment has been made and its fill has ended.
    void PieceBought(int i);

protected:
    const char* StationKind() const override { return "Bar"; }

private:
    bool EntryPaid(std::size_t i) const;
    BarPiece* PieceOfZone(const GameObject* zone) const;
    void SetStoolShown(std::size_t i, bool shown);
    void SetCounterShown(bool shown);
    void ShowFirstZoneAtLoad();

    ObjectArray<UnlockPriceData>* entries_ = nullptr;  // the record's list, null before the load
    bool dependencyHooked_ = false;                    // RecheckBarDependency is on the dependents' lists
};

}  // namespace orc
