#include "ui/tutorial_manager.hpp"

#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "dining/dining_manager.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"
#include "ui/ui_manager.hpp"

namespace orc {
namespace {
// A saved step that depends on a moment a restart cannot restore goes back to the step that
// re-creates it.
int ResumePoint(int step) {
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
    TutorialIndex = ResumePoint(saved);
    if ((TutorialIndex != saved || TutorialIndex < TutSteps::PlayerCapLevel2) && UIManager::inst) UIManager::inst->UI_Map_Anim(false);
    IsTutorialPlaying = TutorialIndex <= TutSteps::PlayerCapLevel2;
    if (UIManager::inst) UIManager::inst->tutorialMoneyCheck = [this] { EnoughAmountCheck(); };
}

void TutorialManager::OnDestroy() {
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
    ResumeWithAreas();
    int s = TutorialIndex;
    if (s == TutSteps::FirstOrderEmptyHanded || s == TutSteps::GrapeSource1Bought || s == TutSteps::Maker1PanelOpened ||
        s == TutSteps::UpgradeButtonPressed)
        Invoke("SetTutorialStep", 2.0f, [this] { SetTutorialStep(); });
    else SetTutorialStep();
}

void TutorialManager::SetTutorialStep() {
    Set(world->GetSettings(), Keys::TutIndex, TutorialIndex);
    world->GetSaves().SaveAtFrameEnd();
    auto step = static_cast<std::size_t>(TutorialIndex);
    if (step >= 1 && step - 1 < tutorialSteps.size() && tutorialSteps[step - 1]) tutorialSteps[step - 1]->SetActive(true);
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
    if (TutorialIndex == kFinished) IsTutorialPlaying = false;
    StartStationsForStep();
}

void TutorialManager::StartStationsForStep() {
    FarmManager* farm = GameManager::FarmManager();
    KitchenManager* kitchen = GameManager::KitchenManager();
    DiningManager* dining = GameManager::DiningManager();
    switch (TutorialIndex) {
        case TutSteps::DiningTable1Bought:
            if (dining) dining->DoStartDinings();
            break;
        case TutSteps::Maker1Bought:
        case TutSteps::Maker2Bought:
            if (kitchen) kitchen->DoStartMakers();
            break;
        case TutSteps::AppleSource1Bought:
        case TutSteps::GrapeSource1Bought:
            if (farm) farm->DoStartItemSources();
            break;
        case TutSteps::DiningTable2Bought:
            if (dining) {
                dining->DoStartDinings();
                dining->GetDiningData().SpawnCustomerRegularly = true;
                dining->StartCustomersIn();
            }
            break;
        case TutSteps::FarmWorker1Hired:
            if (farm) farm->DoStartWorkerUnlocker();
            SkipHiredWorkerStep();
            break;
        case TutSteps::Maker1PanelOpened:
        case TutSteps::UpgradeButtonPressed:
            SkipDoneUpgradeStep();
            break;
        default:
            break;
    }
}

int TutorialManager::MakerSpeedLevel(std::size_t makerIndex) const {
    KitchenManager* kitchen = GameManager::KitchenManager();
    if (!kitchen || makerIndex >= kitchen->itemMakers.size() || !kitchen->itemMakers[makerIndex]) return 0;
    const ItemMaker* m = kitchen->itemMakers[makerIndex];
    return m->SoData ? m->SoData->speedLvl : 0;
}

void TutorialManager::SkipDoneUpgradeStep() {
    // A restart may find the upgrade of the step already bought: maker 1's speed level 2 skips
    // to step 21, any player upgrade ends the tutorial.
    Settings& settings = world->GetSettings();
    if (TutorialIndex == TutSteps::Maker1PanelOpened && MakerSpeedLevel(0) > 1) EnterStep(TutSteps::PlayerTabPressed);
    else if (TutorialIndex == TutSteps::UpgradeButtonPressed && (Get(settings, Keys::PlayerSpeedLvl) > 1 || Get(settings, Keys::PlayerCapLvl) > 1))
        EnterStep(kFinished);
}

void TutorialManager::SkipHiredWorkerStep() {
    // A restart may find farm worker 1 hired already (a worker hired during step 14 or before).
    FarmManager* farm = GameManager::FarmManager();
    if (TutorialIndex == TutSteps::FarmWorker1Hired && farm && farm->GetWorkerCount() > 0) EnterStep(TutSteps::Maker2Bought);
}

void TutorialManager::EnterStep(int step) {
    TutorialIndex = step;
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
    if (tutIndex < TutorialIndex) return;
    int old = TutorialIndex;
    TutorialIndex = old + 1;
    focusShown = false;
    if (old == TutSteps::GrapeSource1Bought) {
        if (KitchenManager* kitchen = GameManager::KitchenManager()) kitchen->UpgradeTrigToShow();
        SetTutorialStep();
    } else if (old == TutSteps::IngredientDropped) {
        // Step 9 is entered without being saved or shown: a restart goes back to step 7.
        const std::size_t own = TutSteps::IngredientDropped - 1;
        if (own < tutorialSteps.size() && tutorialSteps[own]) tutorialSteps[own]->SetActive(false);
        Invoke("SpawnFirstCustomer", kFirstCustomerDelay, [this] { SpawnFirstCustomer(); });
    } else {
        SetTutorialStep();
    }
    // Only a completed report can end the tutorial here; the skip from step 20 does not.
    if (!IsTutorialPlaying) StartEveryStation();
}

void TutorialManager::EnoughAmountCheck() {
    // The skips of the money check; its camera focus on the step's target comes with the
    // heads-up display's arrow and the camera targets of the steps.
    switch (TutorialIndex) {
        case TutSteps::FarmWorker1Hired:
            SkipHiredWorkerStep();
            break;
        case TutSteps::Maker2Bought:
            if (KitchenManager* kitchen = GameManager::KitchenManager()) kitchen->DoStartMakers();
            break;
        case TutSteps::Maker1PanelOpened:
        case TutSteps::UpgradeButtonPressed:
            SkipDoneUpgradeStep();
            break;
        default:
            break;
    }
}

}  // namespace orc
