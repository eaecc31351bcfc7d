#pragma once
// The tutorial's step number: read from the settings at creation (with the resume points of a
// restart), advanced one step at a time by the reports of the player's actions, and saved each
// time a step is entered. Stations read it to decide whether their unlock zones may show.
//
// Entering a step shows its object, starts the stations it needs, points the screen's arrow at
// the step's target and, when the wallet can pay for what the step asks, moves the camera there
// for a moment (once per step, also from the money check after a payment). At the first frame the
// saved step is also brought in line with what the areas hold (tutorial_resume.cpp), so that files
// left by a kill, an older version or a lost area never leave a game that cannot go on. The
// upgrade steps open the player upgrade panel through the operations it installs on UIManager.
#include <vector>

#include "core/tutorial_step.hpp"
#include "platform/behaviour.hpp"

namespace orc {

class TutorialManager : public Behaviour {
public:
    static inline thread_local TutorialManager* inst = nullptr;
    static inline thread_local bool IsTutorialPlaying = false;
    static constexpr int kFirstStep = TutSteps::TouchScreen;  // the step of a first start
    static constexpr int kFinished = TutSteps::Finished;
    static constexpr float kFirstCustomerDelay = 5.5f;  // game seconds from step 8's completion to its customer
    static constexpr float kFocusSeconds = 2.5f;        // the camera's look at a step's target
    static constexpr float kDelayedEntry = 2.0f;        // game seconds before a restart enters steps 9, 17, 18, 20

private:
    TutorialStep step_;  // the step as the stations read it and report to it

public:
    std::vector<GameObject*> tutorialSteps;    // entry 0: the player's start; entry k - 1: step k's object
    std::vector<GameObject*> arrowTransforms;  // the step targets, entries 0 to 13
    int& TutorialIndex = step_.TutorialIndex;  // the current step, 1 to 23; 23 means finished
    bool focusShown = false;

    // Reports that the action of step `tutIndex` happened: advances by exactly one step when the
    // current step is `tutIndex` or lower; ignored when it is higher.
    void TutCompleteIndex(int tutIndex);
    // The money check after a payment out of the wallet.
    void EnoughAmountCheck();
    void SetTutorialStep();
    // The buttons that the objects of steps 20 and 21 show: open the upgrade panel, then its
    // player tab, each in the form that forces the next press.
    void UI_Upgrade_Player();
    void UI_Upgrade_PlayerTab();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The restart's reconciliation with the areas' records (see tutorial_resume.cpp).
    void ResumeWithAreas();
    // Whether the areas hold the station whose purchase completes `step` (true for a step that
    // has none, and for one whose station the content lacks).
    bool PurchaseHeld(int step) const;
    // What entering the current step does besides showing its object: the stations it starts,
    // its arrow and focus, and its skips.
    void RunStepEntry();
    void EnterStep(int step);
    // The skips of a step whose action the areas or settings already hold; true when taken.
    bool SkipDoneUpgradeStep();
    bool SkipHiredWorkerStep();
    void StartEveryStation();
    void SpawnFirstCustomer();
    int MakerSpeedLevel(std::size_t makerIndex) const;
    // Arrow k: the screen's arrow points at arrowTransforms[k], shown unless `show` is false.
    void PointArrow(std::size_t k, bool show = true);
    // Focus k, once per step: the camera looks at arrowTransforms[k] for a moment when the
    // wallet can pay for what the step asks.
    void FocusWhenAffordable(std::size_t k);
    // What the step asks the player to pay for, the price its focus or button waits for
    // (DiningManager::kNoPrice when the step has none or the content lacks it).
    int StepPrice() const;
    bool StepAffordable() const;
    // Step 20: the first child of the step's object (its upgrade button) shows while the wallet
    // can pay for the player's capacity level 2.
    void ShowUpgradeButton(bool onlyShow);
};

}  // namespace orc
