// The bot's shopping: what it buys next and how it buys it through the screen.
//
// During the tutorial the target is what the tutorial asks for. Afterwards the bot takes, in this
// order: a level offered for a rewarded video (it costs no money, only the wait); a maker on offer
// (a new product: every customer may order it, and the later makers' products sell dearest); then
// whatever costs least of the stations, tables, stools, hires and levels on offer, stations before
// levels at the same price. Money is saved for the target: nothing else is bought meanwhile, so a
// big item is not put off by a stream of small ones.
#include <algorithm>
#include <cmath>

#include "bot/bot.hpp"
#include "bot/stations.hpp"
#include "bot/screen_reading.hpp"
#include "core/base_class.hpp"
#include "core/game_manager.hpp"
#include "core/rewarded_video.hpp"
#include "core/tutorial_step.hpp"
#include "core/tutorial_steps.hpp"
#include "dining/dining_bar.hpp"
#include "dining/dining_manager.hpp"
#include "dining/table.hpp"
#include "farm/farm_manager.hpp"
#include "farm/item_source.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "kitchen/maker_lvlup_so.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "staff/unlock_npc.hpp"
#include "ui/maker_lvlup_panel.hpp"
#include "ui/player_upgrade_panel.hpp"
#include "ui/upgrade_offer.hpp"
#include "ui/worker_unlock_ui.hpp"

