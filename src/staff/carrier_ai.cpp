#include "staff/carrier_ai.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "core/item.hpp"
#include "platform/log.hpp"
#include "staff/staff_roster.hpp"

namespace orc {

void CarrierAI::Join(StaffRoster& r, int id, float speed, int cap, bool restored) {
    roster = &r;
    WaitPoint* wp = r.AvailWaitPoint();
    if (!wp) LogWarning("Phir wait point nhi mila mja=> {}", gameObject->name);
    StartLoading(wp, id, speed, cap, restored);
    KeepRoomFor(r.Cap(id, std::numeric_limits<int>::max()));  // the ladder's top rung
}

void CarrierAI::DecideNewTask() {
    switch (WorkState) {
        case WorkerState::Free:
            GotoPickItems();
            break;
        case WorkerState::GoingForItem:
            PickingItemsNow();
            break;
        case WorkerState::GoingToDrop:
            DropingItems();
            break;
        case WorkerState::GoingToBin:
            task_.After("BinItNow", kBinAfter, [this] { BinItNow(); });
            break;
        case WorkerState::GoingOnRest:
            RestHere();
            break;
        case WorkerState::PickingItems:
        case WorkerState::Droping:
        case WorkerState::BinIt:
            ArrivedWithoutStep(WorkState);
            break;
    }
}

void CarrierAI::OnStuck() {
    LogWarning("{} {}", StuckLine(), gameObject->name);
    WorkState = WorkerState::Free;
    GotoPickItems();
}

void CarrierAI::InstantBin() {
    ChangeState(WorkerState::BinIt);
    StockCount = 0;
    pickedOffsetY = 0;
    ReturnAll(PickedItems);
    GotoPickItems();
}

void CarrierAI::SendOnRest() {
    if (waitPoint) {
        ChangeState(WorkerState::Free);
        return;
    }
    ChangeState(WorkerState::GoingOnRest);
    // Walking, it arrives as GoingOnRest; otherwise it rests where it stands.
    if (!WalkToRest(roster ? roster->AvailWaitPoint() : nullptr)) WorkState = WorkerState::Free;
}

void CarrierAI::PickItem(ItemName itemName) {
    if (!StackItem(itemName, pickedParent, PickedItems, pickedOffsetY)) return;
    StockCount = static_cast<int>(PickedItems.size());
    MarkProgress();
}

void CarrierAI::DropCarried(Item* item, float restackTime) {
    auto it = std::find(PickedItems.begin(), PickedItems.end(), item);
    if (!item || it == PickedItems.end()) {
        LogWarning("dropped item is not carried=> {}", item ? item->gameObject->name : std::string("none"));
        return;
    }
    PickedItems.erase(it);
    StockCount = static_cast<int>(PickedItems.size());
    MarkProgress();
    ReturnItem(item);
    Restack(PickedItems, pickedOffsetY, restackTime);
}

}  // namespace orc
