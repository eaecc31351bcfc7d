#include "player/player_zones.hpp"

#include <algorithm>
#include <cmath>

#include "cash/cash_collect.hpp"
#include "cash/cash_manager.hpp"
#include "core/game_manager.hpp"
#include "core/hud.hpp"
#include "core/item.hpp"
#include "core/settings_keys.hpp"
#include "core/tutorial_step.hpp"
#include "core/wallet.hpp"
#include "dining/chair.hpp"
#include "dining/table.hpp"
#include "farm/item_source.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/physics_collider.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"

namespace orc {
namespace {
// Used as it stands as the target for collected cash, but added to the player's position as the
// start for cash paid out.
constexpr Vec3 kAbovePlayer{0, 0.75f, 0};

void CompleteTutorialStep(int step) { TutorialStep::Report(step); }
int CurrentStep() { return TutorialStep::Index(); }
void ResetInactivity() { Hud::ResetInactivity(); }
int WalletAmount() { return Wallet::Amount(); }
// Spending is adding a negative amount; without a wallet it does nothing.
void Spend(int amount) {
    if (Wallet::inst) Wallet::inst->AddCurrency(static_cast<float>(-amount), Keys::Currency_1.name);
}
}  // namespace

void PlayerZones::Awake() {
    player_ = gameObject->GetComponent<PlayerController>();
    offered_.reserve(PlayerController::kMostCarried);
}

float PlayerZones::Now() const { return static_cast<float>(world->time.time); }
// Picking and dropping both go by this clock, so a pick also delays the next drop by pickGap,
// whatever the station. Cash has its own clock and does not hold items up.
bool PlayerZones::ItemClockAllows() const { return Now() > lastPickTime + pickGap; }
bool PlayerZones::CashClockAllows() const { return Now() > lastCashTime + cashGap; }

// The match is exact, including case. The plain stool cash tag and its five numbered forms share
// one kind, and an unknown tag becomes Other, which has no handler of its own.
PlayerZones::ZoneKind PlayerZones::KindOf(std::string_view tag) {
    using namespace std::string_view_literals;
    struct Named {
        std::string_view tag;
        ZoneKind kind;
    };
    static constexpr Named kKinds[] = {
        {"ItemSource"sv, ZoneKind::ItemSource},
        {"MakerPick"sv, ZoneKind::MakerPick},
        {"MakerDrop"sv, ZoneKind::MakerDrop},
        {"TableCash"sv, ZoneKind::TableCash},
        {"StoolCash"sv, ZoneKind::StoolCash},
        {"StoolCash1"sv, ZoneKind::StoolCash},
        {"StoolCash2"sv, ZoneKind::StoolCash},
        {"StoolCash3"sv, ZoneKind::StoolCash},
        {"StoolCash4"sv, ZoneKind::StoolCash},
        {"StoolCash5"sv, ZoneKind::StoolCash},
        {"CashHolder"sv, ZoneKind::CashHolder},
        {"TableDrop"sv, ZoneKind::TableDrop},
        {"StoolDrop"sv, ZoneKind::StoolDrop},
        {"Bin"sv, ZoneKind::Bin},
        {"MakerLvlup"sv, ZoneKind::MakerLvlup},
        {"UnlockItemSource"sv, ZoneKind::UnlockItemSource},
        {"UnlockItemMaker"sv, ZoneKind::UnlockItemMaker},
        {"UnlockDiningTab"sv, ZoneKind::UnlockDiningTab},
        {"UnlockDiningBar"sv, ZoneKind::UnlockDiningBar},
        {"UnlockNPC"sv, ZoneKind::UnlockNPC},
    };
    // Most tags differ in length from most names, so nearly every miss costs one comparison.
    for (const Named& n : kKinds) {
        if (n.tag.size() == tag.size() && n.tag == tag) return n.kind;
    }
    return ZoneKind::Other;
}

// The canvas copies the camera's direction instead of pointing at the camera, so it lies parallel
// to the screen wherever the player stands.
void PlayerZones::FaceCamera() {
    if (playerCanvas && GameManager::camTrans) playerCanvas->SetForward(GameManager::camTrans->Forward());
}

void PlayerZones::ShowPanel(bool on) {
    if (playerCanvas) playerCanvas->SetActive(on);
}

// The shared end of all three kinds of cash zone, called back with the amount and where it came
// from. The wallet, the tally and the flying cash are each skipped when their owner does not
// exist.
void PlayerZones::PickCash(float amount, Vec3 startPos) {
    if (Wallet::inst) Wallet::inst->AddCurrency(amount, Keys::Currency_1.name);
    if (GameManager::inst) GameManager::inst->tally.Collected(amount);
    if (CashManager::inst) CashManager::inst->SendCash(startPos, kAbovePlayer, true);
}

// Only the bin prepares the bar on entry, in red. Unlock zones set the same bar to green at their
// first stay notice, in FillUnlockBar.
void PlayerZones::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Bin") && player_ && player_->StockCount > 0) {
        FaceCamera();
        if (fillBar) {
            fillBar->fillAmount = 0;
            fillBar->color = Color::Red();
        }
        ShowPanel(true);
    }
}

