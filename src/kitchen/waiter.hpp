#pragma once
// A kitchen waiter: carries finished items from the makers to the seated customers who ordered
// them. Work is offered by the kitchen manager whenever an order is placed or a maker finishes an
// item; the waiter claims up to four unclaimed orders, fetches what they need from makers that
// have it, serves the customers at their seats (a table's chair or a bar stool alike), throws
// away at the nearest bin what nobody wants any more, and rests on a free rest spot of the
// kitchen when there is nothing to do. Trips and claims are not saved.
//
// A delivery trip is one task: it starts with the plan (GotoPickItems) and every step it
// schedules ends with it.
//
// Beyond the plain loop: a waiter that has made no progress in a working state for 10 s (a path
// that never came, a seat that never freed) lets its claims go and plans anew, as a farm worker does;
// a trip whose last kind has no maker in stock goes on to the maker found for an earlier kind and
// lets the orders of the missing kinds go, instead of resting on claims nobody else may take; the
// bin decision made on arrival is dropped when the waiter was sent to a customer meanwhile.
#include <utility>
#include <vector>

#include "core/item_name.hpp"
#include "kitchen/order.hpp"
#include "platform/math.hpp"
#include "staff/carrier_ai.hpp"

namespace orc {

class Chair;
class Item;
class ItemSourceBase;

class Waiter : public CarrierAI {
public:
    static constexpr NpcType kKind = NpcType::Waiter;

    // Items still to fetch on this trip, by kind, in the order the kinds were added.
    std::vector<std::pair<ItemName, int>> ItemsNeeded;
    std::vector<OrderPtr> myOrders;             // the orders claimed for this trip
    Chair* dropChair = nullptr;                 // the seat walked to or served
    static constexpr std::size_t kMaxOrders = 4;  // orders claimed for one trip at most

    // A trip's lists get their room up front: a claim made on the way (a carried item finding an
    // order) may go one past kMaxOrders, and a plan holds one entry per claimed kind.
    Waiter() {
        ItemsNeeded.reserve(kMaxOrders);
        myOrders.reserve(2 * kMaxOrders);
    }

    NpcType Kind() const override { return kKind; }
    // Plans a delivery trip: claims open orders up to its capacity and four, heads for a maker.
    void GotoPickItems() override;
    // At the maker: one item a step, as many as the trip needs of its kind.
    void PickingItemsNow() override;
    // To the seat of the first order it holds that is still open.
    void GoForDropItems();
    // Drops the fully served orders; a waiter heading for a seat re-plans when that dropped any.
    void RemoveServedOrder();
    // At the seat: one item a step while the customer needs more.
    void DropingItems() override;
    void DropItem(ItemName itemName);
    void GoForBin();
    // Every second on the way to the bin: an order for a carried kind turns the waiter to it.
    void RecheckSaveToBin();
    void BinItNow() override;

protected:
    void ArrivedWithoutStep(WorkerState state) override;
    const char* StuckLine() const override { return "Resetting waiter state=>"; }

private:
    void HeadFor(Vec3 point);
    void Claim(const OrderPtr& order);
    void ReleaseClaims();
    // Lets go of the claims on orders of `kind`, keeping the others.
    void ReleaseClaimsOf(ItemName kind);
    // Asks the kitchen for a maker of each kind of ItemsNeeded in order; the last kind found sets
    // the target. Whether any kind was found.
    bool AskMakersForNeeds();
    // The first outstanding order of `orders` for the first carried item's kind, or null.
    static OrderPtr FirstOrderFor(const std::vector<OrderPtr>& orders, ItemName kind);
    // The first outstanding order of AllOrders for any carried kind, or null.
    OrderPtr OrderForAnyCarried() const;
    bool AnyOutstanding() const;
    // Claims `order` and walks to its customer's seat; false when the customer has no seat.
    bool ServeOrder(const OrderPtr& order);
};

}  // namespace orc
