#include "ui/tutorial_manager.hpp"

#include "core/game_manager.hpp"
#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "dining/dining_manager.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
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
        case 8: return 7;
        // 12 as well: its customer, the one who reports it, is gone after a restart.
        case 10: case 11: case 12: case 13: return 9;
        case 19: return 18;
        case 21: case 22: return 20;
        default: return step;
    }
}
}  // namespace

void TutorialManager::Awake() {
    inst = this;
    int saved = Get(world->GetSettings(), Keys::TutIndex);
    TutorialIndex = ResumePoint(saved);
    if ((TutorialIndex != saved || TutorialIndex < 22) && UIManager::inst) UIManager::inst->UI_Map_Anim(false);
    IsTutorialPlaying = TutorialIndex <= 22;
    if (UIManager::inst) UIManager::inst->tutorialMoneyCheck = [this] { EnoughAmountCheck(); };
}

void TutorialManager::OnDestroy() {
    if (inst == this) {
        inst = nullptr;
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
    if (s == 9 || s == 17 || s == 18 || s == 20) Invoke("SetTutorialStep", 2.0f, [this] { SetTutorialStep(); });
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
        case 4:
            if (dining) dining->DoStartDinings();
            break;
        case 5:
        case 16:
            if (kitchen) kitchen->DoStartMakers();
            break;
        case 6:
        case 17:
            if (farm) farm->DoStartItemSources();
            break;
        case 14:
            if (dining) {
                dining->DoStartDinings();
                dining->GetDiningData().SpawnCustomerRegularly = true;
                dining->StartCustomersIn();
            }
            break;
        case 15:
            if (farm) farm->DoStartWorkerUnlocker();
            SkipHiredWorkerStep();
            break;
        case 18:
        case 20:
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
    if (TutorialIndex == 18 && MakerSpeedLevel(0) > 1) EnterStep(21);
    else if (TutorialIndex == 20 && (Get(settings, Keys::PlayerSpeedLvl) > 1 || Get(settings, Keys::PlayerCapLvl) > 1))
        EnterStep(kFinished);
}

void TutorialManager::SkipHiredWorkerStep() {
    // A restart may find farm worker 1 hired already (a worker hired during step 14 or before).
    FarmManager* farm = GameManager::FarmManager();
    if (TutorialIndex == 15 && farm && farm->GetWorkerCount() > 0) EnterStep(16);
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
    if (KitchenManager* kitchen = GameManager::KitchenManager()) kitchen->DoStartMakers();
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
    if (old == 17) {
        if (KitchenManager* kitchen = GameManager::KitchenManager()) kitchen->UpgradeTrigToShow();
        SetTutorialStep();
    } else if (old == 8) {
        // Step 9 is entered without being saved or shown: a restart goes back to step 7.
        if (tutorialSteps.size() > 7 && tutorialSteps[7]) tutorialSteps[7]->SetActive(false);
        Invoke("SpawnFirstCustomer", 5.5f, [this] { SpawnFirstCustomer(); });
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
        case 15:
            SkipHiredWorkerStep();
            break;
        case 16:
            if (KitchenManager* kitchen = GameManager::KitchenManager()) kitchen->DoStartMakers();
            break;
        case 18:
        case 20:
            SkipDoneUpgradeStep();
            break;
        default:
            break;
    }
}

}  // namespace orc
