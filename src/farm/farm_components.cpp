// Content names of the farm's components.
#include <set>
#include <string>
#include <utility>

#include "content/component_registry.hpp"
#include "content/content.hpp"
#include "content/walker_fields.hpp"
#include "farm/farm_manager.hpp"
#include "farm/item_source.hpp"
#include "farm/worker.hpp"
#include "farm/worker_anim.hpp"
#include "platform/engine.hpp"
#include "core/tutorial_steps.hpp"
#include "staff/staff_roster.hpp"

namespace orc {
namespace {

void ReadItemSource(ItemSource& s, const Fields& f) {
    std::string kind = f.String("itemName");
    auto name = ItemNameFromString(kind);
    if (!name || *name == ItemName::None) f.Fail("itemName", "the kind the source grows (Apple or Grape)");
    s.SetItemName(*name);
    s.id = f.Int("id");
    if (s.id < 1) f.Fail("id", "the source's number within its family, from 1");
    s.showUnlockAfterTutIndex = f.Int("showUnlockAfterTutIndex", s.showUnlockAfterTutIndex);
    s.itemToAnim = f.Object("itemToAnim");
    s.playerTargetPoints = f.Objects("playerTargetPoints");
    s.unlockTrig = f.Object("unlockTrig");
    s.unlockTxt = f.Component<Text>("unlockTxt");
    s.unlockBar = f.Component<Image>("unlockBar");
    s.anim = f.Has("anim") ? f.Component<Animator>("anim") : s.gameObject->GetComponent<Animator>();
    s.pickedItems = f.Objects("pickedItems");
    if (s.pickedItems.empty()) f.Fail("pickedItems", "at least one item spot");
    s.itemResetGap = f.Seconds("itemResetGap", s.itemResetGap);
    s.pickPoint = f.Object("pickPoint");
    if (f.Has("dependentToUnlock")) {
        for (ItemSourceBase* d : f.Components<ItemSourceBase>("dependentToUnlock")) {
            if (d == &s) f.Fail("dependentToUnlock", "other stations (a source cannot wait for itself)");
            s.dependentToUnlock.push_back(d);
        }
        s.MakeRoomForDependencies();
    }
}

// The farm logic expects the record's entries and the scene's sources to match one to one.
void CheckRecordMatchesSources(const FarmManager& m, const Fields& f) {
    std::set<std::pair<ItemName, int>> sources, entries;
    for (const ItemSource* s : m.itemSources) {
        if (!sources.insert({s->itemName(), s->id}).second)
            f.Fail("itemSources", "sources with distinct kind and id, found a second " + std::string(ToString(s->itemName())) +
                                      " " + std::to_string(s->id));
    }
    const InventoryData& rec = m.inventorySo.inventoryData;
    if (rec.inventPorts) {
        for (const auto& port : *rec.inventPorts) {
            if (!port || !port->unlockPrices) f.Fail("inventorySo", "a default record whose ports all list their sources");
            for (const auto& e : *port->unlockPrices) {
                if (!e) f.Fail("inventorySo", "a default record without empty source entries");
                std::pair<ItemName, int> key{port->name, e->id};
                std::string what = std::string(ToString(port->name)) + " " + std::to_string(e->id);
                if (!sources.count(key)) f.Fail("inventorySo", "a default record whose entries all name a source of itemSources, " + what + " names none");
                if (!entries.insert(key).second) f.Fail("inventorySo", "one default entry per source, found a second " + what);
                if (e->unlockPrice < 0 || e->paidAmount < 0) f.Fail("inventorySo", "prices and paid amounts of 0 or more for " + what);
            }
        }
    }
    for (const auto& key : sources) {
        if (!entries.count(key))
            f.Fail("itemSources", "sources that the default record names, " + std::string(ToString(key.first)) + " " +
                                      std::to_string(key.second) + " has no entry");
    }
}

// The farm workers: hired at the farm's zones, their work offered half a second after a hire
// (and by the makers and sources, not at a load); the first one's hire is a tutorial step.
constexpr StaffKind kWorkers{NpcType::Worker, "farm worker", "AssignWorkToWorkers", 0.5f, -1,
                             /*levelEvents*/ true, /*shownOnHire*/ true, /*rowsOnPanel*/ true, TutSteps::FarmWorker1Hired,
                             /*inProgress*/ true, /*reachedOnceHired*/ false, /*noLadderSpeed*/ 5, /*noLadderCap*/ 3};

void ReadFarmManager(FarmManager& m, const Fields& f) {
    Content* content = f.Scope().content;
    if (!content) f.Fail("inventorySo", "a farm built from a content folder");
    m.inventorySo = content->Asset<InventorySo>(f.String("inventorySo"), f);
    m.itemSources = f.Components<ItemSource>("itemSources");
    m.itemSo = content->Asset<ItemSo>(f.String("itemSo"), f);
    CheckRecordMatchesSources(m, f);
    // The workers: one hiring zone per worker entry of the record, in id order, their ladders, a
    // template that makes a Worker, a spawn point and the rest spots.
    InventoryData& rec = m.inventorySo.inventoryData;
    ReadStaffRoster(m.staff.Add(m, kWorkers, StaffRecord::Many(rec.workersUnlock, rec.laboursSpeedLvl, rec.laboursCapLvl)), f,
                    {"workersUnlocks", "workerTemplate", "spawnPoint", "waitPoints", "workersLvlupSos", "inventorySo"});
}

// A worker has no fields beyond the carrier parts, so all its reading is passed on.
void ReadWorker(Worker& w, const Fields& f) {
    ReadCarrierParts(w, f, "worker");
}

// The animator may be missing, so code that uses anim has to allow for null.
void ReadWorkerAnim(WorkerAnim& a, const Fields& f) { a.anim = f.OptionalComponent<Animator>("anim"); }

}  // namespace

// Each line ties a content name to its type and reader. FarmManager is registered with its own
// creation rank, while the other three share the default one.
void RegisterFarmComponents(ComponentRegistry& r) {
    r.Add<ItemSource>("ItemSource", CreationRank::Default, ReadItemSource);
    r.Add<FarmManager>("FarmManager", CreationRank::FarmManager, ReadFarmManager);
    r.Add<Worker>("Worker", CreationRank::Default, ReadWorker);
    r.Add<WorkerAnim>("WorkerAnim", CreationRank::Default, ReadWorkerAnim);
}

}  // namespace orc