void PlayerZones::OnTriggerStay(Collider& other) {
    if (!player_) return;
    GameObject& zone = *other.gameObject;
    const ZoneKind kind = KindOf(other.Tag());
    // Every test is independent, in this fixed order; a zone has one kind, so one branch acts,
    // except the payment block's first steps, which run for every zone while the bar is full.
    if (kind == ZoneKind::ItemSource) AtItemSource(zone);
    if (kind == ZoneKind::MakerPick) AtMakerPick(zone);
    if (kind == ZoneKind::MakerDrop) AtMakerDrop(zone);
    if (kind == ZoneKind::TableCash) AtTableCash(zone);
    if (kind == ZoneKind::StoolCash) AtStoolCash(zone);
    if (kind == ZoneKind::CashHolder) AtCashHolder(zone);
    if (kind == ZoneKind::TableDrop) AtTableDrop(zone);
    if (kind == ZoneKind::StoolDrop) AtStoolDrop(zone);
    if (kind == ZoneKind::Bin) AtBin();
    // Filling comes before paying, so the notice that completes the bar can also make the first
    // payment. After that the timer stands still at or above unlockTime until the zone is left.
    if (IsUnlock(kind) && unlockTimer < unlockTime && WalletAmount() > 0) FillUnlockBar();
    if (unlockTimer >= unlockTime) PayIntoUnlock(zone, kind);
    if (kind == ZoneKind::MakerLvlup) AtMakerLvlup(zone);
}

// Forgetting the station here makes the next visit look it up again; a pointer left behind would
// make the handlers act on the previous station. The cash holder and the dining bar are not
// cleared on exit.
void PlayerZones::OnTriggerExit(Collider& other) {
    const ZoneKind kind = KindOf(other.Tag());
    if (IsUnlock(kind)) {
        // Leaving early loses the progress: the next visit fills the bar from the start.
        unlockTimer = 0;
        ShowPanel(false);
    }
    switch (kind) {
        case ZoneKind::UnlockItemSource: unlockItemSource = nullptr; break;
        case ZoneKind::ItemSource: itemSourceTrig = nullptr; break;
        case ZoneKind::UnlockItemMaker: unlockItemMaker = nullptr; break;
        case ZoneKind::MakerPick:
        case ZoneKind::MakerDrop: itemMakerTrig = nullptr; break;
        case ZoneKind::UnlockDiningTab: unlockDiningTab = nullptr; break;
        case ZoneKind::UnlockNPC: unlockNPC = nullptr; break;
        // These zones share the table and chair pointers, so leaving any one of them forgets both.
        case ZoneKind::TableCash:
        case ZoneKind::TableDrop:
        case ZoneKind::StoolDrop:
            diningTableTrig = nullptr;
            diningChair = nullptr;
            break;
        case ZoneKind::MakerLvlup:
            // The chosen maker is dropped in the kitchen manager, the HUD and here. Clearing
            // lvlupItemMaker is what allows the panel to open again.
            if (KitchenManager* km = GameManager::KitchenManager()) km->LvlupMaker = nullptr;
            if (Hud::inst) Hud::inst->UI_Maker_LvlupExit();
            lvlupItemMaker = nullptr;
            break;
        case ZoneKind::Bin: ShowPanel(false); break;
        default: break;
    }
}

