/*
 * Keeps the money of a stack and its visible bundles in step. Payments enter through PayIn, which
 * either books them at once or schedules one landing per flying bundle, and each landing adds its
 * value and shows a slot. Money leaves through TakeTopBundle, after which ClearBundlesIfEmpty can
 * reset the count.
 */
#include "cash/cash_stack.hpp"

#include <cmath>

#include "cash/cash_manager.hpp"
#include "core/wallet.hpp"
#include "platform/behaviour.hpp"
#include "platform/game_object.hpp"

namespace orc {
namespace {
constexpr float kBundleValue = 10.0f;  // what one landed bundle of a customer's payment is worth
constexpr float kLandDelay = 0.5f;     // a flight's length: the bundle lands when it arrives
constexpr float kPayerRise = 1.0f;     // bundles leave from above the paying customer
}  // namespace

void CashStack::ShowNextBundle() {
    if (CashIndex < 0) CashIndex = 0;
    if (CashIndex >= Capacity()) return;
    // An empty slot is counted all the same, so the index keeps matching the position in cashes.
    if (GameObject* b = cashes[static_cast<std::size_t>(CashIndex)]) b->SetActive(true);
    ++CashIndex;
}

void CashStack::HideAllBundles() {
    for (GameObject* b : cashes) {
        if (b) b->SetActive(false);
    }
}

void CashStack::TakeTopBundle(CashAction& action, Vec3 fallbackPos) {
    const int shown = CashIndex < Capacity() ? CashIndex : Capacity();
    if (shown <= 0) {
        // Nothing to divide by: what is left leaves as one bundle.
        float rest = CashAmount;
        CashAmount = 0;
        CashIndex = 0;
        action(rest, fallbackPos);
        return;
    }
    // Dividing by the bundles still shown keeps the shares equal: 30 over 3 gives 10, then 20 over
    // 2, then 10 over 1, which leaves 0.
    float share = CashAmount / static_cast<float>(shown);
    // Amount and count drop before the action runs, so an action that looks at the stack finds the
    // bundle already gone.
    CashAmount -= share;
    CashIndex = shown - 1;
    GameObject* top = cashes[static_cast<std::size_t>(CashIndex)];
    action(share, top ? top->Position() : fallbackPos);
    if (top) top->SetActive(false);
}

void CashStack::ClearBundlesIfEmpty() {
    if (CashAmount > 0 || CashIndex <= 0) return;
    CashIndex = 0;
    HideAllBundles();
}

Vec3 CashStack::LandingPosition(Vec3 fallbackPos) const {
    return !cashes.empty() && cashes[0] ? cashes[0]->Position() : fallbackPos;
}

void SeatCashStack::AddTempCashToCash() {
    CashAmount += kBundleValue;
    TempCashAmount -= kBundleValue;
    ShowNextBundle();
}

void SeatCashStack::PayIn(Behaviour& owner, bool onScreen, int amount, Vec3 payerPos, Vec3 fallbackPos) {
    if (Wallet* wallet = Wallet::inst) wallet->AddCashPerMin(amount);
    // Rounds up, so a payment of 4 still sends one bundle.
    const int bundles = static_cast<int>(std::ceil(static_cast<float>(amount) / kBundleValue));
    if (onScreen) {
        TempCashAmount += static_cast<float>(amount);
        const Vec3 landing = LandingPosition(fallbackPos);
        for (int i = 0; i < bundles; ++i) {
            // Without a manager no bundle is drawn, but the landing below is still scheduled and
            // the money arrives.
            if (CashManager* cm = CashManager::inst) cm->SendCash(payerPos + Vec3::Up() * kPayerRise, landing, false);
            // One landing per bundle; none cancels another.
            owner.Invoke("AddTempCashToCash", kLandDelay, [this] { AddTempCashToCash(); });
        }
        return;
    }
    TempCashAmount = 0;
    CashAmount += static_cast<float>(amount);
    // Slots may run out before the money does: 50 paid into 3 empty slots shows 3 bundles, and
    // CashAmount still holds all 50, so each carries a larger share.
    for (int i = 0; i < bundles && CashIndex < Capacity(); ++i) ShowNextBundle();
}

}  // namespace orc
