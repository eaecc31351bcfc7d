#pragma once
// A serving surface of the dining area with a fixed set of seats. The dining manager assigns
// customers to its seats; the player and the waiters hand ordered items to it; the item is placed
// in front of the customer, who eats it and pays. Payment becomes a visible stack of bundles,
// either one stack for the whole table or one per seat (seperateForEachChair), taken away bundle
// by bundle. The unlock state and pattern come from UnlockableStation; DiningTable is the table
// bought at an unlock zone, the bar derives from this too.
#include <string>
#include <vector>

#include "cash/cash_stack.hpp"
#include "core/item_name.hpp"
#include "core/save_records.hpp"
#include "core/unlockable_station.hpp"
#include "kitchen/order.hpp"
#include "platform/small_fn.hpp"

namespace orc {

class Chair;
class Customer;
class Item;
class RenderChecking;

// Answers a serving call: (received, the kind served). The kind means something only when
// received; the caller then removes one carried item of that kind.
using ReceiveAction = SmallFn<void(bool received, ItemName itemName)>;

class Table : public UnlockableStation, public SeatCashStack {
public:
    Table() { showUnlockAfterTutIndex = 3; }

    RenderChecking* rndChecker = nullptr;  // tells whether the table is on screen
    std::vector<Chair*> chairs;             // in seat order: the order a group is matched to seats
    int ChairsUsed = 0;                     // seats taken by assigned customers (walking, seated or eating)
    GameObject* itemToAnim = nullptr;       // the model: scale 0 and hidden while locked
    std::vector<GameObject*> dropColliders;  // scene data; the logic does not consult it
    // Working values of one ReceiveItem call, cleared when it ends.
    std::vector<OrderPtr> ordersOfTable;
    OrderPtr currOrder;
    Customer* currOrderCust = nullptr;
    bool seperateForEachChair = false;  // false: one stack for the table; true: every seat keeps its own
    // Layout data for placing the bundle slots when authoring; the logic reads only `cashes`.
    std::string simpleCashTemplate;
    Vec3 cashOffset;
    GameObject* cashPoint = nullptr;

    // Seats free to assign: every seat not taken while unlocked, none while locked.
    int AvailChairsCount() const;

    // A free, empty table the dining manager may give to a new group. The base has none.
    virtual bool AvailTable() const { return false; }
    // Loading forms; each kind of table overrides the ones it uses. The base forms log
    // "Not implemented exception=>" and do nothing.
    virtual void LoadStart();
    virtual void LoadStart(UnlockPriceData& unlockData);
    virtual void LoadStart(ObjectArray<UnlockPriceData>& unlockData, bool unlockOnce);

    // Some seated customer of this table still needs items.
    bool CanReceive() const;
    // The customer on `chair` still needs items (and some seat of the table is taken).
    bool CanReceive(const Chair* chair) const;
    // Serves at most one item from the caller's carried items to one customer of this table: the
    // oldest open order of the table that a carried item satisfies. Calls `act` exactly once,
    // before returning; changes nothing when nothing fits. Does not change `pickedItems`.
    void ReceiveItem(const std::vector<Item*>& pickedItems, ReceiveAction act);
    // The one way an item is served, at a table or at one of its seats (`only`; null for any
    // seat): the oldest open order of those seats that a carried item satisfies is served one item
    // (KitchenManager::ItemServed keeps the order, its claims and the order board), the item is
    // placed before its customer, `act` is told (true, kind), then the customer. Nothing fitting:
    // `act` with (false, None) and no change.
    void Serve(const Chair* only, const std::vector<Item*>& carried, ReceiveAction& act);

    bool HaveCash() const;
    // The customer on `seat` pays `amount` (per-seat stacks pass it to the seat).
    void AddCash(Chair* seat, int amount);
    // Hands out one bundle (per-seat stacks: from the first seat in seat order that holds cash).
    // The bundle that empties the stack starts the next seat search. Callers check HaveCash.
    void SendCash(CashAction action);

    // Whether rndChecker sees the table now.
    bool OnScreen() const;

    // Stacks are never saved: every start begins with them empty.
    void Awake() override;
    // Some carried item is of `kind`.
    static bool Carries(const std::vector<Item*>& pickedItems, ItemName kind);

protected:
    bool HasSeat(const Chair* chair) const;
};

}  // namespace orc
