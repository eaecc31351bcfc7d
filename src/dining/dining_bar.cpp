#include "dining/dining_bar.hpp"

#include "core/analytics_sender.hpp"
#include "core/game_manager.hpp"
#include "dining/chair.hpp"
#include "dining/dining_manager.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"

namespace orc {
namespace {
constexpr float kGrowTime = 0.5f;
constexpr float kStoolGrowTime = 0.3f;
}  // namespace

// --- BarPiece ----------------------------------------------------------------------------------

void BarPiece::Attach(UnlockPriceData* data, bool bought) {
    // A refresh while this piece's purchase plays keeps the purchase started, so that a payment
    // made meanwhile cannot complete it a second time.
    if (UnlockData() != data) SetUnlockData(data);
    // Only sets the mark: a later call with bought false leaves it standing, while Unlocked
    // follows the argument.
    if (bought) MarkUnlockStarted();
    Unlocked = bought;
}

void BarPiece::OnPaidInFull() {
    TweenFill([this] {
        if (bar) bar->PieceBought(index);
    });
}

// --- DiningBar ---------------------------------------------------------------------------------

void DiningBar::LoadStart(ObjectArray<UnlockPriceData>& unlockData, bool unlockOnceFlag) {
    entries_ = &unlockData;
    unlockOnce = unlockOnceFlag;
    // A short record only warns. With 3 entries and 5 pieces, soData gives null for pieces 3 and
    // 4, which then count as unpaid.
    if (!unlockData || unlockData->size() < pieces.size())
        LogWarning("bar record has {} entries, the scene {} pieces=>", unlockData ? unlockData->size() : 0, pieces.size());
    SetAccordingData();
}

void DiningBar::LoadStart() {
    if (!entries_) return;  // not loaded yet: nothing to apply
    SetAccordingData();
}

UnlockPriceData* DiningBar::soData(std::size_t i) const {
    // Both the list and a single slot can be empty, so each is tested before use. The result
    // points into the shared record, which is how payments land there.
    if (!entries_ || !*entries_ || i >= (*entries_)->size()) return nullptr;
    std::optional<UnlockPriceData>& e = (**entries_)[i];
    return e ? &*e : nullptr;
}

bool DiningBar::EntryPaid(std::size_t i) const {
    const UnlockPriceData* d = soData(i);
    // A missing entry is never paid; a price of 0 is met with nothing paid.
    return d && d->paidAmount >= d->unlockPrice;
}

void DiningBar::SetStoolShown(std::size_t i, bool shown) {
    // Hidden means scale zero; the stool's active state is not touched here.
    if (i < chairs.size() && chairs[i]) chairs[i]->gameObject->SetLocalScale(shown ? Vec3::One() : Vec3::Zero());
}

void DiningBar::SetCounterShown(bool shown) {
    if (!itemToAnim) return;
    itemToAnim->SetLocalScale(shown ? Vec3::One() : Vec3::Zero());
    if (shown) itemToAnim->SetActive(true);
}

// Attaches every piece first, then handles one of three cases: counter not bought, everything
// bought at once, or stools bought one by one.
void DiningBar::SetAccordingData() {
    const std::size_t n = pieces.size();
    for (std::size_t i = 0; i < n; ++i) pieces[i]->Attach(soData(i), EntryPaid(i));
    if (n == 0) return;

    // Entry 0 gates the rest: even if entry 1 is already paid, its stool stays hidden until the
    // counter is bought.
    if (!EntryPaid(0)) {
        for (std::size_t i = 1; i < n; ++i) {
            pieces[i]->ShowZone(false);
            SetStoolShown(i, false);
        }
        pieces[0]->ShowPrice();
        SetStoolShown(0, false);
        SetCounterShown(false);
        ShowFirstZoneAtLoad();
        return;
    }
    if (unlockOnce) {
        SetCounterShown(true);
        for (std::size_t i = 0; i < n; ++i) {
            // The later entries may still be unpaid in the record, so the first loop attached them
            // as not bought; this overrides that.
            pieces[i]->Attach(soData(i), true);
            pieces[i]->ShowZone(false);
            SetStoolShown(i, true);
            if (i < chairs.size() && chairs[i]) chairs[i]->Unloked = true;
        }
        Unlocked = true;
        OnUnlcok();
        return;
    }
    // The counter belongs to entry 0: a game loaded with it bought shows it, whatever scale the
    // scene gave it.
    SetCounterShown(true);
    bool all = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (!EntryPaid(i)) {
            all = false;
            pieces[i]->ShowPrice();
            // Once the counter is bought, the stools' zones show whatever the tutorial step.
            pieces[i]->ShowZone(soData(i) != nullptr);
            SetStoolShown(i, false);
            continue;
        }
        pieces[i]->ShowZone(false);
        SetStoolShown(i, true);
        // Each stool counts as soon as its own entry is paid, while the bar's own Unlocked waits
        // for the last one.
        if (i < chairs.size() && chairs[i]) chairs[i]->Unloked = true;
    }
    if (!all) return;
    Unlocked = true;
    OnUnlcok();
}

