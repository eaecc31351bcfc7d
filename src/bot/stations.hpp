#pragma once
// Every station a player can pay into, in the order the bot weighs them: the dining room's tables,
// bar pieces and supervisor zone, the kitchen's makers and waiter zones, the farm's sources and
// worker zones. Null entries are handed over as they are.
#include "core/game_manager.hpp"
#include "dining/dining_bar.hpp"
#include "dining/dining_manager.hpp"
#include "dining/table.hpp"
#include "farm/farm_manager.hpp"
#include "farm/item_source.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "staff/staff_roster.hpp"
#include "staff/unlock_npc.hpp"

namespace orc {

// The hiring zones of an area's staff, kind by kind.
template <class Visit>
void ForEachHiringZone(AreaStaff& staff, Visit& visit) {
    for (StaffRoster& r : staff.All()) {
        for (UnlockNPC* z : r.unlocks) visit(z);
    }
}

template <class Visit>
void ForEachStation(Visit&& visit) {
    if (DiningManager* dm = GameManager::DiningManager()) {
        for (Table* t : dm->diningTables) visit(t);
        if (auto* bar = dynamic_cast<DiningBar*>(dm->diningBar)) {
            for (BarPiece* piece : bar->pieces) visit(piece);
        }
        ForEachHiringZone(dm->staff, visit);
    }
    if (KitchenManager* km = GameManager::KitchenManager()) {
        for (ItemMaker* m : km->itemMakers) visit(m);
        ForEachHiringZone(km->staff, visit);
    }
    if (FarmManager* fm = GameManager::FarmManager()) {
        for (ItemSource* s : fm->itemSources) visit(s);
        ForEachHiringZone(fm->staff, visit);
    }
}

}  // namespace orc
