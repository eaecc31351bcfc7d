#include "kitchen/waiter.hpp"

#include <algorithm>
#include <string>

#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "core/item_source_base.hpp"
#include "dining/chair.hpp"
#include "dining/customer.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/log.hpp"

namespace orc {
namespace {
constexpr float kSeatRetryAfter = 1.0f;
constexpr float kBinRecheckEvery = 1.0f;
constexpr float kRestackTime = 0.1f;

// Compares the shared pointers, so two orders of the same kind and quantity still count as
// different ones.
bool Holds(const std::vector<OrderPtr>& orders, const OrderPtr& o) {
    return std::find(orders.begin(), orders.end(), o) != orders.end();
}

void Tally(void (*count)(PlayTally&)) {
    if (GameManager::inst) count(GameManager::inst->tally);
}
}  // namespace

void Waiter::ArrivedWithoutStep(WorkerState) { LogError("Not implement yet=> {}", gameObject->name); }

void Waiter::RemoveServedOrder() {
    if (myOrders.empty()) return;
    const std::size_t before = myOrders.size();
    // Only this waiter's list is trimmed; the kitchen's AssignedOrders keeps the served order
    // until a ReleaseClaims. The new plan below is limited to a waiter on its way to a seat, so
    // picking or handing over is not interrupted.
    std::erase_if(myOrders, [](const OrderPtr& o) { return !o || o->ServedQty >= o->Qty; });
    if (myOrders.size() != before && WorkState == WorkerState::GoingToDrop) GotoPickItems();
}

// --- Claims ------------------------------------------------------------------------------------

void Waiter::Claim(const OrderPtr& order) {
    // Added without looking for an earlier entry, so an order can be listed twice, for instance
    // when a waiter already carrying its kind claims it again. ReleaseClaims removes such repeats.
    if (KitchenManager* kitchen = GameManager::KitchenManager()) kitchen->AssignedOrders.push_back(order);
    myOrders.push_back(order);
}

void Waiter::ReleaseClaims() {
    if (KitchenManager* kitchen = GameManager::KitchenManager()) {
        // The distinct orders of the others, in their first order.
        auto& all = kitchen->AssignedOrders;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const OrderPtr& o = all[i];
            if (!o || Holds(myOrders, o)) continue;
            if (std::find(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(kept), o) != all.begin() + static_cast<std::ptrdiff_t>(kept))
                continue;
            all[kept++] = o;
        }
        all.resize(kept);
    }
    myOrders.clear();
}

void Waiter::ReleaseClaimsOf(ItemName kind) {
    std::vector<OrderPtr>& mine = myOrders;
    if (KitchenManager* kitchen = GameManager::KitchenManager()) {
        // The kitchen's list goes first: Holds needs this waiter's own claims, which the next
        // erase removes.
        std::erase_if(kitchen->AssignedOrders, [&](const OrderPtr& o) { return o && o->OrderName == kind && Holds(mine, o); });
    }
    std::erase_if(mine, [kind](const OrderPtr& o) { return o && o->OrderName == kind; });
}

// The earliest match in list order wins. Claims are not looked at, so when given AllOrders it can
// return an order that another waiter has claimed.
OrderPtr Waiter::FirstOrderFor(const std::vector<OrderPtr>& orders, ItemName kind) {
    for (const OrderPtr& o : orders) {
        if (o && o->Outstanding() && o->OrderName == kind) return o;
    }
    return nullptr;
}

// The oldest order decides, not the top of the stack: carrying B and A with orders placed A then
// B, the result is the order for A.
OrderPtr Waiter::OrderForAnyCarried() const {
    KitchenManager* kitchen = GameManager::KitchenManager();
    if (!kitchen) return nullptr;
    for (const OrderPtr& o : kitchen->AllOrders) {
        if (!o || !o->Outstanding()) continue;
        if (std::any_of(PickedItems.begin(), PickedItems.end(), [&](const Item* i) { return i && i->itemName == o->OrderName; }))
            return o;
    }
    return nullptr;
}

// Tells the planner what to do with items nobody ordered: bin them if other orders are waiting,
// otherwise keep them and rest.
bool Waiter::AnyOutstanding() const {
    KitchenManager* kitchen = GameManager::KitchenManager();
    return kitchen && std::any_of(kitchen->AllOrders.begin(), kitchen->AllOrders.end(), [](const OrderPtr& o) { return o && o->Outstanding(); });
}

void Waiter::HeadFor(Vec3 point) {
    TargetPos = point;
    CalculateAiPath(true);
}