void PlayerZones::AtItemSource(GameObject& zone) {
    if (player_->StockCount >= player_->pickCapacity || !ItemClockAllows()) return;
    if (!itemSourceTrig) itemSourceTrig = zone.GetComponentInParent<ItemSource>();
    if (!itemSourceTrig) return;
    // SendItem can refuse even with stock present. The pick and the clock depend on its answer, so
    // a refusal costs no waiting time.
    if (itemSourceTrig->StockCount > 0 && itemSourceTrig->SendItem()) {
        player_->PickItem(itemSourceTrig->itemName());
        lastPickTime = Now();
    }
}

// Works like AtItemSource, but counts only the maker's baked stock.
void PlayerZones::AtMakerPick(GameObject& zone) {
    if (player_->StockCount >= player_->pickCapacity || !ItemClockAllows()) return;
    if (!itemMakerTrig) itemMakerTrig = zone.GetComponentInParent<ItemMaker>();
    if (!itemMakerTrig) return;
    if (itemMakerTrig->BakedStock > 0 && itemMakerTrig->SendItem()) {
        player_->PickItem(itemMakerTrig->itemName());
        lastPickTime = Now();
    }
}

void PlayerZones::AtMakerDrop(GameObject& zone) {
    if (player_->StockCount < 1 || !ItemClockAllows()) return;
    if (!itemMakerTrig) itemMakerTrig = zone.GetComponentInParent<ItemMaker>();
    if (!itemMakerTrig || !itemMakerTrig->CanReceive()) return;
    // From the top of the stack down: the first item the maker takes goes, whatever its height.
    for (auto it = player_->PickedItems.rbegin(); it != player_->PickedItems.rend(); ++it) {
        Item* item = *it;
        if (!item || !itemMakerTrig->TakesIngredient(item->itemName)) continue;
        lastPickTime = Now();
        itemMakerTrig->ReceiveItem(item->itemName);
        // DropItem erases from PickedItems, which invalidates the iterator, so the loop has to end
        // right after it. It also returns the item to its pool, which is why the maker is given
        // the kind beforehand.
        player_->DropItem(item);
        CompleteTutorialStep(TutSteps::IngredientDropped);
        return;
    }
}

void PlayerZones::AtTableCash(GameObject& zone) {
    if (!CashClockAllows()) return;
    if (!diningTableTrig) diningTableTrig = zone.GetComponentInParent<Table>();
    if (!diningTableTrig || !diningTableTrig->HaveCash()) return;
    // The clock starts before the cash is sent, so the gap counts from the request, not from when
    // the callback arrives.
    lastCashTime = Now();
    diningTableTrig->SendCash([this](float amount, Vec3 from) { PickCash(amount, from); });
}

void PlayerZones::AtStoolCash(GameObject& zone) {
    if (!CashClockAllows()) return;
    // Leaving a stool's cash zone does not clear diningChair, so a kept pointer could still be the
    // previous stool.
    diningChair = zone.GetComponentInParent<Chair>();  // always anew
    if (!diningChair || diningChair->CashAmount <= 0) return;
    lastCashTime = Now();
    diningChair->SendCash([this](float amount, Vec3 from) { PickCash(amount, from); });
}

void PlayerZones::AtCashHolder(GameObject& zone) {
    // One bundle per stay notice: this zone ignores the cash clock.
    if (!cashHolder) cashHolder = zone.GetComponentInParent<CashCollect>();
    if (!cashHolder) return;
    if (cashHolder->CashAmount > 0) {
        // The clock is set though not consulted here, so cash taken from a holder still delays the
        // next table, stool or unlock payment.
        lastCashTime = Now();
        cashHolder->SendCash([this](float amount, Vec3 from) { PickCash(amount, from); });
    } else {
        CompleteTutorialStep(TutSteps::StartCashCollected);
    }
}

