#pragma once
// The giving half of the station protocol: what item sources (farm) and maker machines
// (kitchen) share, the unlock state and pattern, and the two operations through which staff take
// items from either kind of station. The receiving half, a maker's, is ItemReceiver.
#include "core/item_name.hpp"
#include "core/unlockable_station.hpp"
#include "platform/math.hpp"
#include "platform/small_fn.hpp"

namespace orc {

class ItemSourceBase;

// The answer of a search for a station to take items from: (found, where to stand to pick, the
// station). The search calls it exactly once, before it returns.
using ItemSourceAction = SmallFn<void(bool found, Vec3 pickPos, ItemSourceBase* sender)>;

class ItemSourceBase : public UnlockableStation {
public:
    bool IsMakerMachine = false;  // farm workers decide differently at a maker than at a source

    // The kind of item the station hands out.
    virtual ItemName itemName() const { return storedItemName; }
    // Hands one item out; true when the caller may add an item of kind itemName() to its stack.
    virtual bool SendItem();

protected:
    ItemName storedItemName = ItemName::None;
};

}  // namespace orc