// --- Planning ----------------------------------------------------------------------------------

void Waiter::GotoPickItems() {
    // A plan made now is a new trip: nothing still pending from the last one runs in it.
    EndTask();
    KitchenManager* kitchen = GameManager::KitchenManager();
    if (!kitchen) return;
    if (kitchen->AllOrders.empty()) {
        ReleaseClaims();
        SendOnRest();
        return;
    }
    if (StockCount > 0) {
        const ItemName carried = PickedItems.empty() || !PickedItems.front() ? ItemName::None : PickedItems.front()->itemName;
        if (OrderPtr o = FirstOrderFor(kitchen->AllOrders, carried)) {
            Claim(o);
            GoForDropItems();
        } else if (AnyOutstanding()) {
            GoForBin();
        } else {
            SendOnRest();
        }
        return;
    }
    ItemsNeeded.clear();
    ReleaseClaims();
    if (!kitchen->AnyMakerCanSend()) {
        SendOnRest();
        return;
    }
    int left = pickCapacity;
    while (left > 0 && myOrders.size() < kMaxOrders) {
        OrderPtr next;
        for (const OrderPtr& o : kitchen->AllOrders) {
            if (o && o->Outstanding() && !Holds(kitchen->AssignedOrders, o)) {
                next = o;
                break;
            }
        }
        if (!next) break;
        Claim(next);
        const int take = std::min(next->OutstandingQty(), left);
        auto it = std::find_if(ItemsNeeded.begin(), ItemsNeeded.end(), [&](const auto& e) { return e.first == next->OrderName; });
        if (it == ItemsNeeded.end()) ItemsNeeded.emplace_back(next->OrderName, take);
        else it->second += take;
        left -= take;
    }
    if (ItemsNeeded.empty()) {
        SendOnRest();
        return;
    }
    if (!AskMakersForNeeds()) {
        ReleaseClaims();
        SendOnRest();
    }
}