// Receivers get a copy because their callback drops an item from PickedItems, which would
// otherwise change the list they were handed. Only the pointers are copied, and the next call
// overwrites the same buffer.
const std::vector<Item*>& PlayerZones::OfferStack() {
    // As much room as the player's stack has, so that the copy never grows in play.
    offered_.reserve(player_->PickedItems.capacity());
    offered_.assign(player_->PickedItems.begin(), player_->PickedItems.end());
    return offered_;
}

void PlayerZones::AtTableDrop(GameObject& zone) {
    if (player_->StockCount < 1 || !ItemClockAllows()) return;
    if (!diningTableTrig) diningTableTrig = zone.GetComponentInParent<Table>();
    if (!diningTableTrig || !diningTableTrig->CanReceive()) return;
    diningTableTrig->ReceiveItem(OfferStack(), [this](bool received, ItemName kind) {
        if (!received) return;  // the clock stays: the next notice tries again at once
        lastPickTime = Now();
        // The receiver reports a kind, not a particular item, so the lowest carried item of that
        // kind leaves the stack.
        player_->DropItem(kind);
        if (kind == ItemName::AppleGlass && CurrentStep() <= TutSteps::AppleGlassServed)
            CompleteTutorialStep(TutSteps::AppleGlassServed);
    });
}

void PlayerZones::AtStoolDrop(GameObject& zone) {
    if (player_->StockCount < 1 || !ItemClockAllows()) return;
    if (!diningTableTrig) diningTableTrig = zone.GetComponentInParent<Table>();
    // Always the stool of this zone: a stool's cash zone caches its stool and leaving that zone
    // keeps it, so the cached one may be the stool the player took cash from, a step away.
    diningChair = zone.GetComponentInParent<Chair>();
    if (!diningTableTrig || !diningChair || !diningTableTrig->CanReceive(diningChair)) return;
    diningChair->ReceiveItem(OfferStack(), [this](bool received, ItemName kind) {
        if (!received) return;
        lastPickTime = Now();
        player_->DropItem(kind);
    });
}

void PlayerZones::AtBin() {
    if (player_->StockCount < 1) return;
    ResetInactivity();
    FaceCamera();
    // With no bar to fill there is nothing to wait for, so the whole stack goes at once.
    if (!fillBar) {
        player_->TrashDrop();
        return;
    }
    fillBar->fillAmount += 0.02f;
    if (fillBar->fillAmount >= 1.0f - 1e-5f) {  // fifty notices of 0.02 reach 1 up to rounding
        // This sets StockCount to 0, so further notices at the bin stop at the first test.
        player_->TrashDrop();
        ShowPanel(false);
    }
}

void PlayerZones::FillUnlockBar() {
    FaceCamera();
    // A timer of 0 marks the first notice of a visit, the only one that resets the bar and opens
    // the panel.
    if (unlockTimer <= 0) {
        unlockTimer = 0;
        if (fillBar) {
            fillBar->fillAmount = 0;
            fillBar->color = Color::Green();
        }
        ShowPanel(true);
    }
    // The step is fixed per notice, not taken from the frame time: an unlockTime of 1 takes about
    // fifty notices.
    unlockTimer += 0.02f;
    if (fillBar) fillBar->fillAmount = unlockTimer / unlockTime;
}

