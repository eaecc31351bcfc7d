#pragma once
// What the bot reads off the screen and presses, shared by its errands (bot.cpp) and its shopping
// (bot_shopping.cpp): prices on buttons and zones, the tutorial's arrow, and presses that only go
// through when the wallet covers the shown price.
#include "core/unlockable_station.hpp"
#include "core/wallet.hpp"
#include "platform/game_object.hpp"
#include "platform/widgets.hpp"
#include "ui/ui_manager.hpp"

namespace orc::bot_screen {

// The price a button's label shows ("$1,250"), or -1 when it shows none (a video level, "MAX").
inline int ShownPrice(const Text* label) {
    if (!label || label->text.empty() || label->text[0] != '$') return -1;
    int price = 0;
    for (char c : label->text.substr(1)) {
        if (c == ',') continue;
        if (c < '0' || c > '9' || price > 100000000) return -1;
        price = price * 10 + (c - '0');
    }
    return price;
}

// Whether `btn` takes a press and its label shows a price the wallet can pay.
inline bool Affordable(const Button* btn, const Text* label) {
    const int price = ShownPrice(label);
    return btn && price >= 0 && price <= Wallet::Amount() && btn->CanPress();
}

// Whether a button offers a video level: its video badge shows.
inline bool OffersVideo(const Button* btn, const GameObject* badge) { return btn && badge && badge->ActiveSelf(); }

inline bool ZoneOpen(const GameObject* zone) { return zone && zone->ActiveInHierarchy(); }

// The station the tutorial's arrow points at, while it is still to buy.
inline UnlockableStation* TutorialTarget() {
    const UIManager* ui = UIManager::inst;
    GameObject* target = ui ? ui->ArrowTargetTrans : nullptr;
    auto* station = target ? target->GetComponentInParent<UnlockableStation>() : nullptr;
    return station && !station->IsPaid() ? station : nullptr;
}

}  // namespace orc::bot_screen
