#include "dining/table.hpp"

#include <algorithm>

#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "core/render_checking.hpp"
#include "core/tutorial_step.hpp"
#include "dining/chair.hpp"
#include "dining/customer.hpp"
#include "dining/dining_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"

namespace orc {

void Table::Awake() {
    // One open order per seated customer at most.
    ordersOfTable.reserve(chairs.size());
    CashIndex = 0;
    HideAllBundles();
}

// Four seats with ChairsUsed at 3 leave 1 to assign.
int Table::AvailChairsCount() const { return Unlocked ? static_cast<int>(chairs.size()) - ChairsUsed : 0; }

void Table::LoadStart() { LogError("Not implemented exception=> {}", gameObject->name); }
void Table::LoadStart(UnlockPriceData& /*unlockData*/) { LogError("Not implemented exception=> {}", gameObject->name); }
void Table::LoadStart(ObjectArray<UnlockPriceData>& /*unlockData*/, bool /*unlockOnce*/) { LogError("Not implemented exception=> {}", gameObject->name); }

bool Table::HasSeat(const Chair* chair) const {
    return chair && std::find(chairs.begin(), chairs.end(), chair) != chairs.end();
}

bool Table::CanReceive() const {
    if (ChairsUsed <= 0) return false;
    for (const Chair* c : chairs) {
        if (c && c->MyCustomer && c->MyCustomer->NeedFoodItemCount() > 0) return true;
    }
    return false;
}

bool Table::CanReceive(const Chair* chair) const {
    return ChairsUsed > 0 && chair && chair->MyCustomer && chair->MyCustomer->NeedFoodItemCount() > 0;
}

bool Table::Carries(const std::vector<Item*>& pickedItems, ItemName kind) {
    return std::any_of(pickedItems.begin(), pickedItems.end(), [kind](const Item* i) { return i && i->itemName == kind; });
}

void Table::ReceiveItem(const std::vector<Item*>& pickedItems, ReceiveAction act) { Serve(nullptr, pickedItems, act); }

void Table::Serve(const Chair* only, const std::vector<Item*>& carried, ReceiveAction& act) {
    KitchenManager* kitchen = GameManager::KitchenManager();
    ordersOfTable.clear();
    if (kitchen) {
        for (const OrderPtr& o : kitchen->AllOrders) {
            const Chair* seat = o && o->Outstanding() && o->MyCustomer ? o->MyCustomer->MyChair : nullptr;
            if (!seat || (only ? seat != only : !HasSeat(seat)) || !Carries(carried, o->OrderName)) continue;
            ordersOfTable.push_back(o);
        }
    }
    if (ordersOfTable.empty()) {
        act(false, ItemName::None);
        return;
    }
    // The oldest open order of the seats that the carried items can satisfy.
    currOrder = ordersOfTable.front();
    currOrderCust = currOrder->MyCustomer;
    const ItemName kind = currOrder->OrderName;
    kitchen->ItemServed(currOrder);
    const int eat = currOrderCust->MyChair->SpawnNewItem(kind);
    act(true, kind);
    currOrderCust->ServedCustomer(eat);
    ordersOfTable.clear();
    currOrder.reset();
    currOrderCust = nullptr;
}

bool Table::OnScreen() const { return rndChecker && rndChecker->IsVisible; }

bool Table::HaveCash() const {
    if (!seperateForEachChair) return CashAmount > 0;
    return std::any_of(chairs.begin(), chairs.end(), [](const Chair* c) { return c && c->CashAmount > 0; });
}

void Table::AddCash(Chair* seat, int amount) {
    if (amount < 0) {
        LogWarning("Refused a negative payment=> {} {}", gameObject->name, amount);
        return;
    }
    if (seperateForEachChair) {
        if (seat) seat->AddCash(amount);
        return;
    }
    // Where the payment comes from: the customer if there is one, else the seat, else the table
    // itself.
    Vec3 payer = gameObject->Position();
    if (seat && seat->MyCustomer) payer = seat->MyCustomer->gameObject->Position();
    else if (seat) payer = seat->gameObject->Position();
    PayIn(*this, OnScreen(), amount, payer, gameObject->Position());
}

void Table::SendCash(CashAction action) {
    if (seperateForEachChair) {
        for (Chair* c : chairs) {
            if (c && c->CashAmount > 0) {
                // The callback is moved away here, so the loop has to return; another pass would
                // hand on an emptied one.
                c->SendCash(std::move(action));
                return;
            }
        }
        return;
    }
    if (CashAmount <= 0) return;
    TakeTopBundle(action, gameObject->Position());
    // Only the last bundle gets past this line. With 20 in two bundles of 10, the first call
    // returns here and the second reports to the tutorial and starts the seat search.
    if (CashAmount > 0) return;
    TutorialStep::Report(TutSteps::TableCashCollected);
    TutorialStep::MoneyCheck();
    ClearBundlesIfEmpty();
    if (DiningManager* dining = GameManager::DiningManager()) {
        // Customers still getting up: give them time to leave before the table is offered again.
        if (AvailChairsCount() < static_cast<int>(chairs.size())) dining->SeekForSeatWithDelay();
        else dining->SeekForSeat();
    }
}

}  // namespace orc