bool PlayerZones::UnlockStation(GameObject& zone, ZoneKind kind, UnlockableStation*& station) {
    // The cache is passed by reference, so one lookup serves four station members. Finding a
    // station resets the payment growth, and since leaving clears these caches, each new visit
    // starts again with small portions.
    auto find = [&](UnlockableStation*& cache) {
        if (!cache) {
            cache = zone.GetComponentInParent<UnlockableStation>();
            cashCutMultiplier = 1;
            cashSpendAddition = 1;
        }
        station = cache;
        return station != nullptr;
    };
    if (kind == ZoneKind::UnlockItemSource) return find(unlockItemSource);
    if (kind == ZoneKind::UnlockItemMaker) return find(unlockItemMaker);
    if (kind == ZoneKind::UnlockDiningTab) return find(unlockDiningTab);
    if (kind == ZoneKind::UnlockNPC) return find(unlockNPC);
    if (kind == ZoneKind::UnlockDiningBar) {
        // Each zone of the bar is its own piece, found anew; to the payer the bar is one station,
        // never forgotten, so the portion keeps growing across its pieces and visits.
        if (!unlockDiningBar) {
            cashCutMultiplier = 1;
            cashSpendAddition = 1;
        }
        UnlockableStation* piece = zone.GetComponentInParent<UnlockableStation>();
        if (piece) unlockDiningBar = piece;
        station = piece;
        return station != nullptr;
    }
    return false;
}

// Does its first two steps for zones of any kind, then pays only at an unlock zone and at most
// once per cashGap.
void PlayerZones::PayIntoUnlock(GameObject& zone, ZoneKind kind) {
    ResetInactivity();
    ShowPanel(false);
    if (!IsUnlock(kind) || !CashClockAllows()) return;
    UnlockableStation* station = nullptr;
    if (!UnlockStation(zone, kind, station)) return;
    PayPortion(*station, zone);
}

// Takes one portion, larger each time. Suppose cashIncreasePercent is 10, cashDiv 100 and 500
// remain, with both growth values at 1. As 50 is not below 1, the addition becomes 1 + 5 = 6 and
// the multiplier 7, so 7 is paid. With 493 left the addition is 11 and the multiplier 18. Once the
// multiplier exceeds a tenth of the rest, it grows only by cashDropIncrement.
void PlayerZones::PayPortion(UnlockableStation& station, GameObject& zone) {
    int wallet = WalletAmount();
    int remaining = station.CashToUnlock();
    if (wallet <= 0 || remaining <= 0) return;
    float r = static_cast<float>(remaining);
    if (r / cashIncreasePercent < cashCutMultiplier) {
        cashCutMultiplier += cashDropIncrement;
    } else {
        cashSpendAddition += std::ceil(r / cashDiv);
        cashCutMultiplier += cashSpendAddition;
    }
    // A portion never exceeds the wallet or the price left. With a multiplier of 55, a wallet of
    // 40 and 300 remaining, 40 is paid; with 30 remaining, the last 30 are.
    int portion = cashCutMultiplier <= static_cast<float>(wallet) && cashCutMultiplier <= r
                      ? static_cast<int>(std::floor(cashCutMultiplier))
                      : std::min(wallet, remaining);
    cashToCut = portion;
    lastCashTime = Now();
    Spend(portion);
    station.PayCash(portion);
    if (CashManager::inst) CashManager::inst->SendCash(gameObject->Position() + kAbovePlayer, zone.Position(), false);
}

void PlayerZones::AtMakerLvlup(GameObject& zone) {
    int step = CurrentStep();
    // Walking through does not open the panel: the stick must be nearly at rest. A maker already
    // held means it has opened during this visit, and the tutorial must be at the panel step or
    // past the speed upgrade.
    if (player_->Input().Magnitude() > 0.1f || lvlupItemMaker ||
        !(step == TutSteps::Maker1PanelOpened || step > TutSteps::Maker1SpeedLevel2))
        return;
    ItemMaker* maker = zone.GetComponentInParent<ItemMaker>();
    if (!maker) return;
    ResetInactivity();
    lvlupItemMaker = maker;
    // The kitchen manager learns the maker before the HUD shows the panel for it.
    if (KitchenManager* km = GameManager::KitchenManager()) km->LvlupMaker = maker;
    if (Hud* hud = Hud::inst) {
        hud->UI_Map_Anim(false);
        hud->ShowMakerLvlup(maker->Id, maker->machineSprite, maker->machineName);
    }
}

}  // namespace orc