void DiningBar::ShowFirstZoneAtLoad() {
    bool show = GatePassed();
    // No early exit at the first locked station: each locked one needs its own callback, since any
    // of them may be the last to unlock.
    for (UnlockableStation* d : dependentToUnlock) {
        if (!d || d->Unlocked) continue;
        show = false;
        // Once per bar: the tutorial's refreshes would otherwise pile up the same call.
        if (!dependencyHooked_) d->OnUnlockActList.emplace_back([this] { RecheckBarDependency(); });
    }
    // Set after the loop, because setting it inside would hook only the first locked station.
    dependencyHooked_ = true;
    pieces[0]->ShowZone(show);
}

void DiningBar::RecheckBarDependency() {
    // Called by each dependency as it unlocks; with two still locked, the first call returns here
    // and the second opens the zone.
    if (pieces.empty() || EntryPaid(0) || AnyDependencyLocked()) return;
    pieces[0]->ShowZone(GatePassed());
}

BarPiece* DiningBar::PieceOfZone(const GameObject* zone) const {
    for (BarPiece* p : pieces) {
        if (p && zone && p->unlockTrig == zone) return p;
    }
    return nullptr;
}

int DiningBar::CashToUnlock(const GameObject* unlockTrig) const {
    const BarPiece* p = PieceOfZone(unlockTrig);
    return p ? p->CashToUnlock() : 0;
}

void DiningBar::PayCash(int amount, const GameObject* unlockTrig) {
    BarPiece* p = PieceOfZone(unlockTrig);
    if (!p) {
        LogWarning("no bar piece has this zone=> {}", unlockTrig ? unlockTrig->name : std::string("none"));
        return;
    }
    p->PayCash(amount);
}

void DiningBar::PieceBought(int i) {
    // A negative index turns into a huge unsigned value, so the single bound check below rejects
    // it too.
    const auto k = static_cast<std::size_t>(i);
    if (k >= pieces.size()) return;
    if (PlayerController* player = PlayerController::inst; player && k < playerTargetPoints.size() && playerTargetPoints[k])
        player->MoveOnPos(playerTargetPoints[k]->Position());
    Tweens& tweens = world->GetTweens();
    if (pieces[k]->unlockTrig) tweens.Scale(pieces[k]->unlockTrig, Vec3::Zero(), kGrowTime);
    if (itemToAnim) itemToAnim->SetActive(true);
    // Without a counter object a plain wait of the same length stands in, so the completion step
    // still runs after half a second.
    TweenHandle grow = itemToAnim ? tweens.Scale(itemToAnim, Vec3::One(), kGrowTime) : tweens.Wait(gameObject, kGrowTime);
    grow.OnComplete([this, k] {
        SetAccordingData();
        // Again now that the stool counts: a bar that is the only seat starts the flow here.
        if (DiningManager* dining = GameManager::DiningManager()) dining->StartCustomersIn();
        if (k == 0 && !chairs.empty() && chairs[0]) {
            // Drops tweens still running on the first stool, so that only the new one drives its
            // scale.
            world->GetTweens().KillAll(chairs[0]->gameObject);
            world->GetTweens().Scale(chairs[0]->gameObject, Vec3::One(), kStoolGrowTime);
        }
    });
    // Started with the growth, before the stool counts as bought: the flow waits for a seat.
    if (DiningManager* dining = GameManager::DiningManager()) dining->StartCustomersIn();
    ReportDesignEvent(UnlockEventName(k));
}

EventName DiningBar::UnlockEventName(std::size_t i) const {
    const UnlockPriceData* d = soData(i);
    return EventName("Map1:Dining:UnlockBar:", d ? d->id : 0);
}

}  // namespace orc
