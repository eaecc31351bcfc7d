#include "bot/bot.hpp"
#include "bot/bot_hands.hpp"
#include "bot/stations.hpp"
#include "services/simulated_ad_network.hpp"

#include <cmath>
#include <limits>

#include "bot/screen_reading.hpp"
#include "cash/cash_collect.hpp"
#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "dining/chair.hpp"
#include "dining/customer.hpp"
#include "dining/dining_bar.hpp"
#include "dining/dining_manager.hpp"
#include "dining/table.hpp"
#include "farm/farm_manager.hpp"
#include "farm/item_source.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "kitchen/maker_lvlup_so.hpp"
#include "kitchen/order.hpp"
#include "platform/joystick.hpp"
#include "platform/log.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"
#include "staff/unlock_npc.hpp"
#include "ui/maker_lvlup_panel.hpp"
#include "ui/player_upgrade_panel.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/upgrade_offer.hpp"
#include "ui/ui_manager.hpp"
#include "ui/worker_unlock_ui.hpp"

namespace orc {
namespace {

using bot_screen::TutorialTarget;
using bot_screen::ZoneOpen;

constexpr float kArriveRadius = 0.45f;    // metres from a zone's centre that count as standing in it
// A corner of the path counts as passed from this many metres away, so the player need not hit it
// exactly.
constexpr float kWaypointRadius = 0.35f;
constexpr double kStuckSeconds = 2.0;     // no progress for this long: ask for a new path
constexpr double kErrandTimeout = 25.0;   // an errand that takes longer than this is given up

// The first object at or below `root` (inactive ones included) that carries `tag`.
GameObject* FindTagged(GameObject* root, std::string_view tag) {
    // Depth first, parent before children. A null root gives null, so callers can pass on a
    // missing object unchecked.
    if (!root) return nullptr;
    if (root->tag == tag) return root;
    for (GameObject* c : root->Children()) {
        if (GameObject* f = FindTagged(c, tag)) return f;
    }
    return nullptr;
}

// Null while no player exists, which is why the callers test the result.
PlayerController* Player() { return PlayerController::inst; }

// Money a person keeps for the upgrade the tutorial asks for rather than spend it on a station.
int TutorialReserve() {
    // The reserve covers two stretches of the tutorial: from the upgrade button up to and
    // including the capacity step, where the buy is still to come, and the step of the first
    // maker's panel. At other steps it is 0.
    const int step = TutorialStep::Index();
    int price = 0;
    if (step >= TutSteps::UpgradeButtonPressed && step <= TutSteps::PlayerCapLevel2) {
        if (const PlayerUpgradePanel* p = PlayerUpgradePanel::inst) price = p->PlayerCapupPrice(2);
    } else if (step == TutSteps::Maker1PanelOpened) {
        if (const KitchenManager* km = GameManager::KitchenManager()) price = km->MakerLvlupPrice(0, 1);
    }
    // Either source can answer with its no-price marker, which must become 0 here, because callers
    // subtract the result from the wallet. A negative price is cut to 0 for the same reason.
    return price == PlayerUpgradePanel::kNoPrice || price == KitchenManager::kNoPrice ? 0 : std::max(price, 0);
}

// Whether maker `m`'s next speed or capacity level is for cash the wallet can pay now (as a
// player remembers the prices the panel showed).
bool CashRungAffordable(const ItemMaker& m) {
    const KitchenManager* km = GameManager::KitchenManager();
    const MakerLvlupSo* ladders = km ? km->Ladders(m.Id) : nullptr;
    if (!ladders || !m.Unlocked || !m.SoData) return false;
    // Speed and capacity are tried in turn, and one affordable level is enough. A level below 1 is
    // raised to 1 before the lookup, so an unset level asks for the same rung as level 1.
    for (const auto& [ladder, level] : {std::pair{&ladders->bakingUpgrades, m.SoData->speedLvl},
                                        std::pair{&ladders->capacityUpgrades, m.SoData->capLvl}}) {
        const WorkerUpgrade* next = UpgradeOffer::NextRung(*ladder, std::max(level, 1));
        // The tutorial's own maker upgrade (step 18) is what the reserve is kept for.
        const int reserve = TutorialStep::Index() == TutSteps::Maker1PanelOpened ? 0 : TutorialReserve();
        // Levels sold for a video do not count as cash levels. With 500 in the wallet and a
        // reserve of 200, a rung at 300 passes and one at 301 does not.
        if (next && !next->onVideo && next->price <= Wallet::Amount() - reserve) return true;
    }
    return false;
}

int WalletAmount() { return Wallet::Amount(); }

// Height is left out, so a zone centre above or below the player's feet does not keep the player
// from arriving.
float Distance2D(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

std::string_view Bot::ErrandName(Errand e) {
    switch (e) {
        case Errand::None: return "none";
        case Errand::TouchScreen: return "touch";
        case Errand::CollectStartCash: return "collect start cash";
        case Errand::CollectTableCash: return "collect table cash";
        case Errand::Unlock: return "unlock";
        case Errand::PickAtSource: return "pick at source";
        case Errand::DropAtMaker: return "drop at maker";
        case Errand::PickAtMaker: return "pick at maker";
        case Errand::Serve: return "serve";
        case Errand::Bin: return "bin";
        case Errand::Wander: return "wander";
        case Errand::LevelUpMaker: return "level up maker";
        case Errand::CollectStoolCash: return "collect stool cash";
        case Errand::ServeStool: return "serve at a stool";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers can
    // warn when a new errand lacks a name.
    return "?";
}

Bot::Bot(World& world) : Bot(world, std::make_unique<GameHands>(world), nullptr) {}

Bot::Bot(World& world, BotHands& hands) : Bot(world, nullptr, &hands) {}

Bot::Bot(World& world, std::unique_ptr<GameHands> own, BotHands* hands)
    : world_(world), ownHands_(std::move(own)), hands_(hands ? hands : ownHands_.get()) {
    offers_.reserve(64);  // a restaurant's stations and levels on offer at once: a few dozen
    needs_.reserve(8);
    path_.reserve(static_cast<std::size_t>(PathFinderOptions{}.maxWaypoints) + 1);  // and the zone itself
}

Bot::~Bot() {
    // The path callback holds a pointer to this bot, so a request still pending must be cancelled
    // before the bot goes away.
    if (request_.Valid() && world_.GetPathFinder()) world_.GetPathFinder()->Cancel(request_);
}

int Bot::CarriedOf(ItemName kind) const {
    int n = 0;
    if (PlayerController* p = Player()) {
        // Empty slots in the hands are skipped.
        for (const Item* i : p->PickedItems) n += i && i->itemName == kind ? 1 : 0;
    }
    return n;
}

int Bot::WantedOf(ItemName kind) const {
    KitchenManager* km = GameManager::KitchenManager();
    if (!km) return 0;
    int n = 0;
    for (const OrderPtr& o : km->AllOrders) {
        if (o && o->OrderName == kind) n += o->OutstandingQty();
    }
    // The result is negative when the player carries more than is ordered: orders for 2 and 1 with
    // 4 in hand give -1. Callers therefore compare with 0 by order and not by equality. Add
    // CarriedOf to get the plain demand of the orders.
    return n - CarriedOf(kind);
}

bool Bot::MakerTakesAnyCarried() const {
    KitchenManager* km = GameManager::KitchenManager();
    PlayerController* p = Player();
    if (!km || !p) return false;
    for (ItemMaker* m : km->itemMakers) {
        // The maker must be open to deliveries at all and must also accept what is in the hands.
        if (m && m->CanReceive() && m->CanReceive(p->PickedItems)) return true;
    }
    return false;
}

Bot::Choice Bot::FindCashErrand() const {
    // The start pile goes before the tables. If its zone is closed, the search moves on to the
    // tables instead of giving up.
    if (pile_ && pile_->CashAmount > 0) {
        if (GameObject* z = FindTagged(pile_->gameObject, "CashHolder"); ZoneOpen(z))
            return {Errand::CollectStartCash, z, pile_};
    }
    DiningManager* dm = GameManager::DiningManager();
    if (!dm) return {};
    for (Table* t : dm->diningTables) {
        if (!t || !t->HaveCash()) continue;
        if (GameObject* z = FindTagged(t->gameObject, "TableCash"); ZoneOpen(z)) return {Errand::CollectTableCash, z, t};
    }
    return {};
}

Bot::Choice Bot::FindServeErrand() const {
    KitchenManager* km = GameManager::KitchenManager();
    PlayerController* p = Player();
    if (!km || !p || p->StockCount == 0) return {};
    for (const OrderPtr& o : km->AllOrders) {
        // An order is skipped unless something is still owed on it, the player holds that item and
        // its customer is known. The first order that passes all checks wins, so the order of
        // AllOrders decides who is served first.
        if (!o || !o->Outstanding() || CarriedOf(o->OrderName) == 0 || !o->MyCustomer) continue;
        Chair* chair = o->MyCustomer->MyChair;
        Table* table = chair ? chair->myTable : nullptr;
        if (!table || !table->CanReceive(chair)) continue;
        if (GameObject* z = FindTagged(table->gameObject, "TableDrop"); ZoneOpen(z)) return {Errand::Serve, z, table};
    }
    return {};
}

// The bar's stools keep their own cash, behind their own zones.
Bot::Choice Bot::FindStoolCashErrand() const {
    DiningManager* dm = GameManager::DiningManager();
    if (!dm || !dm->diningBar) return {};
    // The stool itself is returned as the station, since ErrandDone watches the cash on that one
    // stool and not on the whole bar.
    for (Chair* c : dm->diningBar->chairs) {
        if (!c || c->CashAmount <= 0) continue;
        if (ZoneOpen(c->cashTrig)) return {Errand::CollectStoolCash, c->cashTrig, c};
    }
    return {};
}

// An order of a customer on a stool that a carried item satisfies.
Bot::Choice Bot::FindStoolServeErrand() const {
    KitchenManager* km = GameManager::KitchenManager();
    DiningManager* dm = GameManager::DiningManager();
    PlayerController* p = Player();
    if (!km || !dm || !dm->diningBar || !p || p->StockCount == 0) return {};
    for (const OrderPtr& o : km->AllOrders) {
        if (!o || !o->Outstanding() || CarriedOf(o->OrderName) == 0 || !o->MyCustomer) continue;
        Chair* stool = o->MyCustomer->MyChair;
        // A customer's seat counts here only if its table is the bar; seats at other tables are
        // left to FindServeErrand.
        if (!stool || stool->myTable != dm->diningBar || !dm->diningBar->CanReceive(stool)) continue;
        if (ZoneOpen(stool->dropTrig)) return {Errand::ServeStool, stool->dropTrig, stool};
    }
    return {};
}

Bot::Choice Bot::FindUnlockErrand(bool partial) const {
    // Only money above the tutorial's reserve may be spent: 500 in the wallet with 200 reserved
    // leaves 300. Nothing left means no unlock errand, not even a partial one.
    int wallet = WalletAmount() - TutorialReserve();
    if (wallet <= 0) return {};
    // After the tutorial the money goes to the target alone; with nothing else to do, a person
    // pays part of it.
    if (TutorialStep::Index() >= TutSteps::Finished) {
        UnlockableStation* s = target_.kind == Target::Kind::Station ? target_.station : nullptr;
        // Without partial, a station that costs more than the wallet is refused, so the bot goes
        // on earning instead of standing in the zone with too little.
        if (!s || s->IsPaid() || !ZoneOpen(s->unlockTrig) || (s->CashToUnlock() > wallet && !partial)) return {};
        return {Errand::Unlock, s->unlockTrig, s};
    }
    // The station the tutorial's arrow points at comes first, as for a person following it; only
    // what is left over goes to another station.
    UnlockableStation* target = TutorialTarget();
    if (target && ZoneOpen(target->unlockTrig)) {
        if (target->CashToUnlock() <= wallet || partial) return {Errand::Unlock, target->unlockTrig, target};
        // Reached only when the target costs more than the wallet and partial is false, so the
        // result is negative: 300 less 400 gives -100. The bot then returns empty-handed and the
        // money is kept for the target while its zone is open.
        wallet -= target->CashToUnlock();
        if (wallet <= 0) return {};
    }
    // The cheapest open zone the wallet can pay in full; a zone that shows is what the game offers.
    // With nothing else to do, a person pays part of the cheapest one.
    Choice best;
    // Starting from the largest int lets the first candidate win; the strict comparison below
    // keeps the earlier of two stations with equal prices.
    int bestPrice = std::numeric_limits<int>::max();
    auto consider = [&](UnlockableStation* s) {
        if (!s || s->Unlocked || s->IsPaid() || !ZoneOpen(s->unlockTrig)) return;
        int price = s->CashToUnlock();
        if ((price <= wallet || partial) && price < bestPrice) {
            bestPrice = price;
            best = {Errand::Unlock, s->unlockTrig, s};
        }
    };
    ForEachStation(consider);
    return best;
}

Bot::Choice Bot::FindMakerErrand() const {
    KitchenManager* km = GameManager::KitchenManager();
    PlayerController* p = Player();
    if (!km || !p) return {};
    // Delivering comes before picking up, which frees the hands. If no maker takes the load, the
    // search falls through to the pickups below, provided there is room.
    if (p->StockCount > 0) {
        for (ItemMaker* m : km->itemMakers) {
            if (m && m->CanReceive() && m->CanReceive(p->PickedItems)) {
                if (GameObject* z = FindTagged(m->gameObject, "MakerDrop"); ZoneOpen(z)) return {Errand::DropAtMaker, z, m};
            }
        }
    }
    if (p->StockCount < p->pickCapacity) {
        for (ItemMaker* m : km->itemMakers) {
            // WantedOf already subtracts what is carried, so the bot does not fetch a dish for an
            // order it can fill from its hands: 2 ordered and 2 carried gives 0, and the maker is
            // skipped.
            if (!m || !m->Unlocked || m->BakedStock <= 0 || WantedOf(m->itemName()) <= 0) continue;
            if (GameObject* z = FindTagged(m->gameObject, "MakerPick"); ZoneOpen(z)) return {Errand::PickAtMaker, z, m};
        }
    }
    return {};
}

Bot::Choice Bot::FindSourceErrand() const {
    FarmManager* fm = GameManager::FarmManager();
    KitchenManager* km = GameManager::KitchenManager();
    PlayerController* p = Player();
    if (!fm || !km || !p || p->StockCount >= p->pickCapacity) return {};
    for (ItemMaker* m : km->itemMakers) {
        if (!m || !m->CanReceive()) continue;
        // The list is a member reused between decisions to avoid allocating, and it is mutable so
        // that this const method can fill it.
        m->CanReceiveItems(needs_);
        for (ItemName need : needs_) {
            // One carried item of a kind is enough to skip it, so the remaining room goes to
            // ingredients not yet in hand.
            if (CarriedOf(need) > 0) continue;
            for (ItemSource* s : fm->itemSources) {
                if (!s || !s->Unlocked || s->itemName() != need || s->StockCount <= 0) continue;
                if (GameObject* z = FindTagged(s->gameObject, "ItemSource"); ZoneOpen(z)) return {Errand::PickAtSource, z, s};
            }
        }
    }
    return {};
}

Bot::Choice Bot::FindBinErrand() const {
    PlayerController* p = Player();
    // Throwing away is for full hands that no maker will relieve; with room left the player can
    // still pick up something useful.
    if (!p || !bin_ || p->StockCount < p->pickCapacity || MakerTakesAnyCarried()) return {};
    for (const Item* i : p->PickedItems) {
        // Adding CarriedOf undoes the subtraction in WantedOf. With 1 ordered and 3 carried, -2
        // plus 3 is 1, so the load is kept. A single item in demand stops the whole trip.
        if (i && WantedOf(i->itemName) + CarriedOf(i->itemName) > 0) return {};  // an order still needs it
    }
    return {Errand::Bin, bin_, bin_};
}

Bot::Choice Bot::Decide() {
    // This errand has no zone to walk to, so Tick and ErrandDone treat it separately.
    if (TutorialStep::inst && TutorialStep::Index() <= TutSteps::TouchScreen) return {Errand::TouchScreen, nullptr, nullptr};
    // The order of this list is the priority. Cash comes first because it pays for the rest, and
    // paying part of a station comes last, when nothing else is left to do. Moving an entry
    // changes how the bot plays.
    for (auto find : {&Bot::FindCashErrand, &Bot::FindStoolCashErrand, &Bot::FindServeErrand, &Bot::FindStoolServeErrand,
                      &Bot::FindFullUnlockErrand, &Bot::FindLevelUpErrand, &Bot::FindMakerErrand,
                      &Bot::FindSourceErrand, &Bot::FindBinErrand, &Bot::FindPartialUnlockErrand}) {
        Choice c = (this->*find)();
        if (c.errand != Errand::None) return c;
    }
    return {};
}

// True means stop, whether the errand succeeded or has become pointless; Tick then decides afresh
// in the same frame.
bool Bot::ErrandDone() {
    PlayerController* p = Player();
    if (!p) return true;
    if (world_.time.time - errandStart_ > kErrandTimeout) return true;
    // A zone that closes under the player ends the errand, for example after its station was
    // bought. The touch errand is exempt because it has no zone.
    if (errand_ != Errand::TouchScreen && !ZoneOpen(zone_)) return true;
    // The checks below apply once the player stands in the zone; they give the zone a moment to act.
    bool standing = arrivedAt_ >= 0;
    // Zero while walking, so limits such as more than 4 seconds cannot run out before the player
    // arrives.
    double stood = standing ? world_.time.time - arrivedAt_ : 0;
    // Each case must cast station_ back to the very pointer type that the matching Find method
    // stored. A void pointer carries no type, so a cast to a different base or derived class could
    // give a wrong address.
    switch (errand_) {
        case Errand::None: return true;
        case Errand::TouchScreen: return !TutorialStep::inst || TutorialStep::Index() > TutSteps::TouchScreen;
        // Both conditions must hold: an empty pile ends the errand only after the player has stood
        // there for 0.2 seconds.
        case Errand::CollectStartCash: return static_cast<const CashCollect*>(station_)->CashAmount <= 0 && stood > 0.2;
        case Errand::CollectTableCash: return !static_cast<const Table*>(station_)->HaveCash();
        case Errand::Unlock: {
            auto* s = static_cast<const UnlockableStation*>(station_);
            // Three ways out: the station is paid, the wallet has been empty for more than 1.5
            // seconds of standing, as after a partial payment, or 12 seconds in the zone have
            // passed.
            return s->IsPaid() || (standing && WalletAmount() <= 0 && stood > 1.5) || stood > 12;
        }
        case Errand::PickAtSource: {
            auto* s = static_cast<const ItemSource*>(station_);
            // An empty source matters only on arrival, since it may refill while the player walks.
            return p->StockCount >= p->pickCapacity || (standing && s->StockCount <= 0) || stood > 4;
        }
        case Errand::DropAtMaker: {
            auto* m = static_cast<const ItemMaker*>(station_);
            return p->StockCount == 0 || !m->CanReceive() || !m->CanReceive(p->PickedItems) || stood > 4;
        }
        case Errand::PickAtMaker: {
            auto* m = static_cast<const ItemMaker*>(station_);
            // Each dish picked up lowers WantedOf: with 2 ordered, the second one brings it to 0
            // and the errand ends, even if the hands have room and the maker has stock.
            return p->StockCount >= p->pickCapacity || WantedOf(m->itemName()) <= 0 || (standing && m->BakedStock <= 0) ||
                   stood > 6;
        }
        case Errand::Serve: {
            auto* t = static_cast<const Table*>(station_);
            return p->StockCount == 0 || !t->CanReceive() || stood > 3;
        }
        case Errand::CollectStoolCash: return static_cast<const Chair*>(station_)->CashAmount <= 0;
        case Errand::ServeStool: {
            auto* stool = static_cast<const Chair*>(station_);
            // The bar is asked about this stool in particular, so another customer waiting at the
            // bar does not prolong the errand.
            return p->StockCount == 0 || !stool->myTable || !stool->myTable->CanReceive(stool) || stood > 3;
        }
        case Errand::Bin: return p->StockCount == 0 || stood > 3;
        case Errand::Wander: return stood > 1.0;
        case Errand::LevelUpMaker: {
            // The panel opens once the player stands still; done when it has nothing more to sell
            // (after the tutorial: when the target is no longer a level of this maker).
            const MakerLvlupPanel* panel = MakerLvlupPanel::inst;
            auto* m = static_cast<const ItemMaker*>(station_);
            const bool wanted = TutorialStep::Index() >= TutSteps::Finished
                                    ? target_.station == m && TargetAffordable() &&
                                          (target_.kind == Target::Kind::MakerSpeed || target_.kind == Target::Kind::MakerCap)
                                    : CashRungAffordable(*m);
            // The player gets 2.5 seconds of standing for the panel to open on this maker. While
            // it shows this maker and a level is still wanted, only the general timeout ends the
            // stay.
            return !wanted || (standing && stood > 2.5 && (!panel || panel->ShownMakerId() != m->Id));
        }
    }
    return true;
}

// Also called with an empty choice, which clears the previous errand; Tick then decides again on
// the next frame.
void Bot::Begin(const Choice& c) {
    errand_ = c.errand;
    zone_ = c.zone;
    station_ = c.station;
    errandStart_ = world_.time.time;
    // Must be reset, or the time stood in the previous zone would count for the new one.
    arrivedAt_ = -1;
    path_.clear();
    pathIndex_ = 0;
    if (errand_ != Errand::None) {
        ++stats_.errands;
        Log("bot: {} at {}", ErrandName(errand_), zone_ ? std::string_view(zone_->name) : std::string_view("the screen"));
    }
    if (zone_) RequestPath();
}

void Bot::RequestPath() {
    PathFinder* finder = world_.GetPathFinder();
    PlayerController* p = Player();
    if (!p || !zone_) return;
    // Restarting the progress clock gives the new path the full stuck time before another one is
    // requested.
    lastProgressTime_ = world_.time.time;
    lastProgressPos_ = p->gameObject->Position();
    if (!finder) {  // no navigation mesh: walk straight
        path_.assign({zone_->Position()});
        pathIndex_ = 0;
        return;
    }
    // At most one request is pending. Without the cancel, a late answer for an earlier zone could
    // replace the path to the current one.
    if (request_.Valid()) finder->Cancel(request_);
    request_ = finder->RequestPath(p->gameObject->Position(), zone_->Position(), [this](const PathResult& r) {
        // Steer reads a valid request as still waiting, so it is cleared on failure as well as on
        // success.
        request_ = {};
        if (r.Error()) {
            ++stats_.pathFailures;
            path_.assign({zone_ ? zone_->Position() : Vec3{}});  // try the straight way
        } else {
            path_.assign(r.waypoints.begin(), r.waypoints.end());
            if (zone_) path_.push_back(zone_->Position());  // a Partial answer stops short
        }
        pathIndex_ = 0;
    });
}

void Bot::SetStick(Vec3 dir) {
    PlayerController* p = Player();
    // The stick's angle plus the player's rotOffset is the heading: invert that.
    float heading = Mathf::Atan2(dir.x, dir.z) * Mathf::Rad2Deg;
    float stick = (heading - (p ? p->rotOffset : -45.0f)) * Mathf::Deg2Rad;
    PushStick({Mathf::Sin(stick), Mathf::Cos(stick)});
}

void Bot::ReleaseStick() { hands_->Release(); }

void Bot::PushStick(Vec2 axes) {
    if (hands_->Push(axes)) {
        if (unreached_ == "the stick") unreached_.clear();
    } else {
        NoteUnreached("the stick");
    }
}

bool Bot::Press(Button* button, std::string_view what) {
    if (!button) return false;
    if (hands_->Press(*button)) {
        unreached_.clear();
        return true;
    }
    NoteUnreached(what);
    return false;
}

bool Bot::PressWhenAffordable(Button* button, const Text* label, std::string_view what) {
    return bot_screen::Affordable(button, label) && Press(button, what);
}

bool Bot::PressTargetButton(Button* button, const Text* label) {
    if (label ? !bot_screen::Affordable(button, label) : !(button && button->CanPress())) return false;
    if (hands_->Press(*button)) {
        unreached_.clear();
        return true;
    }
    NoteUnreached("the button of " + target_.Describe());
    return false;
}

void Bot::NoteUnreached(std::string_view what) {
    if (unreached_ == what) return;
    unreached_ = what;
    if (LogWanted(LogLevel::Info)) Log("bot: cannot reach {}", what);
}

void Bot::Steer() {
    PlayerController* p = Player();
    if (!p || !zone_) {
        ReleaseStick();
        return;
    }
    Vec3 pos = p->gameObject->Position();
    if (Distance2D(pos, zone_->Position()) <= kArriveRadius) {
        // Set on the first frame in the zone only, so the standing time keeps growing while the
        // player stays.
        if (arrivedAt_ < 0) arrivedAt_ = world_.time.time;
        ReleaseStick();
        return;
    }
    // Leaving takes more distance than arriving: once inside 0.45 m, the player counts as standing
    // up to 1.35 m from the centre. Without this gap a small push would restart the errand's
    // standing time.
    if (arrivedAt_ >= 0 && Distance2D(pos, zone_->Position()) <= kArriveRadius * 3) {
        ReleaseStick();  // pushed a little by the game (a finished purchase): stay
        return;
    }
    arrivedAt_ = -1;
    // Progress means having moved over 0.3 m from the last noted spot, so trembling against an
    // obstacle does not reset the clock. The old path stays in use until the new answer arrives.
    if (Distance2D(pos, lastProgressPos_) > 0.3f) {
        lastProgressPos_ = pos;
        lastProgressTime_ = world_.time.time;
    } else if (world_.time.time - lastProgressTime_ > kStuckSeconds) {
        RequestPath();
    }
    while (pathIndex_ < path_.size() && Distance2D(pos, path_[pathIndex_]) <= kWaypointRadius) ++pathIndex_;
    if (pathIndex_ >= path_.size()) {
        // An empty path with a request pending means the answer is not in yet. With none pending
        // the path is used up, and the rest is walked straight to the zone.
        if (request_.Valid()) {
            ReleaseStick();  // waiting for the answer
            return;
        }
        path_.assign({zone_->Position()});
        pathIndex_ = 0;
    }
    Vec3 d = path_[pathIndex_] - pos;
    d.y = 0;
    // A direction shorter than about a millimetre has no usable angle; atan2 would turn a zero
    // vector into heading 0 and send the player off that way.
    if (d.SqrMagnitude() < 1e-6f) {
        ReleaseStick();
        return;
    }
    SetStick(d);
}

bool Bot::PressResumeWhenPaused() {
    // A person coming back to a game paused for inactivity presses the pause panel's button.
    const UIManager* ui = UIManager::inst;
    if (!UIManager::IsGamePaused || !ui || !ui->pausedPanel) return false;
    ReleaseStick();
    Press(ui->pausedPanel->GetComponentInChildren<Button>(), "the pause panel's resume button");
    return true;
}

Bot::Choice Bot::FindLevelUpErrand() const {
    const KitchenManager* km = GameManager::KitchenManager();
    const int step = TutorialStep::Index();
    // The level-up zone opens its panel only at these steps.
    if (!km || !(step == TutSteps::Maker1PanelOpened || step > TutSteps::Maker1SpeedLevel2)) return {};
    if (step >= TutSteps::Finished) {
        const bool makerLevel = target_.kind == Target::Kind::MakerSpeed || target_.kind == Target::Kind::MakerCap;
        // A target keeps its station as the base class. The cast gives null when it is not a
        // maker, and the check below then drops the errand.
        auto* m = makerLevel ? dynamic_cast<ItemMaker*>(target_.station) : nullptr;
        if (!m || !ZoneOpen(m->upgradeTrig) || !TargetAffordable()) return {};
        return {Errand::LevelUpMaker, m->upgradeTrig, m};
    }
    for (ItemMaker* m : km->itemMakers) {
        // Before the tutorial ends there is no fixed target here: the first maker with an open
        // zone and an affordable cash level is taken.
        if (!m || !ZoneOpen(m->upgradeTrig) || !CashRungAffordable(*m)) continue;
        return {Errand::LevelUpMaker, m->upgradeTrig, m};
    }
    return {};
}

bool Bot::PressTutorialButton() {
    const TutorialManager* tut = TutorialManager::inst;
    const int step = TutorialStep::Index();
    if (!tut || (step != TutSteps::UpgradeButtonPressed && step != TutSteps::PlayerTabPressed)) return false;
    const auto own = static_cast<std::size_t>(step - 1);
    GameObject* shown = own < tut->tutorialSteps.size() ? tut->tutorialSteps[own] : nullptr;
    if (!shown || !shown->ActiveInHierarchy()) return false;
    Button* b = shown->GetComponentInChildren<Button>();
    return b && b->CanPress() &&
           Press(b, step == TutSteps::UpgradeButtonPressed ? "the tutorial's upgrade button" : "the tutorial's player tab");
}

bool Bot::BuyInMakerPanel() {
    MakerLvlupPanel* panel = MakerLvlupPanel::inst;
    if (TutorialStep::Index() >= TutSteps::Finished) return BuyTargetInMakerPanel();
    if (!panel || panel->ShownMakerId() == 0) return false;
    // Speed first: a faster maker serves more customers; the tutorial asks for it too.
    return PressWhenAffordable(panel->makerSpeedUpBtn, panel->makerSpeedUpTxt, "the maker panel's speed button") ||
           PressWhenAffordable(panel->makerCapUpBtn, panel->makerCapUpTxt, "the maker panel's capacity button");
}

bool Bot::BuyPlayerUpgrade() {
    PlayerUpgradePanel* panel = PlayerUpgradePanel::inst;
    if (!panel || !panel->upgradePanel) return false;
    const bool open = panel->upgradePanel->ActiveInHierarchy();
    // The tutorial's capacity step: the panel is open on the player tab, waiting for the buy.
    if (open && TutorialStep::Index() == TutSteps::PlayerCapLevel2)
        return PressWhenAffordable(panel->playerCapUpBtn, panel->playerCapUpTxt, "the upgrade panel's capacity button");
    if (TutorialStep::Index() < TutSteps::Finished) return false;
    return BuyTargetOnUpgradePanel();
}

// The chain stops at the first press that succeeds, which keeps it to one press a frame.
bool Bot::PressScreenButtons() { return PressTutorialButton() || BuyInMakerPanel() || BuyPlayerUpgrade(); }

void Bot::Tick() {
    if (!joystick_) {
        joystick_ = Joystick::Find(world_);
        pile_ = world_.FindComponent<CashCollect>();
        adNetwork_ = world_.FindComponent<SimulatedAdNetwork>();
        bin_ = world_.FindWithTag("Bin");
    }
    PlayerController* p = Player();
    if (!joystick_ || !p) return;
    if (PressRetryWhenNoInternet()) return;
    if (PressResumeWhenPaused() || idle_) return;
    // An ad on screen is watched and closed as a person would.
    if (WatchAds()) return;
    // A rewarded video asked for: hands off the stick until it pays out or is given up.
    if (KeepWatching()) return;
    UpdateTarget();
    if (PressScreenButtons()) return;
    Vec3 pos = p->gameObject->Position();
    if (havePos_) stats_.metresWalked += Distance2D(pos, lastPos_);
    lastPos_ = pos;
    havePos_ = true;

    if (errand_ == Errand::None || ErrandDone()) Begin(Decide());
    if (errand_ == Errand::TouchScreen) {
        PushStick({0, 0});
        return;
    }
    Steer();
}

}  // namespace orc
