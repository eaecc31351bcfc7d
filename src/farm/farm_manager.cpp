#include "farm/farm_manager.hpp"

#include <algorithm>
#include <string>

#include "core/area_load.hpp"
#include "core/data.hpp"
#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "farm/item_source.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"

namespace orc {
namespace {

int LevelAt(const Array<std::int32_t>& levels, std::size_t i) {
    return levels && i < levels->size() ? (*levels)[i] : 0;
}

// The kind's name, or its number for a value the enumeration does not name (a foreign save).
std::string KindText(ItemName kind) {
    std::string_view name = ToString(kind);
    return name.empty() ? std::to_string(static_cast<int>(kind)) : std::string(name);
}

bool Gives(const ItemSource* s, ItemName key) {
    return s && s->Unlocked && s->itemName() == key && s->StockCount > 0;
}
}  // namespace

void FarmManager::Awake() {
    if (GameManager::inst) GameManager::inst->farmManager = this;
    LoadData();
}

void FarmManager::OnDestroy() {
    if (GameManager::inst && GameManager::inst->farmManager == this) GameManager::inst->farmManager = nullptr;
}

void FarmManager::OnApplicationPause(bool paused) {
    if (paused) SaveData();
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
            inventorySo.inventoryData = std::move(*loaded);
            break;
        case AreaLoad::KeepDefaults:
            break;
    }
    StartItemSources();
}

void FarmManager::SaveData() { Data::SaveData(inventorySo.datName, inventorySo.inventoryData); }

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
    if (rec.workersUnlock) {
        for (auto& entry : *rec.workersUnlock) {
            if (entry) entry->paidAmount = 0;
        }
    }
    if (rec.laboursSpeedLvl) {
        for (std::size_t i = 0; i < rec.laboursSpeedLvl->size(); ++i) {
            (*rec.laboursSpeedLvl)[i] = 0;
            if (rec.laboursCapLvl && i < rec.laboursCapLvl->size()) (*rec.laboursCapLvl)[i] = 0;
        }
    }
}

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
    for (ItemSource* source : itemSources) {
        if (source && !source->UnlockData()) Log("item source has no saved entry, stays locked=> {}", source->gameObject->name);
    }
    // The worker entries (hiring zones and the restore of hired workers) start with the workers.
}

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

int FarmManager::ItemSourceUnlockPrice(int portIndex, int itemSourceId) const {
    const InventoryData& rec = inventorySo.inventoryData;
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
    const InventoryData& rec = inventorySo.inventoryData;
    const std::size_t workers = rec.workersUnlock ? rec.workersUnlock->size() : 0;
    if (workers > 0) {
        long long reached = 0, most = 0;
        for (std::size_t i = 0; i < workers; ++i) {
            long long m = 1;
            if (i < workersLvlupSos.size())
                m += static_cast<long long>(workersLvlupSos[i].speedUpgrades.size() + workersLvlupSos[i].capacityUpgrades.size());
            long long speed = LevelAt(rec.laboursSpeedLvl, i), cap = LevelAt(rec.laboursCapLvl, i);
            long long r = speed > 0 || cap > 0 ? speed + cap + 1 : 0;
            // Levels beyond the ladders (a save from other content) count as its top.
            reached += std::clamp(r, 0LL, m);
            most += m;
        }
        sum += static_cast<float>(reached) / static_cast<float>(most);
        ++parts;
    }
    return parts == 0 ? 1.0f : sum / static_cast<float>(parts);
}

bool FarmManager::AvailSourceToSend(const std::map<ItemName, int>& receiveItem) const {
    for (const ItemSource* s : itemSources) {
        if (s && s->Unlocked && receiveItem.count(s->itemName())) return true;
    }
    const orc::KitchenManager* kitchen = GameManager::KitchenManager();
    return kitchen && kitchen->AvailSourceToSend(receiveItem);
}

void FarmManager::GetItemSource(ItemName key, ItemSourceAction action) {
    int count = static_cast<int>(std::count_if(itemSources.begin(), itemSources.end(), [key](const ItemSource* s) { return Gives(s, key); }));
    if (count > 0) {
        int pick = world->GetRandom().Range(0, count);
        for (ItemSource* s : itemSources) {
            if (!Gives(s, key) || pick-- > 0) continue;
            GameObject* at = s->pickPoint ? s->pickPoint : s->gameObject;
            action(true, at->Position(), s);
            return;
        }
    }
    if (orc::KitchenManager* kitchen = GameManager::KitchenManager()) {
        kitchen->GetItemSource(key, std::move(action));
        return;
    }
    action(false, Vec3::Zero(), nullptr);
}

void FarmManager::AssignWorkToWorkers() {
    // Hired workers come with their own work; with none hired there is no one to offer work to.
    CancelInvoke("AssignWorkToWorkers");
}

int FarmManager::CatalogueIndex(ItemName itemName) const {
    for (std::size_t i = 0; i < itemSo.itemsData.size(); ++i) {
        if (itemSo.itemsData[i].itemName == itemName) return static_cast<int>(i);
    }
    return -1;
}

const ItemSo::ItemTemplate* FarmManager::GetItemByName(ItemName itemName) const {
    int i = CatalogueIndex(itemName);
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
    if (copy && !item) {
        LogError("item template has no Item=> {}", t->templateName);
        world->ReturnToPool(copy);
    }
    return item;
}

void FarmManager::ReturnItem(Item* item) {
    if (item) item->gameObject->GetWorld().ReturnToPool(item->gameObject);
}

std::string_view FarmManager::GetItemSpByName(ItemName itemName) const {
    int i = CatalogueIndex(itemName);
    return i < 0 || static_cast<std::size_t>(i) >= itemSo.itemsSprites.size() ? std::string_view{}
                                                                              : itemSo.itemsSprites[static_cast<std::size_t>(i)];
}

int FarmManager::GetPriceByName(ItemName itemName) const {
    int i = CatalogueIndex(itemName);
    return i < 0 || static_cast<std::size_t>(i) >= itemSo.itemsPrices.size() ? 0 : itemSo.itemsPrices[static_cast<std::size_t>(i)];
}

}  // namespace orc
