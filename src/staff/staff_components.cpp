// Content names of the staff components.
#include <string>

#include "content/component_registry.hpp"
#include "platform/engine.hpp"
#include "staff/unlock_npc.hpp"

namespace orc {
namespace {

// Matches the exact, case-sensitive word. The function ends on Fail without a return value, so it
// depends on Fail not returning.
NpcType ReadNpcType(const Fields& f) {
    const std::string kind = f.String("npcType");
    if (kind == "Waiter") return NpcType::Waiter;
    if (kind == "Worker") return NpcType::Worker;
    if (kind == "Supervisor") return NpcType::Supervisor;
    f.Fail("npcType", "the kind of staff the zone hires (Waiter, Worker or Supervisor), found '" + kind + "'");
}

void ReadUnlockNPC(UnlockNPC& z, const Fields& f) {
    z.npcType = ReadNpcType(f);
    z.showUnlockAfterTutIndex = f.Int("showUnlockAfterTutIndex", z.showUnlockAfterTutIndex);
    z.unlockTrig = f.Object("unlockTrig");
    // The trigger is checked while content is read, so a wrong tag shows up at load and not as a
    // zone that never reacts in play.
    if (z.unlockTrig->tag != "UnlockNPC") f.Fail("unlockTrig", "a zone tagged \"UnlockNPC\", found '" + z.unlockTrig->tag + "'");
    // The nearest UnlockNPC found from the trigger must be this very zone; a trigger placed under
    // another zone would hire for that one.
    if (z.unlockTrig->GetComponentInParent<UnlockNPC>() != &z)
        f.Fail("unlockTrig", "the hiring zone's own zone, placed inside its object (the player finds the zone's owner among its parents)");
    z.unlockTxt = f.OptionalComponent<Text>("unlockTxt");
    z.unlockBar = f.OptionalComponent<Image>("unlockBar");
    z.playerTargetPoints = f.Objects("playerTargetPoints");
    // Optional: without the field the zone waits for no other. Naming the zone itself is refused,
    // as it would wait for its own unlocking.
    if (f.Has("dependentToUnlock")) {
        for (UnlockNPC* d : f.Components<UnlockNPC>("dependentToUnlock")) {
            if (d == &z) f.Fail("dependentToUnlock", "other hiring zones (a zone cannot wait for itself)");
            z.dependentToUnlock.push_back(d);
        }
    }
}

}  // namespace

void RegisterStaffComponents(ComponentRegistry& r) { r.Add<UnlockNPC>("UnlockNPC", CreationRank::Default, ReadUnlockNPC); }

}  // namespace orc
