#pragma once
// The receiving half of the station protocol (ItemSourceBase is the giving half): what a farm
// worker asks of the maker it supplies. The kitchen's makers implement it, so the worker and the
// kitchen manager's staff queries speak of a receiving station without the kitchen's classes.
#include <vector>

#include "core/item_counts.hpp"
#include "core/item_name.hpp"
#include "platform/math.hpp"

namespace orc {

class Item;

class ItemReceiver {
public:
    // False while locked; else true while some kind taken has room.
    virtual bool CanReceive() const = 0;
    // False while locked; else true when any item is of a kind the station has room for.
    virtual bool CanReceive(const std::vector<Item*>& items) const = 0;
    // Whether one item of `kind` is taken now.
    virtual bool TakesIngredient(ItemName kind) const = 0;
    // The kinds with room and how many each still takes; the same object on every call.
    virtual ItemCounts& CanReceiveItemsDic() = 0;
    // The largest shortage among the kinds taken.
    virtual int MinReceivedItem() const = 0;
    // Takes one item of `kind`; callers test TakesIngredient first.
    virtual void ReceiveItem(ItemName kind) = 0;

    // The kinds taken, in the station's fixed order: a worker fetches the first one missing.
    virtual const std::vector<ItemName>& IngredientKinds() const = 0;
    // Where a worker stands to hand items in.
    virtual Vec3 WorkerDropPosition() const = 0;
    // A worker is on its way to the station (true), or has let it go.
    virtual void SetWorkerAssign(bool assigned) = 0;

protected:
    ~ItemReceiver() = default;
};

}  // namespace orc
