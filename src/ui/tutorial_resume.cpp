// The restart's reconciliation of the saved tutorial step with the areas' records.
//
// A save round is read back whole (SaveSet): the step and the areas a restart reads were saved
// together. Saves of older versions (whose area files could be one purchase ahead of the step), an
// area file lost for good, or an area read from its last good copy can still leave them
// disagreeing either way. The rules, applied once at the first frame, when the areas have loaded:
//   1. A step past a station purchase the areas do not hold goes back to that purchase's step
//      (the earliest such): table 1 for 4, maker 1 for 5, apple source 1 for 6, table 2 for 14,
//      maker 2 for 16, grape source 1 for 17. (Farm worker 1 and maker 1's speed level have their
//      own skips, and no later step needs them.)
//   2. A step whose station purchase the areas already hold goes on, as the purchase's report
//      would have taken it on.
//   3. Before the first income (steps 3 to 6) the wallet and the start pile together must pay for
//      what is left of table 1, maker 1 and apple source 1; when they fall short, the pile is
//      refilled by the difference.
//   4. Steps 9 to 13 need the tutorial's customer, who does not survive a restart: they resume at
//      9 (ResumePoint), and a restart at 9 sends a new one, as completing step 8 does.
//   5. Past step 14, which turns regular customer arrival on, it is on.
#include <algorithm>
#include <string>

#include "cash/cash_collect.hpp"
#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "dining/dining_manager.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"

namespace orc {
namespace {
// The steps whose report is a station's purchase, in step order.
constexpr int kPurchaseSteps[] = {TutSteps::DiningTable1Bought, TutSteps::Maker1Bought, TutSteps::AppleSource1Bought,
                                  TutSteps::DiningTable2Bought, TutSteps::Maker2Bought, TutSteps::GrapeSource1Bought};
constexpr int kStartPileStep = TutSteps::StartCashCollected;  // from here on the start pile may be empty
constexpr int kFirstIncomeStep = TutSteps::ApplePicked;       // the first loop begins: the steps before it only spend

// What is left to pay for the station whose purchase completes `step`: 0 when it is held, and for
// a step without one or a station the content lacks (nothing there can hold the tutorial back).
int Remaining(int step) {
    const DiningManager* dining = GameManager::DiningManager();
    const KitchenManager* kitchen = GameManager::KitchenManager();
    const FarmManager* farm = GameManager::FarmManager();
    int price = 0;
    switch (step) {
        case TutSteps::DiningTable1Bought: price = dining ? dining->DiningTableUnlockPrice(1) : 0; break;
        case TutSteps::Maker1Bought: price = kitchen ? kitchen->MakerUnlockPrice(1) : 0; break;
        case TutSteps::AppleSource1Bought: price = farm ? farm->ItemSourceUnlockPrice(0, 1) : 0; break;
        case TutSteps::DiningTable2Bought: price = dining ? dining->DiningTableUnlockPrice(2) : 0; break;
        case TutSteps::Maker2Bought: price = kitchen ? kitchen->MakerUnlockPrice(2) : 0; break;
        case TutSteps::GrapeSource1Bought: price = farm ? farm->ItemSourceUnlockPrice(1, 1) : 0; break;
        default: break;
    }
    return price == DiningManager::kNoPrice ? 0 : std::max(price, 0);
}
}  // namespace

bool TutorialManager::PurchaseHeld(int step) const { return Remaining(step) <= 0; }

void TutorialManager::ResumeWithAreas() {
    const int saved = TutorialIndex;
    std::string why;
    for (int k : kPurchaseSteps) {
        if (TutorialIndex > k && !PurchaseHeld(k)) {
            TutorialIndex = k;
            why = "the areas do not hold the purchase of step " + std::to_string(k);
            break;
        }
    }
    if (why.empty()) {
        auto isPurchaseStep = [](int step) {
            return std::find(std::begin(kPurchaseSteps), std::end(kPurchaseSteps), step) != std::end(kPurchaseSteps);
        };
        while (isPurchaseStep(TutorialIndex) && PurchaseHeld(TutorialIndex)) {
            ++TutorialIndex;
            why = "the areas hold the purchase of step " + std::to_string(TutorialIndex - 1);
        }
    }

    Settings& settings = world->GetSettings();
    if (TutorialIndex >= kStartPileStep && TutorialIndex < kFirstIncomeStep && Has(settings, Keys::StartCurrency_1)) {
        int needed = 0;
        for (int k = std::max(TutorialIndex, +TutSteps::DiningTable1Bought); k < kFirstIncomeStep; ++k) needed += Remaining(k);
        const float wallet = Get(settings, Keys::Currency_1);
        const float pile = Get(settings, Keys::StartCurrency_1);
        if (wallet + pile < static_cast<float>(needed)) {
            const float refill = static_cast<float>(needed) - wallet;
            if (CashCollect* p = world->FindComponent<CashCollect>())
                p->Refill(refill);
            else
                Set(settings, Keys::StartCurrency_1, refill);
            LogWarning("start pile refilled with {} to pay for the first stations=>", refill);
        }
    }

    if (TutorialIndex > TutSteps::DiningTable2Bought) {
        if (DiningManager* dining = GameManager::DiningManager();
            dining && !dining->GetDiningData().SpawnCustomerRegularly) {
            dining->GetDiningData().SpawnCustomerRegularly = true;
            Log("tutorial step {} is past regular customer arrival: switched it on=>", TutorialIndex);
            if (!dining->customers.empty()) dining->StartCustomersIn();
        }
    }

    if (TutorialIndex == TutSteps::FirstOrderEmptyHanded)
        Invoke("SpawnFirstCustomer", kFirstCustomerDelay, [this] { SpawnFirstCustomer(); });

    if (TutorialIndex == saved) return;
    LogWarning("tutorial step {} resumed at {}: {}=>", saved, TutorialIndex, why);
    if (saved > TutSteps::PlayerCapLevel2 && TutorialIndex <= TutSteps::PlayerCapLevel2) {
        IsTutorialPlaying = true;
        if (UIManager::inst) UIManager::inst->UI_Map_Anim(false);
    }
    // Stations set up their zones for the saved step: they show them for this one instead.
    StartEveryStation();
    world->GetSaves().SaveAtFrameEnd();
}

}  // namespace orc
