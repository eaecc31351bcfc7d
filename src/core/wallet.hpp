#pragma once
// The player's money: the stored amount under "Currency_1", the whole-number copy the game reads,
// and the cash produced at tables and stools since the last rate report. Every earning and every
// spending goes through AddCurrency. The interface owns the wallet and listens to it (the HUD
// label on every change, the tutorial's money check after a payment out); the areas reach it as
// Wallet::inst.
#include <string_view>

#include "platform/small_fn.hpp"

namespace orc {

class Settings;

class Wallet {
public:
    // Class-wide, set by the wallet's owner while it lives.
    static inline thread_local Wallet* inst = nullptr;

    Action onChanged;  // after every change of the amount (the HUD shows it)
    Action onSpent;    // after a payment out (the tutorial re-checks what the player can afford)

    // The game attaches its wallet at its start; the store then makes room for every key the game
    // writes, so that the first earning (or the first of any key) in play allocates nothing.
    void Attach(Settings& settings);

    // Adds `value` (negative to spend) to the stored amount under `currencyName`, then refreshes
    // Currency1. Non-finite amounts are refused and a sum beyond the float range is clamped to it,
    // both logged: the stored wallet must stay a number the settings file can hold.
    void AddCurrency(float value, std::string_view currencyName);
    // The stored amount truncated toward zero.
    int Currency1() const { return currency1_; }
    // Re-reads the stored amount into Currency1.
    void UpdateCurrency();

    // Cash produced at tables and stools since the last rate report.
    int CashPerMin() const { return cashPerMin_; }
    void SetCashPerMin(int value) { cashPerMin_ = value; }
    void AddCashPerMin(int value) { cashPerMin_ += value; }

    // The wallet's amount, for callers that may run without one (0 then).
    static int Amount() { return inst ? inst->Currency1() : 0; }

private:
    Settings* settings_ = nullptr;
    int currency1_ = 0;
    int cashPerMin_ = 0;
};

}  // namespace orc
