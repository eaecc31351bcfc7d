#include "bot/purchase_ledger.hpp"

#include <algorithm>

#include "bot/stations.hpp"
#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "core/tutorial_step.hpp"
#include "core/tutorial_steps.hpp"
#include "core/worker_upgrade_so.hpp"
#include "dining/dining_bar.hpp"
#include "dining/dining_manager.hpp"
#include "farm/farm_manager.hpp"
#include "farm/item_source.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/save_set.hpp"
#include "platform/world.hpp"
#include "staff/staff_roster.hpp"
#include "staff/unlock_npc.hpp"
#include "ui/player_upgrade_panel.hpp"
#include "ui/upgrade_offer.hpp"

namespace orc {
namespace {

std::string NameOf(const UnlockableStation* s) { return s && s->gameObject ? s->gameObject->name : std::string("?"); }

// The same limit at which the bot turns from tutorial targets to free shopping.
bool TutorialOver() { return TutorialStep::Index() >= TutSteps::Finished; }

}  // namespace

// There is no default case, so a compiler can warn about a kind left out; the last return serves
// values outside the enum. The views point at string literals and stay valid.
std::string_view PurchaseLedger::KindName(Kind k) {
    switch (k) {
        case Kind::Source: return "source";
        case Kind::Maker: return "maker";
        case Kind::Table: return "table";
        case Kind::Bar: return "bar";
        case Kind::Hire: return "hire";
        case Kind::PlayerLevel: return "player level";
        case Kind::MakerLevel: return "maker level";
        case Kind::StaffLevel: return "staff level";
    }
    return "?";
}

// The order of the two calls sets the order of entries, and with it the order in which Observe()
// lists several purchases made in one frame.
PurchaseLedger::PurchaseLedger(World& world) : world_(world) {
    AddStations();
    AddRungs();
    // What the saved game holds already is bought, but not this run's purchase.
    for (Entry& e : entries_) {
        e.bought = IsBought(e);
        boughtCount_ += e.bought ? 1 : 0;
    }
    // Zero marks a tutorial that was over at the start. As the optional then holds a value,
    // Observe() leaves it alone.
    if (TutorialOver()) tutorialEndedAt_ = 0.0;
    lastPurchaseAt_ = world_.time.unscaledTime;
    // An entry is recorded once at most, so this room is enough and the timeline does not
    // reallocate later.
    timeline_.reserve(entries_.size());
}

void PurchaseLedger::AddStations() {
    auto add = [this](UnlockableStation* s, Kind kind, int index = 0) {
        if (s)
            entries_.push_back(
                {.kind = kind, .owner = Owner::Station, .index = index, .station = s, .what = NameOf(s)});
    };
    if (FarmManager* fm = GameManager::FarmManager()) {
        for (ItemSource* s : fm->itemSources) add(s, Kind::Source);
    }
    if (KitchenManager* km = GameManager::KitchenManager()) {
        for (ItemMaker* m : km->itemMakers) add(m, Kind::Maker);
    }
    if (DiningManager* dm = GameManager::DiningManager()) {
        for (Table* t : dm->diningTables) add(t, Kind::Table);
        if (auto* bar = dynamic_cast<DiningBar*>(dm->diningBar)) {
            for (std::size_t i = 0; i < bar->pieces.size(); ++i) add(bar->pieces[i], Kind::Bar, static_cast<int>(i));
        }
    }
    // Hires come after the stations they serve, as the game offers them.
    auto addHire = [&add](UnlockNPC* z) { add(z, Kind::Hire); };
    if (FarmManager* fm = GameManager::FarmManager()) ForEachHiringZone(fm->staff, addHire);
    if (KitchenManager* km = GameManager::KitchenManager()) ForEachHiringZone(km->staff, addHire);
    if (DiningManager* dm = GameManager::DiningManager()) ForEachHiringZone(dm->staff, addHire);
}

void PurchaseLedger::AddRungs() {
    if (const PlayerUpgradePanel* p = PlayerUpgradePanel::inst) {
        AddLadder(Owner::Player, 0, nullptr, "Player", &p->playerLvlupSo.speedUpgrades,
                  &p->playerLvlupSo.capacityUpgrades, Kind::PlayerLevel);
    }
    if (KitchenManager* km = GameManager::KitchenManager()) {
        for (std::size_t i = 0; i < km->itemMakers.size(); ++i) {
            // A maker's id is its place + 1; read so here, as its own Id is set only by its load.
            ItemMaker* m = km->itemMakers[i];
            const MakerLvlupSo* ladders = m ? km->Ladders(static_cast<int>(i) + 1) : nullptr;
            if (!ladders) continue;
            AddLadder(Owner::Maker, static_cast<int>(i), m, NameOf(m), &ladders->bakingUpgrades,
                      &ladders->capacityUpgrades, Kind::MakerLevel);
        }
    }
    for (auto [owner, roster] : {std::pair{Owner::Worker, StaffRoster::Find(NpcType::Worker)},
                                 std::pair{Owner::Waiter, StaffRoster::Find(NpcType::Waiter)}}) {
        for (std::size_t i = 0; roster && i < roster->unlocks.size() && i < roster->ladders.size(); ++i) {
            const WorkerUpgradeSo& so = roster->ladders[i];
            AddLadder(owner, static_cast<int>(i), roster->unlocks[i], std::string(ToString(roster->kind.type)) + " " + std::to_string(i + 1),
                      &so.speedUpgrades, &so.capacityUpgrades, Kind::StaffLevel);
        }
    }
    // The supervisor's ladders are not on offer: no panel row sells them and nothing in the game
    // raises its levels, so a game is bought out without them.
}

void PurchaseLedger::AddLadder(Owner owner, int index, UnlockableStation* ownerStation, const std::string& name,
                               const std::vector<WorkerUpgrade>* speed, const std::vector<WorkerUpgrade>* capacity,
                               Kind kind) {
    // Rung k describes level k + 1; level 1 comes with the purchase or the hire.
    for (auto [row, ladder, label] :
         {std::tuple{Row::Speed, speed, "speed"}, std::tuple{Row::Capacity, capacity, "capacity"}}) {
        // Starting at 1 leaves out the level that comes for free. A speed ladder of three rungs
        // for the first worker gives "Worker 1 speed level 2" and "Worker 1 speed level 3"; a null
        // or one-rung ladder gives nothing.
        for (std::size_t k = 1; ladder && k < ladder->size(); ++k) {
            const int level = static_cast<int>(k) + 1;
            entries_.push_back({.kind = kind,
                                .owner = owner,
                                .row = row,
                                .index = index,
                                .level = level,
                                .station = ownerStation,
                                .what = name + " " + label + " level " + std::to_string(level)});
        }
    }
}

// Returns the address inside the live record, so that LevelOf() can read it and RaiseEveryLevel()
// can write through it. The player gets null because those levels are kept in the settings.
std::int32_t* PurchaseLedger::LevelSlot(Owner owner, Row row, int index) const {
    const bool speed = row == Row::Speed;
    // The level array may be absent or shorter than the slot number; both give null, which
    // LevelOf() reads as 0.
    auto at = [index](Array<std::int32_t>& levels) -> std::int32_t* {
        return levels && index >= 0 && static_cast<std::size_t>(index) < levels->size()
                   ? &(*levels)[static_cast<std::size_t>(index)]
                   : nullptr;
    };
    switch (owner) {
        case Owner::Station:
        case Owner::Player: return nullptr;
        case Owner::Maker: {
            const KitchenManager* km = GameManager::KitchenManager();
            ItemMaker* m =
                km && static_cast<std::size_t>(index) < km->itemMakers.size() ? km->itemMakers[index] : nullptr;
            // An unpaid maker has no level slot even if its record holds a number, so its rungs do
            // not count as bought before the maker itself.
            if (!m || !m->SoData || !m->IsPaid()) return nullptr;
            return speed ? &m->SoData->speedLvl : &m->SoData->capLvl;
        }
        case Owner::Worker: {
            FarmManager* fm = GameManager::FarmManager();
            if (!fm) return nullptr;
            InventoryData& d = fm->GetInventoryData();
            return at(speed ? d.laboursSpeedLvl : d.laboursCapLvl);
        }
        case Owner::Waiter: {
            KitchenManager* km = GameManager::KitchenManager();
            if (!km) return nullptr;
            KitchenData& d = km->GetKitchenData();
            return at(speed ? d.waitersSpeedLvl : d.waitersCapLvl);
        }
    }
    return nullptr;
}

// A missing slot gives 0, which is below the lowest rung's level of 2, so such a rung is unbought.
int PurchaseLedger::LevelOf(Owner owner, Row row, int index) const {
    if (owner == Owner::Player)
        return Get(world_.GetSettings(), row == Row::Speed ? Keys::PlayerSpeedLvl : Keys::PlayerCapLvl);
    const std::int32_t* level = LevelSlot(owner, row, index);
    return level ? *level : 0;
}

// Rungs of a ladder are stored in rising order, so the level climbs entry by entry: a worker at 1
// with rungs 2 and 3 is set to 2, then to 3. The bought flags are not touched here, so the next
// Observe() of this ledger records the raised rungs as purchases of that moment.
void PurchaseLedger::RaiseEveryLevel() {
    for (const Entry& e : entries_) {
        // Levels already at or above the rung are skipped, so nothing is lowered. Below, a maker's
        // or staff level is written only when it is above 0; one at 0 stays as it is.
        if (e.owner == Owner::Station || LevelOf(e.owner, e.row, e.index) >= e.level) continue;
        if (e.owner == Owner::Player)
            Set(world_.GetSettings(), e.row == Row::Speed ? Keys::PlayerSpeedLvl : Keys::PlayerCapLvl, e.level);
        else if (std::int32_t* level = LevelSlot(e.owner, e.row, e.index); level && *level > 0)
            *level = e.level;
    }
}

bool PurchaseLedger::IsBought(const Entry& e) const {
    if (e.owner == Owner::Station) {
        // The first piece is left out of this rule because its own paid state, read below, already
        // answers for it.
        if (e.kind == Kind::Bar && e.index > 0) {
            // A bar bought at once is paid through its first piece.
            const auto* piece = static_cast<const BarPiece*>(e.station);
            if (piece->bar && piece->bar->unlockOnce && !piece->bar->pieces.empty() && piece->bar->pieces[0]->IsPaid())
                return true;
        }
        return e.station->IsPaid();
    }
    // Comparing with >= means that a jump from level 1 to 3 between two calls marks both rungs as
    // bought.
    return LevelOf(e.owner, e.row, e.index) >= e.level;
}

const WorkerUpgrade* PurchaseLedger::RungOf(const Entry& e) const {
    const std::vector<WorkerUpgrade>* ladder = nullptr;
    const bool speed = e.row == Row::Speed;
    switch (e.owner) {
        case Owner::Station: return nullptr;
        case Owner::Player:
            if (const PlayerUpgradePanel* p = PlayerUpgradePanel::inst)
                ladder = speed ? &p->playerLvlupSo.speedUpgrades : &p->playerLvlupSo.capacityUpgrades;
            break;
        case Owner::Maker:
            if (const KitchenManager* km = GameManager::KitchenManager()) {
                if (const MakerLvlupSo* l = km->Ladders(e.index + 1))
                    ladder = speed ? &l->bakingUpgrades : &l->capacityUpgrades;
            }
            break;
        case Owner::Worker:
        case Owner::Waiter:
            if (const StaffRoster* r = StaffRoster::Find(e.owner == Owner::Worker ? NpcType::Worker : NpcType::Waiter))
                ladder = r->Ladder(e.index + 1, speed);
            break;
    }
    const std::size_t k = static_cast<std::size_t>(e.level - 1);
    return ladder && k < ladder->size() ? &(*ladder)[k] : nullptr;
}

void PurchaseLedger::Observe() {
    if (!tutorialEndedAt_ && TutorialOver()) tutorialEndedAt_ = world_.time.unscaledTime;
    if (boughtCount_ == Total()) return;
    // Every purchase is saved at the end of its frame (a save that fails counts too): a frame that
    // saved nothing bought nothing, and the stations and levels need not be read.
    const SaveSet& saves = world_.GetSaves();
    const int savesNow = saves.Saves() + saves.FailedSaves();
    if (savesNow == savesSeen_) return;
    savesSeen_ = savesNow;
    for (Entry& e : entries_) {
        if (e.bought || !IsBought(e)) continue;
        e.bought = true;
        ++boughtCount_;
        lastPurchaseAt_ = world_.time.unscaledTime;
        // The entry's name goes over to the timeline: a bought entry is never named again, and
        // moving the text takes nothing from the heap in the middle of a game.
        Bought b{.time = lastPurchaseAt_, .what = std::move(e.what), .kind = e.kind};
        if (e.owner == Owner::Station) {
            b.price = e.station->UnlockData() ? e.station->UnlockData()->unlockPrice : 0;
        } else if (const WorkerUpgrade* rung = RungOf(e)) {
            b.video = rung->onVideo;
            b.price = rung->onVideo ? 0 : rung->price;
        }
        timeline_.push_back(std::move(b));
    }
}

double PurchaseLedger::BoughtShare() const {
    // The empty case is answered first, as dividing 0 by 0 would not give a number.
    return entries_.empty() ? 1.0 : static_cast<double>(boughtCount_) / static_cast<double>(entries_.size());
}

// The checks run in order and the first that applies is the one reason given, even if others hold
// as well.
std::string PurchaseLedger::Why(const Entry& e) const {
    if (e.owner == Owner::Station) {
        const UnlockableStation& s = *e.station;
        // A visible zone can be paid into now, so the amount asked is the answer and the locks
        // below need no look.
        if (s.unlockTrig && s.unlockTrig->ActiveInHierarchy())
            return "price " + UpgradeOffer::PriceLabel(s.CashToUnlock()) + " of " +
                   UpgradeOffer::PriceLabel(s.UnlockData() ? s.UnlockData()->unlockPrice : 0);
        // The limit is inclusive: a station shown after step 5 still counts as locked at step 5
        // and passes from step 6.
        if (UnlockableStation::TutorialIndex() <= s.showUnlockAfterTutIndex)
            return "locked behind the tutorial (step " + std::to_string(UnlockableStation::TutorialIndex()) +
                   ", shown after step " + std::to_string(s.showUnlockAfterTutIndex) + ")";
        // Only the first unpaid station in the list is named; once it is paid, the next one shows
        // up here.
        for (const UnlockableStation* d : s.dependentToUnlock) {
            if (d && !d->IsPaid()) return "locked behind " + NameOf(d);
        }
        if (e.kind == Kind::Bar && e.index > 0) return "locked behind the bar's earlier pieces";
        return "its zone is not shown";
    }
    if (e.station && !e.station->IsPaid()) return "locked behind " + NameOf(e.station);
    const int level = LevelOf(e.owner, e.row, e.index);
    // Only the rung right above the current level can be next. At level 1 the rung for level 2
    // passes on, while the one for level 3 reports "after level 2".
    if (level < e.level - 1) return "after level " + std::to_string(e.level - 1);
    const WorkerUpgrade* rung = RungOf(e);
    if (!rung) return "no rung";
    // A rung whose lvlToUnlock equals the current game level is already open.
    if (rung->lvlToUnlock > UpgradeOffer::LevelNumber())
        return "locked behind game level " + std::to_string(rung->lvlToUnlock);
    return rung->onVideo ? std::string("video") : "price " + UpgradeOffer::PriceLabel(rung->price);
}

// What is left follows the flags set by the last Observe(), while the reasons are read from the
// world at the time of this call.
std::vector<PurchaseLedger::Open> PurchaseLedger::Left() const {
    std::vector<Open> left;
    for (const Entry& e : entries_) {
        if (!e.bought) left.push_back({e.what, e.kind, Why(e)});
    }
    return left;
}

}  // namespace orc
