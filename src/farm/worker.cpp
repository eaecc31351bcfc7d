#include "farm/worker.hpp"

#include <algorithm>

#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "core/item_receiver.hpp"
#include "core/item_source_base.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/log.hpp"

namespace orc {
namespace {
constexpr float kNearEnough = 1.0f;       // metres: a point this close is not walked to
constexpr float kRecheckSourceAfter = 1.0f;
constexpr float kReplanAfter = 0.5f;
constexpr float kBinRecheckEvery = 1.0f;
constexpr float kRestackTime = 0.2f;
}  // namespace

void Worker::Update() {
    if (!ControllerEnabled) return;
    LabourAI::Update();
    holding_.SetBool(animator, "Holding", StockCount > 0);
}

void Worker::ArrivedWithoutStep(WorkerState state) {
    switch (state) {
        case WorkerState::PickingItems:
            GoForDropItems();
            break;
        case WorkerState::Droping:
            LogError("Not implement yet=> {}", gameObject->name);
            break;
        default:
            LogError("Unknown state=> {}", gameObject->name);
            break;
    }
}

// --- Planning ----------------------------------------------------------------------------------

void Worker::GotoPickItems() {
    // A plan made now is a new trip: nothing still pending from the last one runs in it.
    EndTask();
    if (StockCount > 0) {
        GoForDropItems();
        return;
    }
    KitchenManager* kitchen = GameManager::KitchenManager();
    FarmManager* farm = GameManager::FarmManager();
    makers_.clear();
    if (kitchen) kitchen->MakersCanReceiveAss(makers_);
    if (makers_.empty()) {
        SendOnRest();
        return;
    }
    ItemsNeeded = &noNeeds_;
    ItemReceiver* chosen = nullptr;
    for (ItemReceiver* m : makers_) {
        ItemCounts& needs = m->CanReceiveItemsDic();
        ItemsNeeded = &needs;
        if (!needs.empty()) {
            chosen = m;
            break;
        }
    }
    if (chosen) {
        Mark(chosen);
        if (farm && farm->AvailSourceToSend(*ItemsNeeded)) {
            AskSourceForFirstNeeded();
            return;
        }
    }
    ReleaseDropMaker();
    SendOnRest();
}

// Follows the maker's ingredient order and skips kinds already removed from the map. For
// ingredients A, B, C and needs {B, C} it returns B.
ItemName Worker::FirstNeeded() const {
    if (ItemsNeeded->empty()) return ItemName::None;
    if (dropSource) {
        for (ItemName k : dropSource->IngredientKinds()) {
            if (ItemsNeeded->count(k)) return k;
        }
    }
    return ItemsNeeded->begin()->first;
}

void Worker::AskSourceForFirstNeeded() {
    FarmManager* farm = GameManager::FarmManager();
    if (!farm) return;
    farm->GetItemSource(FirstNeeded(), [this](bool found, Vec3 pos, ItemSourceBase* sender) { OnItemSourceResult(found, pos, sender); });
}

void Worker::OnItemSourceResult(bool isFound, Vec3 pickPos, ItemSourceBase* sender) {
    if (isFound) {
        itemSource = sender;
        MarkProgress();
        TargetPos = pickPos;
        WorkState = WorkerState::GoingForItem;
        if (Vec3::Distance(gameObject->Position(), pickPos) > kNearEnough) {
            CalculateAiPath(true);
            return;
        }
        // At the source already: a walk still under way elsewhere must not end this trip's way.
        StandStill();
        if (rechecking_) {
            // Asked again while standing at the source: the worker is there, so it takes. Another
            // recheck would repeat forever and, with the time refreshed each time, out of the
            // watchdog's reach. Whatever the picking asks next is not this recheck's answer.
            rechecking_ = false;
            PickingItemsNow();
        } else {
            task_.After("RecheckForItem", kRecheckSourceAfter, [this] { RecheckForItem(); });
        }
        return;
    }
    if (!ItemsNeeded->empty()) ItemsNeeded->erase(FirstNeeded());
    FarmManager* farm = GameManager::FarmManager();
    if (!ItemsNeeded->empty()) {
        if (farm && farm->AvailSourceToSend(*ItemsNeeded)) AskSourceForFirstNeeded();
        else if (StockCount <= 0) SendOnRest();
        else GoForDropItems();
        return;
    }
    if (StockCount > 0) {
        GoForDropItems();
        return;
    }
    // Every needed kind is unlocked somewhere but none has stock right now: without a next step
    // the worker would stand, its maker marked, until someone offers work again (and the watchdog
    // ignores a Free worker). It lets the maker go and plans again once the sources had time to
    // grow.
    ReleaseDropMaker();
    task_.After("GotoPickItems", kRecheckSourceAfter, [this] { GotoPickItems(); });
}

// The flag is up only while the query runs, so it marks an answer given inside the call; one that
// came later would count as a first answer.
void Worker::RecheckForItem() {
    rechecking_ = true;
    AskSourceForFirstNeeded();
    rechecking_ = false;
}

// --- Picking -----------------------------------------------------------------------------------

bool Worker::AtMaker() const { return itemSource && itemSource->IsMakerMachine; }

void Worker::PickingItemsNow() {
    if (StockCount >= pickCapacity) {
        GoForDropItems();
        return;
    }
    WorkState = WorkerState::PickingItems;
    if (!itemSource) {
        GotoPickItems();
        return;
    }
    if (itemSource->SendItem()) {
        const ItemName k = itemSource->itemName();
        PickItem(k);
        if (StockCount >= pickCapacity) {
            GoForDropItems();
            return;
        }
        auto it = ItemsNeeded->find(k);
        if (it == ItemsNeeded->end()) {
            ReleaseDropMaker();
            task_.Cancel("PickingItemsNow");
            task_.After("GotoPickItems", kReplanAfter, [this] { GotoPickItems(); });
            return;
        }
        const int n = --it->second;
        if (n <= 0 && ItemsNeeded->size() >= 2) {
            ItemsNeeded->erase(it);
            AskSourceForFirstNeeded();
            return;
        }
        if (n == 0 && AtMaker()) {
            GoForDropItems();
            return;
        }
        task_.After("PickingItemsNow", pickDropGap, [this] { PickingItemsNow(); });
        return;
    }
    if (StockCount <= 0) {
        if (AtMaker()) {
            ReleaseDropMaker();
            GotoPickItems();
        } else {
            // Waiting at the source counts as progress: it keeps the watchdog quiet.
            MarkProgress();
            task_.After("PickingItemsNow", kRecheckSourceAfter, [this] { PickingItemsNow(); });
        }
        return;
    }
    auto first = ItemsNeeded->find(FirstNeeded());
    if (first == ItemsNeeded->end() || first->second < 1) GoForDropItems();
    else AskSourceForFirstNeeded();
}

void Worker::DropItem(Item* item) { DropCarried(item, kRestackTime); }

// --- Dropping ----------------------------------------------------------------------------------

void Worker::Mark(ItemReceiver* maker) {
    // A maker held from an earlier plan is let go, so that no maker stays marked for nobody.
    if (dropSource != maker) ReleaseDropMaker();
    dropSource = maker;
    if (maker) maker->SetWorkerAssign(true);
}

void Worker::ReleaseDropMaker() {
    if (dropSource) dropSource->SetWorkerAssign(false);
    dropSource = nullptr;
}

void Worker::HeadFor(Vec3 point) {
    TargetPos = point;
    CalculateAiPath(true);
}

bool Worker::Carries(ItemName kind) const {
    return std::any_of(PickedItems.begin(), PickedItems.end(), [kind](const Item* i) { return i && i->itemName == kind; });
}

// Asking for the needs refills the maps of the makers visited, and so perhaps the one ItemsNeeded
// points to.
ItemReceiver* Worker::MakerWantingLoad() const {
    KitchenManager* kitchen = GameManager::KitchenManager();
    if (!kitchen) return nullptr;
    kitchen->MakersCanReceive(makers_);
    for (ItemReceiver* m : makers_) {
        for (const auto& [kind, count] : m->CanReceiveItemsDic()) {
            if (Carries(kind)) return m;
        }
    }
    return nullptr;
}

void Worker::GoToDropAt(ItemReceiver* maker) {
    task_.Cancel("RecheckSaveToBin");
    task_.Cancel("BinItNow");
    ChangeState(WorkerState::GoingToDrop);
    Mark(maker);
    HeadFor(maker->WorkerDropPosition());
}

void Worker::GoForDropItems() {
    itemSource = nullptr;
    // The current maker is kept while it takes something carried. If no maker has room, the worker
    // rests with its load; the bin is for a load that no maker wants although some maker has room.
    if (dropSource && dropSource->CanReceive(PickedItems)) {
        GoToDropAt(dropSource);
        return;
    }
    ReleaseDropMaker();
    KitchenManager* kitchen = GameManager::KitchenManager();
    if (!kitchen || !kitchen->AnyMakerCanReceive()) {
        SendOnRest();
        return;
    }
    if (ItemReceiver* m = MakerWantingLoad()) GoToDropAt(m);
    else GoForBin();
}

void Worker::DropingItems() {
    if (!dropSource || !dropSource->CanReceive()) {
        ReleaseDropMaker();
        GoForDropItems();
        return;
    }
    ChangeState(WorkerState::Droping);
    bool matches = false;
    for (const auto& [kind, count] : dropSource->CanReceiveItemsDic()) {
        if (Carries(kind)) matches = true;
    }
    if (!matches) {
        ReleaseDropMaker();
        if (StockCount > 0) GoForDropItems();
        else GotoPickItems();
        return;
    }
    for (auto it = PickedItems.rbegin(); it != PickedItems.rend(); ++it) {
        Item* item = *it;
        if (item && dropSource->TakesIngredient(item->itemName)) {
            dropSource->ReceiveItem(item->itemName);
            DropItem(item);
            if (GameManager::inst) GameManager::inst->tally.ItemCarried();
            break;
        }
    }
    if (StockCount > 0) {
        task_.After("DropingItems", pickDropGap, [this] { DropingItems(); });
        return;
    }
    task_.Cancel("DropingItems");
    ReleaseDropMaker();
    GotoPickItems();
}

// --- Binning -----------------------------------------------------------------------------------

void Worker::GoForBin() {
    if (WorkState != WorkerState::GoingToBin) {
        ChangeState(WorkerState::GoingToBin);
        KitchenManager* kitchen = GameManager::KitchenManager();
        HeadFor(kitchen ? kitchen->NearestBinPoint(gameObject->Position()) : gameObject->Position());
    }
    task_.After("RecheckSaveToBin", kBinRecheckEvery, [this] { RecheckSaveToBin(); });
}

void Worker::RecheckSaveToBin() { GoForDropItems(); }

void Worker::BinItNow() {
    task_.Cancel("RecheckSaveToBin");
    if (ItemReceiver* m = MakerWantingLoad()) {
        GoToDropAt(m);
        return;
    }
    InstantBin();
}

}  // namespace orc
