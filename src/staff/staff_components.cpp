// Content names of the staff components.
#include <optional>
#include <string>

#include "content/component_registry.hpp"
#include "content/content.hpp"
#include "platform/engine.hpp"
#include "staff/staff_roster.hpp"
#include "staff/unlock_npc.hpp"

namespace orc {
namespace {

NpcType ReadNpcType(const Fields& f) {
    const std::string kind = f.String("npcType");
    if (std::optional<NpcType> t = NpcTypeFromString(kind)) return *t;
    std::string kinds;
    for (std::string_view k : kNpcTypeTexts) kinds += (kinds.empty() ? "" : ", ") + std::string(k);
    f.Fail("npcType", "the kind of staff the zone hires (one of " + kinds + "), found '" + kind + "'");
}

void ReadUnlockNPC(UnlockNPC& z, const Fields& f) {
    z.npcType = ReadNpcType(f);
    z.showUnlockAfterTutIndex = f.Int("showUnlockAfterTutIndex", z.showUnlockAfterTutIndex);
    z.unlockTrig = f.Object("unlockTrig");
    if (z.unlockTrig->tag != "UnlockNPC") f.Fail("unlockTrig", "a zone tagged \"UnlockNPC\", found '" + z.unlockTrig->tag + "'");
    if (z.unlockTrig->GetComponentInParent<UnlockNPC>() != &z)
        f.Fail("unlockTrig", "the hiring zone's own zone, placed inside its object (the player finds the zone's owner among its parents)");
    z.unlockTxt = f.OptionalComponent<Text>("unlockTxt");
    z.unlockBar = f.OptionalComponent<Image>("unlockBar");
    z.playerTargetPoints = f.Objects("playerTargetPoints");
    if (f.Has("dependentToUnlock")) {
        for (UnlockNPC* d : f.Components<UnlockNPC>("dependentToUnlock")) {
            if (d == &z) f.Fail("dependentToUnlock", "other hiring zones (a zone cannot wait for itself)");
            z.dependentToUnlock.push_back(d);
        }
        z.MakeRoomForDependencies();
    }
}

}  // namespace

void ReadStaffRoster(StaffRoster& r, const Fields& f, const StaffKeys& keys) {
    const std::string what(r.kind.what);
    const bool single = r.Single();
    r.unlocks.clear();
    if (f.Has(keys.unlocks)) {
        if (single) r.unlocks.push_back(f.Component<UnlockNPC>(keys.unlocks));
        else r.unlocks = f.Components<UnlockNPC>(keys.unlocks);
    }
    const std::size_t entries = r.Entries();
    if (r.unlocks.size() != entries)
        f.Fail(keys.unlocks, "one hiring zone per " + what + " entry of the default record (" + std::to_string(entries) + "), found " +
                                 std::to_string(r.unlocks.size()));
    if (!r.LevelsMatchEntries())
        f.Fail(keys.record, "a default record with a speed and a capacity level per " + what + " entry (" + std::to_string(entries) + ")");
    for (std::size_t i = 0; i < entries; ++i) {
        const UnlockPriceData* e = r.Entry(static_cast<int>(i) + 1);
        if (!e || e->id != static_cast<int>(i) + 1)
            f.Fail(keys.record, what + " entries numbered 1, 2, ... in order; entry " + std::to_string(i) + " is not " + std::to_string(i + 1));
        if (e->unlockPrice < 0 || e->paidAmount < 0) f.Fail(keys.record, "prices and paid amounts of 0 or more for " + what + " " + std::to_string(i + 1));
        if (r.unlocks[i]->npcType != r.kind.type)
            f.Fail(keys.unlocks, "zones that hire the " + what + " (npcType " + std::string(ToString(r.kind.type)) + ")");
    }
    r.ladders.clear();
    if (f.Has(keys.ladders)) {
        Content* content = f.Scope().content;
        if (!content) f.Fail(keys.ladders, "ladders from a content folder");
        if (single) r.ladders.push_back(content->Asset<WorkerUpgradeSo>(f.String(keys.ladders), f));
        else
            for (const std::string& name : f.Strings(keys.ladders)) r.ladders.push_back(content->Asset<WorkerUpgradeSo>(name, f));
    }
    // A member without a ladder walks and carries at the kind's defaults.
    if (!r.ladders.empty() && r.ladders.size() != entries)
        f.Fail(keys.ladders, "one ladder per " + what + " entry of the default record (" + std::to_string(entries) + "), or none");
    if (entries == 0) return;
    r.memberTemplate = f.String(keys.memberTemplate);
    if (World* w = f.Scope().world) {
        if (!w->HasTemplate(r.memberTemplate))
            f.Fail(keys.memberTemplate, "the name of a template (a scene file's \"templates\"), found '" + r.memberTemplate + "'");
        // Every member the kind can have, made now: a hire in play takes one without building it.
        w->PreparePool(r.memberTemplate, static_cast<int>(entries));
        r.members.reserve(entries);
    }
    r.spawnPoint = f.Object(keys.spawnPoint);
    r.waitPoints.clear();
    if (keys.waitPoints.empty()) return;
    for (GameObject* o : f.Objects(keys.waitPoints)) r.waitPoints.push_back({o, false});
    if (r.waitPoints.size() < entries)
        f.Fail(keys.waitPoints, "at least one rest spot per " + what + " (" + std::to_string(entries) + "), found " + std::to_string(r.waitPoints.size()));
}

void RegisterStaffComponents(ComponentRegistry& r) { r.Add<UnlockNPC>("UnlockNPC", CreationRank::Default, ReadUnlockNPC); }

}  // namespace orc
