#include "ui/tutorial_manager.hpp"

#include "core/camera_rig.hpp"
#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "core/wallet.hpp"
#include "dining/dining_manager.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "player/camera_follow.hpp"
#include "player/player_controller.hpp"
#include "ui/ui_manager.hpp"

namespace orc {
namespace {
// A saved step that depends on a moment a restart cannot restore goes back to the step that
// re-creates it.
int ResumePoint(int step) {
    // Saved 8 resumes at 7, 10 to 13 at 9, 19 at 18, and 21 or 22 at 20; other numbers pass
    // through unchanged, even ones outside the valid range.
    switch (step) {
        case TutSteps::IngredientDropped: return TutSteps::ApplePicked;
        // 12 as well: its customer, the one who reports it, is gone after a restart.
        case TutSteps::AppleGlassPicked: case TutSteps::AppleGlassServed: case TutSteps::FirstCustomerAte:
        case TutSteps::TableCashCollected: return TutSteps::FirstOrderEmptyHanded;
        case TutSteps::Maker1SpeedLevel2: return TutSteps::Maker1PanelOpened;
        case TutSteps::PlayerTabPressed: case TutSteps::PlayerCapLevel2: return TutSteps::UpgradeButtonPressed;
        default: return step;
    }
}
}  // namespace

void TutorialManager::Awake() {
    inst = this;
    TutorialStep::inst = &step_;
    step_.onReport = [this](int tutIndex) { TutCompleteIndex(tutIndex); };
    step_.onMoneyCheck = [this] { EnoughAmountCheck(); };
    int saved = Get(world->GetSettings(), Keys::TutIndex);
    if (saved < TutSteps::First || saved > kFinished) {
        // A step the tutorial does not have would be walked one unknown step at a time: one below
        // the steps begins the tutorial as a first start does, one above them has it over.
        const int sound = saved < TutSteps::First ? kFirstStep : kFinished;
        LogWarning("saved tutorial step {} is not a step; playing step {}=>", saved, sound);
        saved = sound;
    }
    TutorialIndex = ResumePoint(saved);
    if ((TutorialIndex != saved || TutorialIndex < TutSteps::PlayerCapLevel2) && UIManager::inst) UIManager::inst->UI_Map_Anim(false);
    IsTutorialPlaying = TutorialIndex <= TutSteps::PlayerCapLevel2;
    if (UIManager::inst) UIManager::inst->tutorialMoneyCheck = [this] { EnoughAmountCheck(); };
}

void TutorialManager::OnDestroy() {
    // Shared pointers are cleared only by the manager that still owns them, so destroying an older
    // one leaves its successor's registration alone. The UI's callback captures this and has to go
    // at the same time.
    if (inst == this) {
        inst = nullptr;
        if (TutorialStep::inst == &step_) TutorialStep::inst = nullptr;
        IsTutorialPlaying = false;
        if (UIManager::inst) UIManager::inst->tutorialMoneyCheck = {};
    }
}

void TutorialManager::Start() {
    if (!tutorialSteps.empty() && tutorialSteps[0] && PlayerController::inst) {
        GameObject* player = PlayerController::inst->gameObject;
        player->SetPosition(tutorialSteps[0]->Position());
        player->SetRotation(tutorialSteps[0]->Rotation());
    }
    // Must come before the step is read into s: the areas' records can move it back or on, and the
    // choice between delayed and immediate entry depends on the result.
    ResumeWithAreas();
    int s = TutorialIndex;
    if (s == TutSteps::FirstOrderEmptyHanded || s == TutSteps::GrapeSource1Bought || s == TutSteps::Maker1PanelOpened ||
        s == TutSteps::UpgradeButtonPressed)
        Invoke("SetTutorialStep", kDelayedEntry, [this] { SetTutorialStep(); });
    else SetTutorialStep();
}

void TutorialManager::SetTutorialStep() {
    // The number is stored before the entry work, because RunStepEntry may skip ahead and enter
    // another step from within; that nested call then stores the later number last.
    Set(world->GetSettings(), Keys::TutIndex, TutorialIndex);
    world->GetSaves().SaveAtFrameEnd();
    auto step = static_cast<std::size_t>(TutorialIndex);
    if (step >= 1 && step - 1 < tutorialSteps.size() && tutorialSteps[step - 1]) tutorialSteps[step - 1]->SetActive(true);
    // Entry k - 1 belongs to step k, so entering step 5 shows entry 4 and destroys entries 1 to 3.
    // Entry 0, the player's start, is spared, and the nulled slots keep a later entry from
    // destroying an object twice.
    for (std::size_t i = 1; i + 1 < step && i < tutorialSteps.size(); ++i) {
        if (tutorialSteps[i]) {
            world->Destroy(tutorialSteps[i]);
            tutorialSteps[i] = nullptr;
        }
    }
    if (TutorialIndex < 1 || TutorialIndex > kFinished) {
        LogWarning("Unknow tutorail index=> {}", TutorialIndex);
        return;
    }
    if (TutorialIndex == kFinished) {
        // TutCompleteIndex tests this flag after entering a step, and starts all the stations once
        // it is false.
        IsTutorialPlaying = false;
        // Nothing is left to point at: the last step's target would keep the arrow for good.
        if (UIManager::inst) UIManager::inst->ArrowTargetTrans = nullptr;
    }
    RunStepEntry();
}

void TutorialManager::RunStepEntry() {
    FarmManager* farm = GameManager::FarmManager();
    KitchenManager* kitchen = GameManager::KitchenManager();
    DiningManager* dining = GameManager::DiningManager();
    switch (TutorialIndex) {
        // The arrow aims at this target without activating it, unlike in the other steps.
        case TutSteps::StartCashCollected: PointArrow(0, false); break;
        case TutSteps::DiningTable1Bought:
            PointArrow(1);
            if (dining) dining->DoStartDinings();
            break;
        case TutSteps::Maker1Bought:
            PointArrow(2);
            if (kitchen) kitchen->DoStartMakers();
            break;
        case TutSteps::AppleSource1Bought:
            PointArrow(3);
            if (farm) farm->DoStartItemSources();
            break;
        case TutSteps::ApplePicked: PointArrow(4); break;
        case TutSteps::IngredientDropped: PointArrow(5); break;
        case TutSteps::AppleGlassPicked: PointArrow(6); break;
        case TutSteps::AppleGlassServed: PointArrow(7); break;
        case TutSteps::TableCashCollected: PointArrow(8); break;
        case TutSteps::DiningTable2Bought:
            if (dining) {
                dining->DoStartDinings();
                // Set before StartCustomersIn below, so regular arrival is already on when the
                // customers are started.
                dining->GetDiningData().SpawnCustomerRegularly = true;
            }
            PointArrow(9);
            FocusWhenAffordable(9);
            if (dining) dining->StartCustomersIn();
            break;
        case TutSteps::FarmWorker1Hired:
            if (farm) farm->DoStartWorkerUnlocker();
            // A taken skip has already run the whole entry of step 16. Without the break, the
            // arrow would swing back to target 10 and the focus would test step 16's price against
            // the wrong target.
            if (SkipHiredWorkerStep()) break;
            PointArrow(10);
            FocusWhenAffordable(10);
            break;
        case TutSteps::Maker2Bought:
            if (kitchen) kitchen->DoStartMakers();
            PointArrow(11);
            FocusWhenAffordable(11);
            break;
        case TutSteps::GrapeSource1Bought:
            if (farm) farm->DoStartItemSources();
            PointArrow(12);
            FocusWhenAffordable(12);
            break;
        case TutSteps::Maker1PanelOpened:
            if (SkipDoneUpgradeStep()) break;
            PointArrow(13);
            FocusWhenAffordable(13);
            break;
        case TutSteps::UpgradeButtonPressed:
            if (SkipDoneUpgradeStep()) break;
            ShowUpgradeButton(true);
            break;
        default:
            break;
    }
}

void TutorialManager::PointArrow(std::size_t k, bool show) {
    GameObject* target = k < arrowTransforms.size() ? arrowTransforms[k] : nullptr;
    if (!target) {
        // A scene without arrow targets (a test's) has nothing to point at; one with some lacks this one.
        if (!arrowTransforms.empty()) LogWarning("no arrow target {} for tutorial step {}=>", k, TutorialIndex);
        // The arrow keeps whatever target it had before.
        return;
    }
    if (UIManager::inst) UIManager::inst->ArrowTargetTrans = target;
    if (show) target->SetActive(true);
}

bool TutorialManager::StepAffordable() const {
    const int price = StepPrice();
    // A missing price is ruled out first, so it can't pass as affordable however full the wallet
    // is. A wallet exactly equal to the price is enough.
    return price != DiningManager::kNoPrice && Wallet::Amount() >= price;
}

void TutorialManager::FocusWhenAffordable(std::size_t k) {
    // An attempt the wallet can't cover leaves focusShown false, so a later money check can still
    // trigger the camera move.
    if (focusShown || !StepAffordable()) return;
    focusShown = true;
    CameraRig* rig = GameManager::camFollow;
    if (rig && k < arrowTransforms.size() && arrowTransforms[k]) rig->MoveOnOtherTarget(arrowTransforms[k], kFocusSeconds);
}

int TutorialManager::StepPrice() const {
    const FarmManager* farm = GameManager::FarmManager();
    const KitchenManager* kitchen = GameManager::KitchenManager();
    const DiningManager* dining = GameManager::DiningManager();
    switch (TutorialIndex) {
        case TutSteps::DiningTable2Bought: return dining ? dining->DiningTableUnlockPrice(2) : DiningManager::kNoPrice;
        case TutSteps::FarmWorker1Hired: return farm ? farm->WorkerUnlockPrice(1) : DiningManager::kNoPrice;
        case TutSteps::Maker2Bought: return kitchen ? kitchen->MakerUnlockPrice(2) : DiningManager::kNoPrice;
        case TutSteps::GrapeSource1Bought: return farm ? farm->ItemSourceUnlockPrice(1, 1) : DiningManager::kNoPrice;
        case TutSteps::Maker1PanelOpened: return kitchen ? kitchen->MakerLvlupPrice(0, 1) : DiningManager::kNoPrice;
        case TutSteps::UpgradeButtonPressed: {
            UIManager* ui = UIManager::inst;
            // The price comes through a function installed on the UI; until that is set, the step
            // counts as having no price and its button isn't turned on.
            return ui && ui->playerCapupPrice ? ui->playerCapupPrice(2) : DiningManager::kNoPrice;
        }
        default: return DiningManager::kNoPrice;
    }
}

void TutorialManager::ShowUpgradeButton(bool onlyShow) {
    const std::size_t own = TutSteps::UpgradeButtonPressed - 1;
    GameObject* stepObject = own < tutorialSteps.size() ? tutorialSteps[own] : nullptr;
    if (!stepObject || stepObject->ChildCount() == 0) return;
    const bool affordable = StepAffordable();
    // On entry (onlyShow true) the button can only be turned on, and an unaffordable price leaves
    // it as it is. The money check passes false, so it also hides the button when the wallet has
    // dropped below the price.
    if (affordable || !onlyShow) stepObject->GetChild(0)->SetActive(affordable);
}

void TutorialManager::UI_Upgrade_Player() {
    if (UIManager* ui = UIManager::inst) {
        ui->UI_Map_Anim(false);
        if (ui->openUpgradePanel) ui->openUpgradePanel(true);
    }
    // Reported after the panel opens, as entering the next step destroys step 20's object.
    TutCompleteIndex(TutSteps::UpgradeButtonPressed);
}

void TutorialManager::UI_Upgrade_PlayerTab() {
    // Here the report comes first, so the step has already advanced when the player tab opens in
    // its forced form.
    TutCompleteIndex(TutSteps::PlayerTabPressed);
    if (UIManager* ui = UIManager::inst; ui && ui->openPlayerTab) ui->openPlayerTab(true);
}

int TutorialManager::MakerSpeedLevel(std::size_t makerIndex) const {
    KitchenManager* kitchen = GameManager::KitchenManager();
    // A missing kitchen, maker or data gives 0, which callers testing for a level above 1 read as
    // not yet upgraded.
    if (!kitchen || makerIndex >= kitchen->itemMakers.size() || !kitchen->itemMakers[makerIndex]) return 0;
    const ItemMaker* m = kitchen->itemMakers[makerIndex];
    return m->SoData ? m->SoData->speedLvl : 0;
}

bool TutorialManager::SkipDoneUpgradeStep() {
    // A restart may find the upgrade of the step already bought: maker 1's speed level 2 skips
    // to step 21, any player upgrade ends the tutorial.
    Settings& settings = world->GetSettings();
    if (TutorialIndex == TutSteps::Maker1PanelOpened && MakerSpeedLevel(0) > 1) {
        EnterStep(TutSteps::PlayerTabPressed);
        return true;
    }
    if (TutorialIndex == TutSteps::UpgradeButtonPressed &&
        (Get(settings, Keys::PlayerSpeedLvl) > 1 || Get(settings, Keys::PlayerCapLvl) > 1)) {
        EnterStep(kFinished);
        // The purchase that ends the tutorial brings the buttons back; this end has none.
        if (UIManager::inst) UIManager::inst->UI_Map_Anim(true);
        return true;
    }
    return false;
}

bool TutorialManager::SkipHiredWorkerStep() {
    // A restart may find farm worker 1 hired already (a worker hired during step 14 or before).
    FarmManager* farm = GameManager::FarmManager();
    if (TutorialIndex != TutSteps::FarmWorker1Hired || !farm || farm->GetWorkerCount() == 0) return false;
    EnterStep(TutSteps::Maker2Bought);
    return true;
}

void TutorialManager::EnterStep(int step) {
    // Unlike a report, this can jump several steps. Called from RunStepEntry it nests, but the
    // skips only lead forward (15 to 16, 18 to 21, 20 to 23), so the nesting ends.
    TutorialIndex = step;
    focusShown = false;  // a new step: its own focus is still to come
    SetTutorialStep();
}

void TutorialManager::StartEveryStation() {
    if (FarmManager* farm = GameManager::FarmManager()) {
        farm->DoStartItemSources();
        farm->DoStartWorkerUnlocker();
    }
    if (KitchenManager* kitchen = GameManager::KitchenManager()) kitchen->DoStartMakers(), kitchen->DoStartWaiters();
    if (DiningManager* dining = GameManager::DiningManager()) dining->DoStartDinings();
}

void TutorialManager::SpawnFirstCustomer() {
    if (DiningManager* dining = GameManager::DiningManager()) dining->SpawnCustomerWithFixedOrder(ItemName::AppleGlass, true);
}

void TutorialManager::TutCompleteIndex(int tutIndex) {
    // At step 5, a report for step 4 is dropped, while one for step 7 moves on to 6, not to 8.
    if (tutIndex < TutorialIndex) return;
    int old = TutorialIndex;
    TutorialIndex = old + 1;
    focusShown = false;
    if (old == TutSteps::GrapeSource1Bought) {
        // The index already reads 18 when the kitchen is called, so code that consults the step
        // sees the new one.
        if (KitchenManager* kitchen = GameManager::KitchenManager()) kitchen->UpgradeTrigToShow();
        SetTutorialStep();
    } else if (old == TutSteps::IngredientDropped) {
        // Step 9 is entered without being saved or shown: a restart goes back to step 7.
        const std::size_t own = TutSteps::IngredientDropped - 1;
        // SetTutorialStep isn't called on this path, so the finished step's object is hidden by
        // hand; it is destroyed when step 10 is entered.
        if (own < tutorialSteps.size() && tutorialSteps[own]) tutorialSteps[own]->SetActive(false);
        Invoke("SpawnFirstCustomer", kFirstCustomerDelay, [this] { SpawnFirstCustomer(); });
    } else {
        SetTutorialStep();
    }
    // Only a completed report can end the tutorial here; the skip from step 20 does not.
    if (!IsTutorialPlaying) StartEveryStation();
}

void TutorialManager::EnoughAmountCheck() {
    switch (TutorialIndex) {
        case TutSteps::DiningTable2Bought: FocusWhenAffordable(9); break;
        case TutSteps::FarmWorker1Hired:
            // A taken skip has already tried the new step's focus, so only an unskipped step tries
            // its own here.
            if (!SkipHiredWorkerStep()) FocusWhenAffordable(10);
            break;
        case TutSteps::Maker2Bought:
            if (KitchenManager* kitchen = GameManager::KitchenManager()) kitchen->DoStartMakers();
            FocusWhenAffordable(11);
            break;
        case TutSteps::GrapeSource1Bought: FocusWhenAffordable(12); break;
        case TutSteps::Maker1PanelOpened:
            if (!SkipDoneUpgradeStep()) FocusWhenAffordable(13);
            break;
        case TutSteps::UpgradeButtonPressed:
            // Buying a speed level during step 20 is caught here too: the payment's money check
            // finds the raised level and finishes the tutorial.
            if (!SkipDoneUpgradeStep()) ShowUpgradeButton(false);
            break;
        default:
            break;
    }
}

}  // namespace orc