bool Waiter::AskMakersForNeeds() {
    KitchenManager* kitchen = GameManager::KitchenManager();
    if (!kitchen) return false;
    bool any = false;
    Vec3 target;
    // The index advances only when a kind is kept, because an erase moves the next kind into the
    // same place.
    for (std::size_t i = 0; i < ItemsNeeded.size();) {
        const ItemName kind = ItemsNeeded[i].first;
        bool found = false;
        // The locals can be captured by reference because GetItemSource answers before it returns.
        kitchen->GetItemSource(kind, [&](bool isFound, Vec3 pickPos, ItemSourceBase* sender) {
            if (!isFound) return;
            found = true;
            itemSource = sender;
            target = pickPos;
        });
        if (found) {
            // Kinds found before the last one stay in ItemsNeeded; PickingItemsNow asks for them
            // again once the current kind is done.
            any = true;
            ++i;
            continue;
        }
        // No maker has this kind now: the trip cannot serve its orders, so they go back to the
        // others (or to the next plan) rather than stay claimed by a waiter that never brings them.
        ReleaseClaimsOf(kind);
        ItemsNeeded.erase(ItemsNeeded.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!any) return false;
    // The last kind found wins; one path request for it.
    ChangeState(WorkerState::GoingForItem);
    HeadFor(target);
    return true;
}

// --- Picking -----------------------------------------------------------------------------------

void Waiter::PickingItemsNow() {
    KitchenManager* kitchen = GameManager::KitchenManager();
    if (!kitchen) return;
    if (StockCount >= pickCapacity) {
        const ItemName carried = PickedItems.empty() || !PickedItems.front() ? ItemName::None : PickedItems.front()->itemName;
        OrderPtr o = FirstOrderFor(kitchen->AllOrders, carried);
        if (!o) {
            if (AnyOutstanding()) GoForBin();
            else SendOnRest();
            return;
        }
        Claim(o);
        GoForDropItems();
        return;
    }
    if (itemSource && itemSource->SendItem()) {
        const ItemName kind = itemSource->itemName();
        PickItem(kind);
        if (StockCount < pickCapacity) {
            auto it = std::find_if(ItemsNeeded.begin(), ItemsNeeded.end(), [kind](const auto& e) { return e.first == kind; });
            if (it != ItemsNeeded.end()) {
                if (--it->second > 0) {
                    task_.After("PickingItemsNow", pickDropGap, [this] { PickingItemsNow(); });
                    return;
                }
                ItemsNeeded.erase(it);
                if (!ItemsNeeded.empty()) {
                    if (!AskMakersForNeeds()) GoForDropItems();
                    return;
                }
            }
        }
        GoForDropItems();
        return;
    }
    if (StockCount <= 0) {
        GotoPickItems();
        return;
    }
    GoForDropItems();
}

void Waiter::DropItem(ItemName itemName) {
    auto it = std::find_if(PickedItems.begin(), PickedItems.end(), [itemName](const Item* i) { return i && i->itemName == itemName; });
    if (it == PickedItems.end()) {
        LogWarning("dropped item is not carried=> {}", ToString(itemName));
        return;
    }
    DropCarried(*it, kRestackTime);
}

// --- Serving -----------------------------------------------------------------------------------

void Waiter::GoForDropItems() {
    itemSource = nullptr;
    auto first = std::find_if(myOrders.begin(), myOrders.end(), [](const OrderPtr& o) { return o && o->Outstanding(); });
    if (first == myOrders.end()) {
        ReleaseClaims();
        GotoPickItems();
        return;
    }
    Customer* customer = (*first)->MyCustomer;
    Chair* seat = customer ? customer->MyChair : nullptr;
    if (!seat) {
        LogWarning("=> {}", customer ? customer->gameObject->name : std::string("none"));
        task_.After("GoForDropItems", kSeatRetryAfter, [this] { GoForDropItems(); });
        return;
    }
    dropChair = seat;
    ChangeState(WorkerState::GoingToDrop);
    HeadFor(seat->DropPoint());
}

void Waiter::DropingItems() {
    Customer* customer = dropChair ? dropChair->MyCustomer : nullptr;
    if (!customer || customer->NeedFoodItemCount() <= 0) {
        GotoPickItems();
        return;
    }
    ChangeState(WorkerState::Droping);
    bool received = false;
    ItemName kind = ItemName::None;
    dropChair->ReceiveItem(PickedItems, [&](bool r, ItemName k) {
        received = r;
        kind = k;
    });
    if (received) {
        DropItem(kind);
        Tally([](PlayTally& t) { t.ItemCarried(); });
        if (customer->NeedFoodItemCount() <= 0) Tally([](PlayTally& t) { ++t.ordersServedByWaiters; });
        if (customer->NeedFoodItemCount() > 0 && StockCount > 0) task_.After("DropingItems", pickDropGap, [this] { DropingItems(); });
        else GotoPickItems();
        return;
    }
    if (StockCount <= 0) {
        GotoPickItems();
        return;
    }
    itemSource = nullptr;
    const ItemName carried = PickedItems.empty() || !PickedItems.front() ? ItemName::None : PickedItems.front()->itemName;
    OrderPtr o = FirstOrderFor(myOrders, carried);
    Chair* seat = o && o->MyCustomer ? o->MyCustomer->MyChair : nullptr;
    if (!seat) {
        GoForBin();
        return;
    }
    dropChair = seat;
    ChangeState(WorkerState::GoingToDrop);
    HeadFor(seat->DropPoint());
}

bool Waiter::ServeOrder(const OrderPtr& order) {
    Chair* seat = order && order->MyCustomer ? order->MyCustomer->MyChair : nullptr;
    if (!seat) return false;
    task_.Cancel("RecheckSaveToBin");
    task_.Cancel("BinItNow");
    Claim(order);
    dropChair = seat;
    ChangeState(WorkerState::GoingToDrop);
    HeadFor(seat->DropPoint());
    return true;
}

// --- Binning -----------------------------------------------------------------------------------

void Waiter::GoForBin() {
    KitchenManager* kitchen = GameManager::KitchenManager();
    ChangeState(WorkerState::GoingToBin);
    HeadFor(kitchen ? kitchen->NearestBinPoint(gameObject->Position()) : gameObject->Position());
    task_.Cancel("RecheckSaveToBin");
    task_.Every("RecheckSaveToBin", kBinRecheckEvery, kBinRecheckEvery, [this] { RecheckSaveToBin(); });
}

void Waiter::RecheckSaveToBin() {
    if (OrderPtr o = OrderForAnyCarried()) ServeOrder(o);
}

void Waiter::BinItNow() {
    // Decided on arriving at the bin; a waiter sent to a customer since keeps what it carries.
    if (WorkState != WorkerState::GoingToBin) return;
    task_.Cancel("RecheckSaveToBin");
    if (OrderPtr o = OrderForAnyCarried(); o && ServeOrder(o)) return;
    InstantBin();
}

}  // namespace orc