namespace orc {
namespace {

using bot_screen::OffersVideo;
using bot_screen::ShownPrice;
using bot_screen::ZoneOpen;
using Kind = Bot::Target::Kind;

constexpr double kTargetLookEvery = 0.5;   // game seconds between looks at what is on offer
constexpr double kVideoPatience = 45.0;    // a video that has not paid out by then did not
constexpr double kFirstVideoRetry = 120.0; // a refused video level is tried again after this,
constexpr double kLongestVideoRetry = 1800.0;  // doubling up to this

// A null station gives false here, because dynamic_cast of a null pointer is null.
bool IsMaker(const UnlockableStation* s) { return dynamic_cast<const ItemMaker*>(s) != nullptr; }
bool MakerLevel(Kind k) { return k == Kind::MakerSpeed || k == Kind::MakerCap; }
bool PanelLevel(Kind k) { return k == Kind::PlayerSpeed || k == Kind::PlayerCap || k == Kind::StaffSpeed || k == Kind::StaffCap; }
bool SpeedLevel(Kind k) { return k == Kind::MakerSpeed || k == Kind::PlayerSpeed || k == Kind::StaffSpeed; }

// Whether two targets are the same level row, whatever its price or how it is paid.
bool SameRow(const Bot::Target& a, const Bot::Target& b) {
    // The paying fields stay out of the comparison so that a remembered refusal still finds its
    // row after the offer is read afresh.
    return a.kind == b.kind && a.station == b.station && a.staffId == b.staffId && a.worker == b.worker;
}

// A level row of a panel as a target: its price label or its video badge; nothing at "MAX".
bool RowOffer(Kind kind, const Button* btn, const Text* label, const GameObject* badge, Bot::Target& out) {
    // The out target is written even when the result is false, so a caller may use it only on
    // true. The staff id and worker flag are the caller's to set, and stay as they were.
    out.kind = kind;
    if (OffersVideo(btn, badge)) {
        out.video = true;
        out.price = 0;
        return true;
    }
    out.price = ShownPrice(label);
    // A negative price stands for a label with no amount to pay, which is how a finished row drops
    // out.
    return btn && out.price >= 0;
}

}  // namespace

// Used for the log lines. The kind decides which other fields are read: the staff id means
// something only for staff levels, the station only for stations and makers.
std::string Bot::Target::Describe() const {
    std::string what;
    switch (kind) {
        case Kind::None: return "nothing on offer";
        case Kind::Station:
            // Makers are named by their product, other stations by their scene object, with a
            // plain word when there is no object.
            if (const auto* m = dynamic_cast<const ItemMaker*>(station)) what = "maker " + std::string(ToString(m->itemName()));
            else what = station && station->gameObject ? station->gameObject->name : std::string("station");
            break;
        case Kind::MakerSpeed:
        case Kind::MakerCap: {
            const auto* m = dynamic_cast<const ItemMaker*>(station);
            what = "maker " + std::string(m ? ToString(m->itemName()) : "?") + (SpeedLevel(kind) ? " speed" : " capacity");
            break;
        }
        case Kind::PlayerSpeed: what = "player speed"; break;
        case Kind::PlayerCap: what = "player capacity"; break;
        case Kind::StaffSpeed:
        case Kind::StaffCap:
            what = std::string(worker ? "worker " : "waiter ") + std::to_string(staffId) + (SpeedLevel(kind) ? " speed" : " capacity");
            break;
    }
    return what + (video ? " for a video" : " for $" + BaseClass::IntToComaString(price));
}

void Bot::OfferedStations(std::vector<Target>& out) const {
    auto consider = [&out](UnlockableStation* s) {
        // Both flags are tested, so a station that is paid for but not yet unlocked is not offered
        // a second time.
        if (!s || s->Unlocked || s->IsPaid() || !ZoneOpen(s->unlockTrig)) return;
        Target t;
        t.kind = Kind::Station;
        t.station = s;
        t.price = s->CashToUnlock();
        out.push_back(t);
    };
    ForEachStation(consider);
}

void Bot::OfferedLevels(std::vector<Target>& out) const {
    // A maker's levels, as a player remembers what its panel showed; its level-up zone must show.
    if (const KitchenManager* km = GameManager::KitchenManager()) {
        for (ItemMaker* m : km->itemMakers) {
            const MakerLvlupSo* ladders = m ? km->Ladders(m->Id) : nullptr;
            // Without SoData the current levels cannot be read, so such a maker offers nothing.
            if (!ladders || !m->Unlocked || !m->SoData || !ZoneOpen(m->upgradeTrig)) continue;
            // Each tuple ties a kind to its own ladder and stored level, so speed and capacity go
            // through the same body.
            for (const auto& [kind, ladder, level] : {std::tuple{Kind::MakerSpeed, &ladders->bakingUpgrades, m->SoData->speedLvl},
                                                      std::tuple{Kind::MakerCap, &ladders->capacityUpgrades, m->SoData->capLvl}}) {
                // A stored level of 0 is read as level 1, so the first rung looked for is the one
                // after level 1. Null means this ladder has nothing further to offer.
                const WorkerUpgrade* next = UpgradeOffer::NextRung(*ladder, std::max(level, 1));
                if (!next) continue;
                Target t;
                t.kind = kind;
                t.station = m;
                t.video = next->onVideo;
                // A video rung carries price 0, so its cash figure cannot sway the ranking or the
                // affordability test.
                t.price = next->onVideo ? 0 : next->price;
                out.push_back(t);
            }
        }
    }
    // The player's and the staff's levels, as the upgrade panel's buttons show them.
    const PlayerUpgradePanel* panel = PlayerUpgradePanel::inst;
    // The makers' levels gathered above stay in the list even when there is no upgrade panel.
    if (!panel) return;
    Target t;
    if (RowOffer(Kind::PlayerSpeed, panel->playerSpeedUpBtn, panel->playerSpeedUpTxt, panel->playerSpeedVideoBtn, t)) out.push_back(t);
    // The reset matters: RowOffer sets the video flag but does not clear it, so a reused target
    // would pass a video offer on to the next cash row.
    t = {};
    if (RowOffer(Kind::PlayerCap, panel->playerCapUpBtn, panel->playerCapUpTxt, panel->playerCapVideoBtn, t)) out.push_back(t);
    for (const std::vector<GameObject*>* rows : {&panel->unlockedWorkers, &panel->unlockedWaiters}) {
        for (GameObject* row : *rows) {
            const WorkerUnlockUI* ui = row ? row->GetComponent<WorkerUnlockUI>() : nullptr;
            if (!ui) continue;
            for (const bool speed : {true, false}) {
                // Id and worker flag are set again after each reset, as StaffRow later needs both
                // to find this row.
                t = {};
                t.staffId = ui->Id;
                t.worker = ui->isworker;
                if (speed ? RowOffer(Kind::StaffSpeed, ui->speedUpBtn, ui->speedUpTxt, ui->speedVideoBtn, t)
                          : RowOffer(Kind::StaffCap, ui->capUpBtn, ui->capUpTxt, ui->capVideoBtn, t))
                    out.push_back(t);
            }
        }
    }
}

// The result points into videoRetries_ and holds only until that vector is changed.
const Bot::VideoRetry* Bot::FindVideoRetry(const Target& t) const {
    for (const VideoRetry& r : videoRetries_) {
        if (SameRow(r.row, t)) return &r;
    }
    return nullptr;
}

// Cash targets have no cooldown. A video row without a failure on record is free at once, and one
// with a record is free again from retryAt itself.
bool Bot::OnCooldown(const Target& t) const {
    if (!t.video) return false;
    const VideoRetry* r = FindVideoRetry(t);
    return r && world_.time.time < r->retryAt;
}

// During the tutorial the general offers are not even gathered, so money cannot go to something
// the tutorial did not ask for. The result has kind None when there is nothing to aim at.
Bot::Target Bot::ChooseTarget() {
    Target t;
    const int step = TutorialStep::Index();
    if (step < TutSteps::Finished) {
        // A station the tutorial points at comes before the step checks; these serve the steps
        // whose goal is a level on a panel.
        if (UnlockableStation* s = bot_screen::TutorialTarget()) {
            t.kind = Kind::Station;
            t.station = s;
            t.price = s->CashToUnlock();
        } else if (step == TutSteps::Maker1PanelOpened || step == TutSteps::Maker1SpeedLevel2) {
            const KitchenManager* km = GameManager::KitchenManager();
            t.kind = Kind::MakerSpeed;
            // With no maker the station stays null, and BuyTargetInMakerPanel then refuses the
            // target.
            t.station = km && !km->itemMakers.empty() ? km->itemMakers.front() : nullptr;
            t.price = km ? km->MakerLvlupPrice(0, 1) : 0;
        } else if (step >= TutSteps::UpgradeButtonPressed) {
            t.kind = Kind::PlayerCap;
            t.price = PlayerUpgradePanel::inst ? PlayerUpgradePanel::inst->PlayerCapupPrice(2) : 0;
        }
        // A step that fits no branch returns kind None, so the bot saves its money and waits for
        // the tutorial to move on.
        return t;
    }
    // The member vector is cleared rather than rebuilt, which keeps its memory from one look to
    // the next.
    std::vector<Target>& offers = offers_;
    offers.clear();
    OfferedStations(offers);
    OfferedLevels(offers);
    // Cooling videos must go before the ranking. Videos rank first, so a refused one would win
    // each look and hold up the cash purchases until its wait was over.
    std::erase_if(offers, [this](const Target& o) { return OnCooldown(o); });
    // The smallest tuple wins. A video level gives (0, 0, 1), a maker at 5000 gives (1, 5000, 0),
    // a table at 300 gives (2, 300, 0) and a cash level at 300 gives (2, 300, 1), so they are
    // taken in that order. On a full tie min_element keeps the earlier offer, which favours the
    // order of gathering.
    auto rank = [](const Target& o) {
        return std::tuple{o.video ? 0 : o.kind == Kind::Station && IsMaker(o.station) ? 1 : 2, o.price, o.kind == Kind::Station ? 0 : 1};
    };
    const auto best = std::min_element(offers.begin(), offers.end(), [&](const Target& a, const Target& b) { return rank(a) < rank(b); });
    return best == offers.end() ? t : *best;
}

void Bot::UpdateTarget() {
    // Setting nextTargetLook_ to 0 elsewhere makes the next call look at once, without waiting out
    // the half second.
    if (world_.time.time < nextTargetLook_) return;
    nextTargetLook_ = world_.time.time + kTargetLookEvery;
    Target next = ChooseTarget();
    // The comparison has to come before the overwrite; it keeps the log to one line per change.
    const bool changed = !next.SameAs(target_);
    target_ = next;
    if (changed && LogWanted(LogLevel::Info)) Log("bot: next target {} ({:.0f} s)", target_.Describe(), world_.time.time);
}

bool Bot::TargetAffordable() const {
    if (target_.kind == Kind::None) return false;
    // The cooldown is tested again although ChooseTarget filters by it, because a video can fail
    // after its row was chosen and before the next look.
    return target_.video ? !OnCooldown(target_) : target_.price <= Wallet::Amount();
}

// The row is searched for by id and role at each use, so a target never holds a pointer to a panel
// row. Null means that the panel or the row is not there.
WorkerUnlockUI* Bot::StaffRow(const Target& t) const {
    const PlayerUpgradePanel* panel = PlayerUpgradePanel::inst;
    if (!panel) return nullptr;
    for (GameObject* row : t.worker ? panel->unlockedWorkers : panel->unlockedWaiters) {
        WorkerUnlockUI* ui = row ? row->GetComponent<WorkerUnlockUI>() : nullptr;
        if (ui && ui->Id == t.staffId && ui->isworker == t.worker) return ui;
    }
    return nullptr;
}

// Gives one number that moves when the target is obtained; the video watch compares it before and
// after. Whatever cannot be read counts as 0.
int Bot::LevelOf(const Target& t) const {
    const PlayerUpgradePanel* panel = PlayerUpgradePanel::inst;
    const auto* maker = dynamic_cast<const ItemMaker*>(t.station);
    switch (t.kind) {
        case Kind::None: return 0;
        case Kind::Station: return t.station && t.station->IsPaid() ? 1 : 0;
        case Kind::MakerSpeed: return maker && maker->SoData ? maker->SoData->speedLvl : 0;
        case Kind::MakerCap: return maker && maker->SoData ? maker->SoData->capLvl : 0;
        case Kind::PlayerSpeed: return panel ? panel->SpeedLevel() : 0;
        case Kind::PlayerCap: return panel ? panel->CapLevel() : 0;
        case Kind::StaffSpeed:
        case Kind::StaffCap: {
            const WorkerUnlockUI* row = StaffRow(t);
            return !row ? 0 : t.kind == Kind::StaffSpeed ? row->SpeedLevel() : row->CapLevel();
        }
    }
    return 0;
}

void Bot::StartWatching(const Target& t) {
    // The level now is the mark that KeepWatching compares against. A watch begun at 100 s of game
    // time is given up at 145 s.
    watch_ = {true, t, LevelOf(t), world_.time.time + kVideoPatience};
    // With no video service the press shows nothing: a person sees that at once.
    if (!RewardedVideos::inst) watch_.until = world_.time.time;
    ReleaseStick();
}

bool Bot::KeepWatching() {
    if (!watch_.active) return false;
    ReleaseStick();
    auto retry = std::find_if(videoRetries_.begin(), videoRetries_.end(),
                              [this](const VideoRetry& r) { return SameRow(r.row, watch_.target); });
    if (LevelOf(watch_.target) != watch_.levelBefore) {
        if (retry != videoRetries_.end()) videoRetries_.erase(retry);
    } else if (world_.time.time >= watch_.until) {
        if (retry == videoRetries_.end()) retry = videoRetries_.insert(videoRetries_.end(), VideoRetry{watch_.target});
        const int failures = ++retry->failures;
        retry->retryAt = world_.time.time + std::min(kFirstVideoRetry * std::ldexp(1.0, failures - 1), kLongestVideoRetry);
        if (LogWanted(LogLevel::Info)) Log("bot: no reward for {}; tried again later", watch_.target.Describe());
    } else {
        return true;
    }
    watch_.active = false;
    nextTargetLook_ = 0;  // the offer has changed
    const PlayerUpgradePanel* panel = PlayerUpgradePanel::inst;
    if (PanelLevel(watch_.target.kind) && panel && panel->PanelShown()) Press(panel->closeBtn, "the upgrade panel's close button");
    return false;
}

bool Bot::BuyTargetOnUpgradePanel() {
    PlayerUpgradePanel* panel = PlayerUpgradePanel::inst;
    if (!panel || !panel->upgradePanel || !PanelLevel(target_.kind) || !TargetAffordable()) return false;
    if (world_.time.time < nextUpgradeLook_) return false;
    nextUpgradeLook_ = world_.time.time + 1.0;
    const bool player = target_.kind == Kind::PlayerSpeed || target_.kind == Kind::PlayerCap;
    if (!panel->PanelShown()) Press(panel->upgradeBtn, "the upgrade button");
    if (Image* tab = player ? panel->playerTabBtn : panel->staffTabBtn)
        Press(tab->gameObject->GetComponent<Button>(), player ? "the upgrade panel's player tab" : "the upgrade panel's staff tab");
    Button* btn = nullptr;
    Text* label = nullptr;
    GameObject* badge = nullptr;
    if (target_.kind == Kind::PlayerSpeed) {
        btn = panel->playerSpeedUpBtn, label = panel->playerSpeedUpTxt, badge = panel->playerSpeedVideoBtn;
    } else if (target_.kind == Kind::PlayerCap) {
        btn = panel->playerCapUpBtn, label = panel->playerCapUpTxt, badge = panel->playerCapVideoBtn;
    } else if (WorkerUnlockUI* row = StaffRow(target_)) {
        const bool speed = target_.kind == Kind::StaffSpeed;
        btn = speed ? row->speedUpBtn : row->capUpBtn;
        label = speed ? row->speedUpTxt : row->capUpTxt;
        badge = speed ? row->speedVideoBtn : row->capVideoBtn;
    }
    if (target_.video) {
        if (OffersVideo(btn, badge) && PressTargetButton(btn, nullptr)) {
            StartWatching(target_);
            return true;
        }
    } else if (PressTargetButton(btn, label) && LogWanted(LogLevel::Info)) {
        Log("bot: bought {} ({:.0f} s)", target_.Describe(), world_.time.time);
    }
    nextTargetLook_ = 0;
    Press(panel->closeBtn, "the upgrade panel's close button");
    return true;
}

bool Bot::BuyTargetInMakerPanel() {
    MakerLvlupPanel* panel = MakerLvlupPanel::inst;
    if (!panel || !MakerLevel(target_.kind) || !target_.station || !TargetAffordable()) return false;
    const auto* maker = dynamic_cast<const ItemMaker*>(target_.station);
    if (!maker || panel->ShownMakerId() != maker->Id) return false;
    const bool speed = target_.kind == Kind::MakerSpeed;
    Button* btn = speed ? panel->makerSpeedUpBtn : panel->makerCapUpBtn;
    if (target_.video) {
        if (!OffersVideo(btn, speed ? panel->makerSpeedVideoBtn : panel->makerCapVideoBtn) || !PressTargetButton(btn, nullptr))
            return false;
        StartWatching(target_);
        return true;
    }
    if (!PressTargetButton(btn, speed ? panel->makerSpeedUpTxt : panel->makerCapUpTxt)) return false;
    if (LogWanted(LogLevel::Info)) Log("bot: bought {} ({:.0f} s)", target_.Describe(), world_.time.time);
    nextTargetLook_ = 0;
    return true;
}

}  // namespace orc
