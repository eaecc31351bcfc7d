#include "farm/farm_manager.hpp"

#include <algorithm>
#include <string>

#include "core/area_load.hpp"
#include "core/data.hpp"
#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "farm/item_source.hpp"
#include "farm/worker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"

namespace orc {
namespace {

// The kind's name, or its number for a value the enumeration does not name (a foreign save).
std::string KindText(ItemName kind) {
    std::string_view name = ToString(kind);
    return name.empty() ? std::to_string(static_cast<int>(kind)) : std::string(name);
}

// GetItemSource uses this one test both to count candidates and to walk to the chosen one; the two
// passes must agree, or the draw could point past the last candidate.
bool Gives(const ItemSource* s, ItemName key) {
    return s && s->Unlocked && s->itemName() == key && s->StockCount > 0;
}
}  // namespace

// LoadData may return with the record still pending, so the end of Awake does not mean that
// sources and workers have started.
void FarmManager::Awake() {
    if (GameManager::inst) GameManager::inst->farmManager = this;
    world->GetSaves().Add(this);
    LoadData();
}

void FarmManager::OnDestroy() {
    world->GetSaves().Remove(this);
    // The pointer is cleared only while it still names this manager, so another one that has
    // registered since keeps its place.
    if (GameManager::inst && GameManager::inst->farmManager == this) GameManager::inst->farmManager = nullptr;
}

void FarmManager::LoadData() {
    std::optional<InventoryData> loaded;
    switch (LoadAreaRecord(*this, inventorySo.datName, "farm", defaultsWritten_, loaded,
                           [this] { ClearDefaultProgress(), SaveData(); }, [this] { LoadData(); })) {
        case AreaLoad::Waiting:
        case AreaLoad::Failed:
            return;
        case AreaLoad::Loaded:
            // Nothing is merged: the defaults are not consulted again in this run. A source that
            // still points into the old record (a load called once more) lets go of it first.
            for (ItemSource* s : itemSources) {
                if (s) s->DetachRecord();
            }
            staff.DetachRecord();
            inventorySo.inventoryData = std::move(*loaded);
            break;
        case AreaLoad::KeepDefaults:
            break;
    }
    StartItemSources();
    staff.Load();
}

bool FarmManager::SaveData() { return Data::SaveData(inventorySo.datName, inventorySo.inventoryData); }

void FarmManager::ClearDefaultProgress() {
    InventoryData& rec = inventorySo.inventoryData;
    if (rec.inventPorts) {
        for (auto& port : *rec.inventPorts) {
            if (!port || !port->unlockPrices) continue;
            for (auto& entry : *port->unlockPrices) {
                if (entry) entry->paidAmount = 0;
            }
        }
    }
    staff.ClearProgress();
}

// Entries find their source by kind and id, not by position, so the order of itemSources need not
// follow the record.
void FarmManager::StartItemSources() {
    InventoryData& rec = inventorySo.inventoryData;
    if (rec.inventPorts) {
        for (auto& port : *rec.inventPorts) {
            if (!port || !port->unlockPrices) continue;
            for (auto& entry : *port->unlockPrices) {
                if (!entry) continue;
                ItemSource* source = FindSource(port->name, entry->id);
                if (!source) {
                    // A save written with other content: its entry has no source to go to.
                    Log("saved farm entry names no item source, skipped=> {} {}", KindText(port->name), entry->id);
                    continue;
                }
                source->LoadStart(*entry);
            }
        }
    }
    // A source that no entry reached has no unlock data, which is how this pass finds it.
    for (ItemSource* source : itemSources) {
        if (source && !source->UnlockData()) Log("item source has no saved entry, stays locked=> {}", source->gameObject->name);
    }
}

// The first match wins, so kind and id together must be unique among the sources; a later
// duplicate would get no entry.
ItemSource* FarmManager::FindSource(ItemName kind, int id) const {
    for (ItemSource* s : itemSources) {
        if (s && s->itemName() == kind && s->id == id) return s;
    }
    return nullptr;
}

void FarmManager::DoStartItemSources() {
    for (ItemSource* s : itemSources) {
        if (s) s->LoadStart();
    }
}

// Looks up by position, while StartItemSources matches by the entry's id; the two agree as long as
// a port lists its entries in id order from 1. With a price of 50 and 20 paid, the answer is 30.
int FarmManager::ItemSourceUnlockPrice(int portIndex, int itemSourceId) const {
    const InventoryData& rec = inventorySo.inventoryData;
    // A negative index turns into a huge unsigned number here, which does no harm because the
    // signed values are tested before either result is used.
    const std::size_t port = static_cast<std::size_t>(portIndex);
    const std::size_t entry = static_cast<std::size_t>(itemSourceId - 1);
    if (portIndex >= 0 && itemSourceId >= 1 && rec.inventPorts && port < rec.inventPorts->size()) {
        const auto& p = (*rec.inventPorts)[port];
        if (p && p->unlockPrices && entry < p->unlockPrices->size() && (*p->unlockPrices)[entry]) {
            const UnlockPriceData& e = *(*p->unlockPrices)[entry];
            return e.unlockPrice - e.paidAmount;
        }
    }
    LogError("no such item source in the farm record=> port {} source {}", portIndex, itemSourceId);
    return 0;
}

bool FarmManager::IsAnySourceUnlocked() const {
    return std::any_of(itemSources.begin(), itemSources.end(), [](const ItemSource* s) { return s && s->Unlocked; });
}

float FarmManager::CalculatePercent() const {
    float sum = 0;
    int parts = 0;
    if (!itemSources.empty()) {
        auto unlocked = std::count_if(itemSources.begin(), itemSources.end(), [](const ItemSource* s) { return s && s->Unlocked; });
        sum += static_cast<float>(unlocked) / static_cast<float>(itemSources.size());
        ++parts;
    }
    float workers = 0;
    if (staff.Share(workers)) {
        sum += workers;
        ++parts;
    }
    return parts == 0 ? 1.0f : sum / static_cast<float>(parts);
}

// A true answer does not promise that GetItemSource will find something at this moment, since an
// unlocked source may be out of stock.
bool FarmManager::AvailSourceToSend(const ItemCounts& receiveItem) const {
    for (const ItemSource* s : itemSources) {
        if (s && s->Unlocked && receiveItem.count(s->itemName())) return true;
    }
    const orc::KitchenManager* kitchen = GameManager::KitchenManager();
    return kitchen && kitchen->AvailSourceToSend(receiveItem);
}

void FarmManager::GetItemSource(ItemName key, ItemSourceAction action) {
    int count = static_cast<int>(std::count_if(itemSources.begin(), itemSources.end(), [key](const ItemSource* s) { return Gives(s, key); }));
    if (count > 0) {
        // The draw must lie in 0..count - 1 for the loop below to reach a candidate.
        int pick = world->GetRandom().Range(0, count);
        for (ItemSource* s : itemSources) {
            // Sources that fail the test do not use up the draw. With three candidates and a pick
            // of 1, the first sees 1 and is passed over, the second sees 0 and is the answer.
            if (!Gives(s, key) || pick-- > 0) continue;
            GameObject* at = s->pickPoint ? s->pickPoint : s->gameObject;
            action(true, at->Position(), s);
            return;
        }
    }
    if (orc::KitchenManager* kitchen = GameManager::KitchenManager()) {
        // The action is moved away here, so it must not be called afterwards; the return keeps the
        // final fallback from doing so.
        kitchen->GetItemSource(key, std::move(action));
        return;
    }
    action(false, Vec3::Zero(), nullptr);
}

// --- Staff ---------------------------------------------------------------------------------------

Worker* FarmManager::GetWorkerByIndex(int index) const {
    const StaffRoster* r = Workers();
    return r ? r->Get<Worker>(index) : nullptr;
}

// The pointer leads into the catalogue's own list and lasts only as long as that list is
// unchanged.
const ItemSo::ItemTemplate* FarmManager::GetItemByName(ItemName itemName) const {
    int i = itemSo.IndexOf(itemName);
    return i < 0 ? nullptr : &itemSo.itemsData[static_cast<std::size_t>(i)];
}

Item* FarmManager::InstantiateItem(ItemName itemName, GameObject* parent) {
    const ItemSo::ItemTemplate* t = GetItemByName(itemName);
    if (!t) {
        LogError("no item template for the kind=> {}", KindText(itemName));
        return nullptr;
    }
    GameObject* copy = world->TakeFromPool(t->templateName, parent);
    Item* item = copy ? copy->GetComponent<Item>() : nullptr;
    // An object without the component goes straight back to the pool, so it is not left behind
    // under the parent.
    if (copy && !item) {
        LogError("item template has no Item=> {}", t->templateName);
        world->ReturnToPool(copy);
    }
    return item;
}

void FarmManager::ReturnItem(Item* item) {
    // The world comes from the item itself, which lets this be static and work without a farm
    // manager.
    if (item) item->gameObject->GetWorld().ReturnToPool(item->gameObject);
}

// One index serves both itemsData and itemsSprites, so the two lists must keep the same order; a
// shorter icon list yields an empty name.
std::string_view FarmManager::GetItemSpByName(ItemName itemName) const {
    int i = itemSo.IndexOf(itemName);
    return i < 0 || static_cast<std::size_t>(i) >= itemSo.itemsSprites.size() ? std::string_view{}
                                                                              : itemSo.itemsSprites[static_cast<std::size_t>(i)];
}

int FarmManager::GetPriceByName(ItemName itemName) const { return itemSo.GetPriceByName(itemName); }

}  // namespace orc
