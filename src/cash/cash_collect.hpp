#pragma once
// A standing pile of bundles holding an amount of money that the player collects bundle by
// bundle: the start money. What is left stays in the settings store ("StartCurrency_1"), so a
// restart shows the pile as it was left.
#include "cash/cash_stack.hpp"
#include "platform/behaviour.hpp"

namespace orc {

class CashCollect : public Behaviour, public CashStack {
public:
    float startCashAmount = 30;  // the money of a full pile

    // Fills the pile with `amount` and shows its bundles, each worth startCashAmount / capacity.
    // Money worth less than one bundle still shows one, so it can be collected.
    void AddCash(float amount);
    // Takes the top bundle and hands its share to `action` before returning. Called only while
    // CashAmount is above 0; does nothing otherwise.
    void SendCash(CashAction action);
    // Sets what the pile holds to `amount`, in the settings and, once the pile shows its cash, on
    // screen (a restart that finds the player unable to pay for the first stations refills it).
    void Refill(float amount);

    void Start() override;

private:
    bool shown_ = false;  // Start has shown the saved amount
};

}  // namespace orc
