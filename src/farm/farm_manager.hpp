#pragma once
// The farm's area manager: loads the farm record when it is created and writes it with every save
// of the game (SaveSet: the pause's among them), starts every item source with its entry of the
// record, answers the staff's question where an item of a kind can be taken now, reports the farm's
// share of the map's completion, and holds the item catalogue from which every item object of the
// game is made. It also owns the farm workers, through their roster (staff): the hiring zones,
// rest spots and template, the hire, the restore of hired workers at load and their level-ups;
// the staff operations here forward to it.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/item_counts.hpp"
#include "core/item_name.hpp"
#include "core/item_so.hpp"
#include "core/item_source_base.hpp"
#include "core/save_records.hpp"
#include "core/worker_upgrade_so.hpp"
#include "farm/inventory_so.hpp"
#include "platform/behaviour.hpp"
#include "platform/save_set.hpp"
#include "platform/small_fn.hpp"
#include "staff/staff_roster.hpp"

namespace orc {

class Item;
class ItemSource;
class Worker;

class FarmManager : public Behaviour, public SavedFile {
public:
    InventorySo inventorySo;                       // this run's copy of the farm asset
    std::vector<ItemSource*> itemSources;          // every source of the farm, in a fixed order
    ItemSo itemSo;                                 // the item catalogue
    // The farm's staff: the workers' roster (their zones, ladders, rest spots, template and
    // members), read with the farm's content.
    AreaStaff staff;

    // The workers' roster; null for a farm built without one.
    StaffRoster* Workers() { return staff.Of(NpcType::Worker); }
    const StaffRoster* Workers() const { return staff.Of(NpcType::Worker); }

    // The current farm record; sources hold pointers into it, so it is replaced only by LoadData.
    InventoryData& GetInventoryData() { return inventorySo.inventoryData; }

    // Reads the farm file. A missing file (first start) clears the defaults' payments and levels,
    // writes them, and reads again 1 s later; a loaded record replaces the defaults whole and
    // starts every source with its entry.
    void LoadData();
    // Writes the area's record to its file; false (logged) when it could not be written.
    bool SaveData();
    // The area's file in the game's save (written before the settings).
    bool WriteSave() override { return SaveData(); }
    // The tutorial's refresh of every source, in itemSources order.
    void DoStartItemSources();
    // Remaining price of source `itemSourceId` (from 1) of port `portIndex` (from 0); 0, logged,
    // for a source the record does not hold.
    int ItemSourceUnlockPrice(int portIndex, int itemSourceId) const;
    bool IsAnySourceUnlocked() const;
    // The farm's completion, 0..1: the mean of the unlocked share of the sources and the reached
    // share of the workers' levels. A part with nothing in it is left out; a farm with neither
    // counts as complete.
    float CalculatePercent() const;

    // True when an unlocked source grows a kind that is a key of receiveItem (its stock is not
    // looked at), else the kitchen's answer.
    bool AvailSourceToSend(const ItemCounts& receiveItem) const;
    // Answers through `action`, exactly once and before returning: a random one of the unlocked
    // sources of kind `key` with stock, else the kitchen's answer.
    void GetItemSource(ItemName key, ItemSourceAction action);
    // Offers work to every available worker, in the order they were made; cancels a pending
    // delayed offer.
    void AssignWorkToWorkers() {
        if (StaffRoster* r = Workers()) r->AssignWork();
    }

    // Staff operations; worker ids from 1.
    static constexpr int kNoPrice = 0x7fffffff;  // nothing to buy there: never affordable
    // Hires worker `id`: levels 1 and 1, made at the spawn point, walking to a free rest spot;
    // work is offered 0.5 s later.
    void UnlockWorker(int id) { if (StaffRoster* r = Workers()) r->Hire(id); }
    // Raise worker `id`'s speed or capacity level by one and apply the new rung.
    void LvlupCharSpeed(int id) { if (StaffRoster* r = Workers()) r->LvlupSpeed(id); }
    void LvlupCharCap(int id) { if (StaffRoster* r = Workers()) r->LvlupCap(id); }
    // Remaining price of hiring entry `workerId`; kNoPrice, logged, for an entry the record lacks.
    int WorkerUnlockPrice(int workerId) const { return Workers() ? Workers()->UnlockPrice(workerId) : kNoPrice; }
    // The tutorial's refresh of every hiring zone, in order.
    void DoStartWorkerUnlocker() {
        if (StaffRoster* r = Workers()) r->RefreshZones();
    }
    // The worker at 0-based `index` of the hired ones; null outside.
    Worker* GetWorkerByIndex(int index) const;
    int GetWorkerCount() const { return Workers() ? Workers()->Count() : 0; }
    // The first rest spot of the workers not in use, or null.
    WaitPoint* AvailWaitPoint() { return Workers() ? Workers()->AvailWaitPoint() : nullptr; }

    // Catalogue lookups by kind. GetItemByName is null for None and for a kind without template.
    const ItemSo::ItemTemplate* GetItemByName(ItemName itemName) const;
    // An item of the kind under `parent`, placed as its template places it: an idle one from the
    // kind's pool, else a new copy of the template; null, logged, for a kind without one. Every
    // item handed out goes back with ReturnItem, so that steady play makes no objects.
    Item* InstantiateItem(ItemName itemName, GameObject* parent);
    // Takes an item back into its kind's pool at the end of the frame; until then it stays where
    // it is, as a destroyed object would. Null is ignored.
    static void ReturnItem(Item* item);
    // The kind's icon; empty for a kind without template.
    std::string_view GetItemSpByName(ItemName itemName) const;
    // What a customer pays for one item of the kind (the catalogue's answer); 0 for a kind
    // without template.
    int GetPriceByName(ItemName itemName) const;

    void Awake() override;
    void OnDestroy() override;

private:
    void ClearDefaultProgress();
    void StartItemSources();
    ItemSource* FindSource(ItemName kind, int id) const;

    bool defaultsWritten_ = false;  // this run began without a farm file
};

}  // namespace orc
