#pragma once
// One seat of a table (a chair) or of the bar (a stool). The customer assigned to it walks to its
// sitting point; served items pile up in front of it at spawnParent and are taken away one by one
// as the customer eats. A seat of a table with per-seat stacks keeps its own cash; while it holds
// cash it cannot be served (cashTrig on, dropTrig off).
#include <string>
#include <vector>

#include "cash/cash_stack.hpp"
#include "core/item_name.hpp"
#include "dining/table.hpp"
#include "platform/behaviour.hpp"

namespace orc {

class Customer;
class Item;
class Table;
class RenderChecking;

class Chair : public Behaviour, public SeatCashStack {
public:
    Table* myTable = nullptr;               // the owner; found among the ancestors when the scene leaves it empty
    RenderChecking* rndChecker = nullptr;  // tells whether the seat is on screen
    bool isChair = true;                    // false for a bar stool: other sit animations, no slide
    GameObject* chairTrans = nullptr;       // the seat model, slid along its local z while someone sits
    GameObject* sittingPoint = nullptr;     // where the customer walks to and takes position and facing
    GameObject* dropTrig = nullptr;         // the seat's serving zone; on while the seat holds no cash
    std::vector<GameObject*> dropPoints;    // where staff stand to serve or collect here
    bool Unloked = false;                   // the stool has been bought (bar only)
    bool IsUsing = false;                   // a customer is assigned
    Customer* MyCustomer = nullptr;         // that customer
    GameObject* spawnParent = nullptr;      // served items are placed under this
    std::vector<Item*> pickedItems;         // placed before the customer, first placed first
    float yOffset = 0;                      // current height of the item pile above spawnParent
    // Layout data, as on Table.
    std::string simpleCashTemplate;
    Vec3 cashOffset;
    GameObject* cashPoint = nullptr;
    GameObject* cashTrig = nullptr;  // the seat's cash zone; on while the seat holds cash

    // One of dropPoints, uniformly at random (the seat's own position without any).
    Vec3 DropPoint();
    // The dropPoints entry nearest to `trans` (the earlier among equals).
    Vec3 DropPoint(const GameObject* trans) const;
    // Places a new copy of the kind's catalogue item on the pile, growing in over 0.3 s; returns
    // its eating clip (eatClipVal), 0 when the kind has no item.
    int SpawnNewItem(ItemName itemName);
    // Takes the first placed item away; the rest drop one place. Nothing on an empty pile.
    void RemoveItem();
    // Serves this seat's customer one item of its order from the caller's carried items, as its
    // table serves (Table::Serve). Calls `act` exactly once, before returning: (true, kind), or
    // (false, None) when nothing fits.
    void ReceiveItem(const std::vector<Item*>& pickedItems, ReceiveAction act);

    // The customer on this seat pays `amount` into the seat's own stack.
    void AddCash(int amount);
    // Hands out one bundle of the seat's stack; the bundle that empties it reopens the seat for
    // serving and starts the next seat search. Callers check CashAmount first.
    void SendCash(CashAction action);
    bool OnScreen() const;

    void Awake() override;
};

}  // namespace orc
