// Content names of the kitchen's components.
#include <set>
#include <string>

#include "content/component_registry.hpp"
#include "content/content.hpp"
#include "content/walker_fields.hpp"
#include "kitchen/chef_anim.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "kitchen/waiter.hpp"
#include "platform/engine.hpp"
#include "staff/staff_roster.hpp"

namespace orc {
namespace {

// Reads an item kind by name and turns down both unknown text and the name of ItemName::None,
// because a maker has to make something. The last line dereferences the optional with no further
// test, so this reader relies on f.Fail not returning.
ItemName ReadKind(const Fields& f, std::string_view key) {
    std::string text = f.String(key);
    auto kind = ItemNameFromString(text);
    if (!kind || *kind == ItemName::None) f.Fail(key, "an item kind (Apple, AppleGlass, Grape, GrapeGlass, MixedGlass or MixedBowl)");
    return *kind;
}

// Columns and rows of one grid layer; a part column or row counts as a whole one.
Vec2 ReadGridSize(const Fields& f, std::string_view key) {
    std::vector<float> v = f.Floats(key);
    // A grid shows held items; one larger than any capacity is a slip that would build its places.
    const float most = ContentRange::kMostCapacity;
    // The size is tested first so that v[0] and v[1] exist. Writing !(v > 0) instead of v <= 0
    // also rejects a NaN, which compares false with everything and would otherwise pass as a grid
    // size.
    if (v.size() != 2 || !(v[0] > 0) || !(v[1] > 0) || v[0] > most || v[1] > most)
        f.Fail(key, "[columns, rows], both above 0 and at most 100");
    return {v[0], v[1]};
}

void ReadItemMaker(ItemMaker& m, const Fields& f) {
    m.machineName = f.String("machineName", "");
    m.machineSprite = f.String("machineSprite", "");
    m.showUnlockAfterTutIndex = f.Int("showUnlockAfterTutIndex", m.showUnlockAfterTutIndex);
    m.itemToAnim = f.Object("itemToAnim");
    m.playerTargetPoints = f.Objects("playerTargetPoints");
    m.unlockTrig = f.Object("unlockTrig");
    m.unlockTxt = f.Component<Text>("unlockTxt");
    m.unlockBar = f.Component<Image>("unlockBar");
    m.upgradeTrig = f.OptionalObject("upgradeTrig");
    m.speedVfx = f.OptionalObject("speedVfx");
    m.capVfx = f.OptionalObject("capVfx");
    // Found now rather than at the first frame: the kitchen starts its makers before that. The
    // clip is looked up once the chef's animator has its controller (ResolveMakingClip).
    m.anim = f.Has("anim") ? f.Component<Animator>("anim") : m.gameObject->GetComponentInChildren<Animator>(true);
    m.makingClipName = f.String("makingClip", "");
    m.madeItem = ReadKind(f, "madeItem");
    m.makingTime = f.Seconds("makingTime", m.makingTime, false);
    m.sendingPoint = f.Object("sendingPoint");
    m.bakedItemParent = f.Object("bakedItemParent");
    m.bakedGridSize = ReadGridSize(f, "bakedGridSize");
    m.receivePoint = f.Object("receivePoint");
    m.pickedParents = f.Objects("pickedParents");
    m.pickedGridSize = ReadGridSize(f, "pickedGridSize");
    if (f.Has("dependentToUnlock")) {
        for (ItemSourceBase* d : f.Components<ItemSourceBase>("dependentToUnlock")) {
            if (d == &m) f.Fail("dependentToUnlock", "other stations (a maker cannot wait for itself)");
            m.dependentToUnlock.push_back(d);
        }
        m.MakeRoomForDependencies();
    }
}

void ReadChefAnim(ChefAnim& c, const Fields& f) {
    c.anim = f.OptionalComponent<Animator>("anim");
    c.chefHandItem = f.OptionalObject("chefHandItem");
    c.itemMaker = f.OptionalComponent<ItemMaker>("itemMaker");
    // A maker named in the field is enough; otherwise one must sit above the chef in the scene.
    // The parent lookup is only a check here, and its result is not stored in c.itemMaker.
    if (!c.itemMaker && !c.gameObject->GetComponentInParent<ItemMaker>())
        f.Fail("itemMaker", "a maker, or a chef placed inside its maker");
}

// The kitchen logic expects the default record, the makers, their weights and their ladders to
// match one to one.
void CheckRecordMatchesMakers(const KitchenManager& k, const Fields& f) {
    if (k.itemMakers.empty()) f.Fail("itemMakers", "at least one maker");
    if (k.itemMakers.size() > static_cast<std::size_t>(KitchenManager::kMaxMakers))
        f.Fail("itemMakers", "at most " + std::to_string(KitchenManager::kMaxMakers) + " makers");
    std::set<ItemName> made;
    for (const ItemMaker* m : k.itemMakers) {
        if (!made.insert(m->madeItem).second)
            f.Fail("itemMakers", "makers of distinct items, found a second " + std::string(ToString(m->madeItem)));
    }
    if (k.orderProb.size() != k.itemMakers.size()) f.Fail("orderProb", "one weight per maker (" + std::to_string(k.itemMakers.size()) + ")");
    for (int w : k.orderProb) {
        // The weights are summed into the ranges a roll picks from: each stays far from overflowing.
        if (w < 0 || w > 10000) f.Fail("orderProb", "weights from 0 to 10000");
    }
    if (k.makersLvlupSo.size() != k.itemMakers.size())
        f.Fail("makersLvlupSo", "one ladder asset per maker (" + std::to_string(k.itemMakers.size()) + ")");
    const KitchenData& rec = k.kitchenSo.kitchenData;
    const std::size_t entries = rec.makersData ? rec.makersData->size() : 0;
    if (entries != k.itemMakers.size())
        f.Fail("kitchenSo", "a default record with one makersData entry per maker (" + std::to_string(k.itemMakers.size()) + ")");
    std::set<ItemName> named;
    for (std::size_t i = 0; i < entries; ++i) {
        const auto& e = (*rec.makersData)[i];
        const std::string at = "makersData entry " + std::to_string(i);
        if (!e || !e->unlockData || !e->madeWithItems) f.Fail("kitchenSo", "a default record whose " + at + " has unlockData and madeWithItems");
        const ItemMaker* maker = nullptr;
        for (const ItemMaker* m : k.itemMakers) {
            if (m->madeItem == e->madeItem) maker = m;
        }
        if (!maker) f.Fail("kitchenSo", "a default record whose entries all name a maker, " + at + " names " + std::string(ToString(e->madeItem)));
        if (!named.insert(e->madeItem).second) f.Fail("kitchenSo", "one default entry per maker, found a second " + std::string(ToString(e->madeItem)));
        if (e->madeWithItems->size() != maker->pickedParents.size())
            f.Fail("kitchenSo", "as many ingredients in " + at + " as its maker has pickedParents (" +
                                    std::to_string(maker->pickedParents.size()) + ")");
        if (e->unlockData->unlockPrice < 0 || e->unlockData->paidAmount < 0)
            f.Fail("kitchenSo", "prices and paid amounts of 0 or more in " + at);
    }
}

// The kitchen waiters: their work offered half a second after a hire and two seconds after a
// load that restored some; their levels count in the kitchen's completion once hired.
constexpr StaffKind kWaiters{NpcType::Waiter, "waiter", "AssignWorkToWaiters", 0.5f, 2.0f,
                             /*levelEvents*/ true, /*shownOnHire*/ true, /*rowsOnPanel*/ true, /*firstHireStep*/ -1,
                             /*inProgress*/ true, /*reachedOnceHired*/ true, /*noLadderSpeed*/ 5, /*noLadderCap*/ 3};

void ReadWaiter(Waiter& w, const Fields& f) {
    ReadCarrierParts(w, f, "waiter");
    // This is the template's own capacity. When KitchenManager creates a waiter it passes the
    // capacity for the waiter's level to StartLoading.
    w.pickCapacity = f.IntIn("pickCapacity", w.pickCapacity, 1, ContentRange::kMostCapacity, "items carried at most");
}

void ReadKitchenManager(KitchenManager& k, const Fields& f) {
    Content* content = f.Scope().content;
    if (!content) f.Fail("kitchenSo", "a kitchen built from a content folder");
    k.kitchenSo = content->Asset<KitchenSo>(f.String("kitchenSo"), f);
    k.itemMakers = f.Components<ItemMaker>("itemMakers");
    k.orderProb = f.Ints("orderProb");
    k.makersLvlupSo.clear();
    for (const std::string& name : f.Strings("makersLvlupSo")) k.makersLvlupSo.push_back(content->Asset<MakerLvlupSo>(name, f));
    k.binPoints = f.Objects("binPoints");
    CheckRecordMatchesMakers(k, f);
    // The waiters: one hiring zone per waiter entry of the record, in id order, their ladders, a
    // template that makes a Waiter, the spawn point and the rest spots.
    KitchenData& rec = k.kitchenSo.kitchenData;
    ReadStaffRoster(k.staff.Add(k, kWaiters, StaffRecord::Many(rec.workersUnlock, rec.waitersSpeedLvl, rec.waitersCapLvl)), f,
                    {"waitersUnlocks", "waiterTemplate", "spawnPoint", "waitPoints", "workersLvlupSos", "kitchenSo"});
    // Every animator of the scene has its controller by now.
    for (ItemMaker* m : k.itemMakers) {
        std::string error;
        if (!m->ResolveMakingClip(error)) f.Fail("itemMakers", "makers whose makingClip is a clip of their chef: " + error);
    }
}

}  // namespace

// ReadKitchenManager looks into the makers' items, grids and chefs, so these must be filled in
// before it runs. The manager is registered under a creation rank of its own, while the other
// three share the default one.
void RegisterKitchenComponents(ComponentRegistry& r) {
    r.Add<ItemMaker>("ItemMaker", CreationRank::Default, ReadItemMaker);
    r.Add<ChefAnim>("ChefAnim", CreationRank::Default, ReadChefAnim);
    r.Add<KitchenManager>("KitchenManager", CreationRank::KitchenManager, ReadKitchenManager);
    r.Add<Waiter>("Waiter", CreationRank::Default, ReadWaiter);
}

}  // namespace orc
