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
#include "staff/unlock_npc.hpp"

namespace orc {
namespace {

void ReadItemSource(ItemSource& s, const Fields& f) {
    std::string kind = f.String("itemName");
    auto name = ItemNameFromString(kind);
    // Two separate cases: a word that names no kind gives an empty result, while None is a valid
    // kind that no source can grow.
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
    // An animator named in the content wins; otherwise the one on the source's own object is used.
    s.anim = f.Has("anim") ? f.Component<Animator>("anim") : s.gameObject->GetComponent<Animator>();
    s.pickedItems = f.Objects("pickedItems");
    if (s.pickedItems.empty()) f.Fail("pickedItems", "at least one item spot");
    s.itemResetGap = f.Seconds("itemResetGap", s.itemResetGap);
    s.pickPoint = f.Object("pickPoint");
    if (f.Has("dependentToUnlock")) {
        // Read through the base type, so the list is not limited to ItemSource objects.
        for (ItemSourceBase* d : f.Components<ItemSourceBase>("dependentToUnlock")) {
            if (d == &s) f.Fail("dependentToUnlock", "other stations (a source cannot wait for itself)");
            s.dependentToUnlock.push_back(d);
        }
    }
}

// The farm logic expects the record's entries and the scene's sources to match one to one.
void CheckRecordMatchesSources(const FarmManager& m, const Fields& f) {
    // Both sets hold (kind, id) pairs. Together the checks give a one-to-one match: no pair occurs
    // twice on either side, each entry must name a source, and each source must have an entry. If
    // the scene has Apple 1 and Apple 2 but the record only Apple 1, the entry loop passes and the
    // last loop reports Apple 2.
    std::set<std::pair<ItemName, int>> sources, entries;
    for (const ItemSource* s : m.itemSources) {
        // insert reports false for a pair already present. The id alone may repeat: Apple 1 and
        // Grape 1 are different keys.
        if (!sources.insert({s->itemName(), s->id}).second)
            f.Fail("itemSources", "sources with distinct kind and id, found a second " + std::string(ToString(s->itemName())) +
                                      " " + std::to_string(s->id));
    }
    const InventoryData& rec = m.inventorySo.inventoryData;
    // Without ports the set of entries stays empty, so a farm with any source fails in the last
    // loop.
    if (rec.inventPorts) {
        for (const auto& port : *rec.inventPorts) {
            // The lines after each check follow the pointers it has just tested, so they rely on
            // Fail not returning.
            if (!port || !port->unlockPrices) f.Fail("inventorySo", "a default record whose ports all list their sources");
            for (const auto& e : *port->unlockPrices) {
                if (!e) f.Fail("inventorySo", "a default record without empty source entries");
                std::pair<ItemName, int> key{port->name, e->id};
                std::string what = std::string(ToString(port->name)) + " " + std::to_string(e->id);
                if (!sources.count(key)) f.Fail("inventorySo", "a default record whose entries all name a source of itemSources, " + what + " names none");
                if (!entries.insert(key).second) f.Fail("inventorySo", "one default entry per source, found a second " + what);
                // Zero is allowed for both, so an entry may be free or have nothing paid yet.
                if (e->unlockPrice < 0 || e->paidAmount < 0) f.Fail("inventorySo", "prices and paid amounts of 0 or more for " + what);
            }
        }
    }
    // The other direction: the loop above finds entries without a source, this one finds sources
    // without an entry.
    for (const auto& key : sources) {
        if (!entries.count(key))
            f.Fail("itemSources", "sources that the default record names, " + std::string(ToString(key.first)) + " " +
                                      std::to_string(key.second) + " has no entry");
    }
    // A list that is absent counts as empty, so a farm without workers passes with all the sizes
    // at 0. Three worker entries need three ladders, three speed levels and three capacity levels.
    std::size_t workers = rec.workersUnlock ? rec.workersUnlock->size() : 0;
    std::size_t speeds = rec.laboursSpeedLvl ? rec.laboursSpeedLvl->size() : 0;
    std::size_t caps = rec.laboursCapLvl ? rec.laboursCapLvl->size() : 0;
    if (speeds != workers || caps != workers || m.workersLvlupSos.size() != workers)
        f.Fail("workersLvlupSos", "one ladder per worker entry of the default record (" + std::to_string(workers) +
                                      "), with as many speed and capacity levels");
}

// The workers' part of the farm: one hiring zone per worker entry of the record, in id order, a
// template that makes a Worker, a spawn point and the rest spots.
void ReadStaff(FarmManager& m, const Fields& f) {
    // Without the field the list is empty, which the count check below accepts only for a record
    // with no worker entries.
    m.workersUnlocks = f.Has("workersUnlocks") ? f.Components<UnlockNPC>("workersUnlocks") : std::vector<UnlockNPC*>{};
    const InventoryData& rec = m.inventorySo.inventoryData;
    const std::size_t entries = rec.workersUnlock ? rec.workersUnlock->size() : 0;
    if (m.workersUnlocks.size() != entries)
        f.Fail("workersUnlocks", "one hiring zone per worker entry of the default record (" + std::to_string(entries) + "), found " +
                                     std::to_string(m.workersUnlocks.size()));
    for (std::size_t i = 0; i < entries; ++i) {
        const auto& e = (*rec.workersUnlock)[i];
        // Ids start at 1 and indexes at 0, so entry 0 must hold id 1. Ids 1, 3 fail at index 1,
        // where 2 is expected. This keeps zone i and worker i + 1 in step.
        if (!e || e->id != static_cast<int>(i) + 1)
            f.Fail("inventorySo", "worker entries numbered 1, 2, ... in order; entry " + std::to_string(i) + " is not " + std::to_string(i + 1));
        if (m.workersUnlocks[i]->npcType != NpcType::Worker) f.Fail("workersUnlocks", "zones that hire farm workers (npcType Worker)");
    }
    // A farm without workers stops here, so its content need not name a template, a spawn point or
    // rest spots.
    if (entries == 0) return;
    m.workerTemplate = f.String("workerTemplate");
    // The template can be looked up only when the scope has a world; without one the name is kept
    // unchecked.
    if (World* w = f.Scope().world; w && !w->HasTemplate(m.workerTemplate))
        f.Fail("workerTemplate", "the name of a template (a scene file's \"templates\"), found '" + m.workerTemplate + "'");
    m.spawnPoint = f.Object("spawnPoint");
    // Emptied first because the loop below appends; reading the fields again would otherwise
    // double the spots.
    m.waitPoints.clear();
    for (GameObject* o : f.Objects("waitPoints")) m.waitPoints.push_back({o, false});
    // More spots than workers are fine; fewer are not.
    if (m.waitPoints.size() < entries)
        f.Fail("waitPoints", "at least one rest spot per worker (" + std::to_string(entries) + "), found " + std::to_string(m.waitPoints.size()));
}

void ReadFarmManager(FarmManager& m, const Fields& f) {
    Content* content = f.Scope().content;
    // Tested before the first use, as the record, the items and the ladders below are all loaded
    // through it.
    if (!content) f.Fail("inventorySo", "a farm built from a content folder");
    m.inventorySo = content->Asset<InventorySo>(f.String("inventorySo"), f);
    m.itemSources = f.Components<ItemSource>("itemSources");
    m.itemSo = content->Asset<ItemSo>(f.String("itemSo"), f);
    // Stays empty when the field is absent, which passes the later check only if the record has no
    // workers.
    m.workersLvlupSos.clear();
    if (f.Has("workersLvlupSos")) {
        for (const std::string& name : f.Strings("workersLvlupSos")) m.workersLvlupSos.push_back(content->Asset<WorkerUpgradeSo>(name, f));
    }
    // Runs once the record, the sources and the ladders are in place, because it compares all
    // three. ReadStaff also depends on the record, whose worker entries tell it how many zones to
    // expect.
    CheckRecordMatchesSources(m, f);
    ReadStaff(m, f);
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
