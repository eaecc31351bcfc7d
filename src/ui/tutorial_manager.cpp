#include "ui/tutorial_manager.hpp"

#include "core/settings_keys.hpp"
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
        case 10: case 11: case 13: return 9;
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
    int s = TutorialIndex;
    if (s == 9 || s == 17 || s == 18 || s == 20) Invoke("SetTutorialStep", 2.0f, [this] { SetTutorialStep(); });
    else SetTutorialStep();
}

void TutorialManager::SetTutorialStep() {
    Set(world->GetSettings(), Keys::TutIndex, TutorialIndex);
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
    // The stations each step starts join here as their areas are built.
}

void TutorialManager::TutCompleteIndex(int tutIndex) {
    if (tutIndex < TutorialIndex) return;
    int old = TutorialIndex;
    TutorialIndex = old + 1;
    focusShown = false;
    if (old == 8) {
        // Step 9 is entered without being saved or shown: a restart goes back to step 7.
        if (tutorialSteps.size() > 7 && tutorialSteps[7]) tutorialSteps[7]->SetActive(false);
        return;
    }
    SetTutorialStep();
}

void TutorialManager::EnoughAmountCheck() {
    // The per-step reactions (camera focus, skips) come with the panels they open.
}

}  // namespace orc
