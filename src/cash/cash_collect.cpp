#include "cash/cash_collect.hpp"

#include <cmath>

#include "core/settings_keys.hpp"
#include "platform/world.hpp"

namespace orc {

void CashCollect::Start() {
    Settings& s = world->GetSettings();
    if (!Has(s, Keys::StartCurrency_1)) Set(s, Keys::StartCurrency_1, startCashAmount);
    AddCash(Get(s, Keys::StartCurrency_1, startCashAmount));
    shown_ = true;
}

void CashCollect::Refill(float amount) {
    Set(world->GetSettings(), Keys::StartCurrency_1, amount);
    if (shown_) AddCash(amount - CashAmount);
}

void CashCollect::AddCash(float amount) {
    CashAmount += amount;
    const int n = Capacity();
    if (CashIndex >= n) return;
    int k = n;
    if (startCashAmount > 0) {
        const float bundles = std::floor(CashAmount / (startCashAmount / static_cast<float>(n)));
        k = bundles < static_cast<float>(n) ? static_cast<int>(bundles) : n;
    }
    // A remainder worth less than one bundle still needs a bundle to be collected by.
    if (CashAmount > 0 && k < 1) k = 1;
    if (CashAmount <= 0 || k < 0) k = 0;
    for (int i = 0; i < n; ++i) {
        if (cashes[static_cast<std::size_t>(i)]) cashes[static_cast<std::size_t>(i)]->SetActive(i < k);
    }
    CashIndex += k;
    if (CashIndex > n) CashIndex = n;
}

void CashCollect::SendCash(CashAction action) {
    if (CashAmount <= 0) return;
    TakeTopBundle(action, gameObject->Position());
    // The settings are written at the end of the frame, with the wallet the action raised.
    Set(world->GetSettings(), Keys::StartCurrency_1, CashAmount);
    ClearBundlesIfEmpty();
}

}  // namespace orc
