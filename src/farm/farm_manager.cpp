#include "farm/farm_manager.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "core/analytics_sender.hpp"
#include "core/area_load.hpp"
#include "core/data.hpp"
#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "farm/item_source.hpp"
#include "farm/worker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "staff/unlock_npc.hpp"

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
    world->GetSaves().Add(this);
    LoadData();
}

void FarmManager::OnDestroy() {
    world->GetSaves().Remove(this);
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
            for (UnlockNPC* z : workersUnlocks) {
                if (z) z->DetachRecord();
            }
            inventorySo.inventoryData = std::move(*loaded);
            break;
        case AreaLoad::KeepDefaults:
            break;
    }
    StartItemSources();
    StartWorkers();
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
}

void FarmManager::StartWorkers() {
    InventoryData& rec = inventorySo.inventoryData;
    if (!rec.workersUnlock) return;
    for (std::size_t i = 0; i < rec.workersUnlock->size(); ++i) {
        auto& entry = (*rec.workersUnlock)[i];
        if (!entry) continue;
        if (i < workersUnlocks.size() && workersUnlocks[i]) workersUnlocks[i]->LoadStart(*entry);
        if (entry->paidAmount < entry->unlockPrice) continue;
        const int id = static_cast<int>(i) + 1;
        if (LevelAt(rec.laboursSpeedLvl, i) < 1 || LevelAt(rec.laboursCapLvl, i) < 1) {
            // Earlier versions saved a hire's payment before its levels: such a worker is hired.
            LogWarning("farm worker {} paid for at level 0, brought to level 1=>", id);
            GrantHireLevels(id);
        }
        // A load run once more keeps the workers it made the first time.
        if (std::any_of(workers.begin(), workers.end(), [id](const Worker* w) { return w && w->Id == id; })) continue;
        MakeWorker(id, SpeedOf(id, LevelAt(rec.laboursSpeedLvl, i)), CapOf(id, LevelAt(rec.laboursCapLvl, i)), true);
    }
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
    CancelInvoke("AssignWorkToWorkers");
    for (Worker* w : workers) {
        if (w && w->Avail()) w->AssignWork();
    }
}

// --- Staff ---------------------------------------------------------------------------------------

Worker* FarmManager::MakeWorker(int id, float speed, int cap, bool placeOnWp) {
    Worker* worker = LabourAI::MakeStaff<Worker>(*gameObject, workerTemplate, spawnPoint, "Worker " + std::to_string(id));
    if (!worker) return nullptr;
    WaitPoint* wp = AvailWaitPoint();
    if (!wp) LogWarning("Phir wait point nhi mila mja=> {}", worker->gameObject->name);
    worker->StartLoading(wp, id, speed, cap, placeOnWp);
    worker->KeepRoomFor(CapOf(id, std::numeric_limits<int>::max()));  // the ladder's top rung
    workers.push_back(worker);
    return worker;
}

bool FarmManager::GrantHireLevels(int id) {
    InventoryData& rec = inventorySo.inventoryData;
    const auto i = static_cast<std::size_t>(id - 1);
    if (id < 1 || !rec.workersUnlock || i >= rec.workersUnlock->size()) {
        LogError("no such worker in the farm record=> {}", id);
        return false;
    }
    GrantLevelOne(rec.laboursSpeedLvl, i);
    GrantLevelOne(rec.laboursCapLvl, i);
    return true;
}

void FarmManager::UnlockWorker(int id) {
    if (!GrantHireLevels(id)) return;
    // A hire reaches the disk in its frame: the paid price alone would restore no worker.
    world->GetSaves().SaveAtFrameEnd();
    const InventoryData& rec = inventorySo.inventoryData;
    const auto i = static_cast<std::size_t>(id - 1);
    if (!MakeWorker(id, SpeedOf(id, LevelAt(rec.laboursSpeedLvl, i)), CapOf(id, LevelAt(rec.laboursCapLvl, i)), false))
        return;
    Invoke("AssignWorkToWorkers", 0.5f, [this] { AssignWorkToWorkers(); });
}

void FarmManager::LvlupCharSpeed(int id) {
    LvlupChar(inventorySo.inventoryData.laboursSpeedLvl, id, "Map1:Labour:Worker:Speed",
              [this, id](Worker& w, int level) { w.SetSpeed(SpeedOf(id, level), true); });
}

void FarmManager::LvlupCharCap(int id) {
    LvlupChar(inventorySo.inventoryData.laboursCapLvl, id, "Map1:Labour:Worker:Capacity",
              [this, id](Worker& w, int level) { w.SetCap(CapOf(id, level), true); });
}

void FarmManager::LvlupChar(Array<std::int32_t>& levels, int id, std::string_view eventName, SmallFn<void(Worker&, int)> apply) {
    const auto i = static_cast<std::size_t>(id - 1);
    if (id < 1 || !levels || i >= levels->size()) {
        LogError("no such worker in the farm record=> {}", id);
        return;
    }
    const int level = ++(*levels)[i];
    world->GetSaves().SaveAtFrameEnd();
    auto it = std::find_if(workers.begin(), workers.end(), [id](const Worker* w) { return w && w->Id == id; });
    if (it != workers.end()) apply(**it, level);
    ReportDesignEvent(std::string(eventName) + std::to_string(level));
}

namespace {
// A worker without a ladder walks and carries as a new staff member does.
constexpr float kNoLadderSpeed = 5.0f;
constexpr int kNoLadderCap = 3;
}  // namespace

float FarmManager::SpeedOf(int id, int level) const {
    const auto i = static_cast<std::size_t>(id - 1);
    if (id < 1 || i >= workersLvlupSos.size()) return kNoLadderSpeed;
    return WorkerUpgradeSo::TargetAt(workersLvlupSos[i].speedUpgrades, level, kNoLadderSpeed);
}

int FarmManager::CapOf(int id, int level) const {
    const auto i = static_cast<std::size_t>(id - 1);
    if (id < 1 || i >= workersLvlupSos.size()) return kNoLadderCap;
    return static_cast<int>(WorkerUpgradeSo::TargetAt(workersLvlupSos[i].capacityUpgrades, level, kNoLadderCap));
}

int FarmManager::WorkerUnlockPrice(int workerId) const {
    const InventoryData& rec = inventorySo.inventoryData;
    const auto i = static_cast<std::size_t>(workerId - 1);
    if (workerId >= 1 && rec.workersUnlock && i < rec.workersUnlock->size() && (*rec.workersUnlock)[i]) {
        const UnlockPriceData& e = *(*rec.workersUnlock)[i];
        return e.unlockPrice - e.paidAmount;
    }
    LogError("no such worker in the farm record=> {}", workerId);
    return kNoPrice;
}

void FarmManager::DoStartWorkerUnlocker() {
    for (UnlockNPC* z : workersUnlocks) {
        if (z) z->LoadStart();
    }
}

Worker* FarmManager::GetWorkerByIndex(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < workers.size() ? workers[static_cast<std::size_t>(index)] : nullptr;
}

WaitPoint* FarmManager::AvailWaitPoint() { return FirstFree(waitPoints); }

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
    int i = itemSo.IndexOf(itemName);
    return i < 0 || static_cast<std::size_t>(i) >= itemSo.itemsSprites.size() ? std::string_view{}
                                                                              : itemSo.itemsSprites[static_cast<std::size_t>(i)];
}

int FarmManager::GetPriceByName(ItemName itemName) const { return itemSo.GetPriceByName(itemName); }

}  // namespace orc
