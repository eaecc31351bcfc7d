#pragma once
// The tutorial's step number: read from the settings at creation (with the resume points of a
// restart), advanced one step at a time by the reports of the player's actions, and saved each
// time a step is entered. Stations read it to decide whether their unlock zones may show.
//
// Built so far: the step number, its resume points, its reports and its saving, the step objects,
// the stations each step starts and the skips. At the first frame the saved step is also brought
// in line with what the areas hold (tutorial_resume.cpp), so that files left by a kill, an older
// version or a lost area never leave a game that cannot go on. The screen arrow, the camera focus on each step's
// target and the forced panels come with the heads-up display and the panels they use.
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

private:
    TutorialStep step_;  // the step as the stations read it and report to it

public:
    std::vector<GameObject*> tutorialSteps;    // entry 0: the player's start; entry k - 1: step k's object
    std::vector<GameObject*> arrowTransforms;  // the step targets
    int& TutorialIndex = step_.TutorialIndex;  // the current step, 1 to 23; 23 means finished
    bool focusShown = false;

    // Reports that the action of step `tutIndex` happened: advances by exactly one step when the
    // current step is `tutIndex` or lower; ignored when it is higher.
    void TutCompleteIndex(int tutIndex);
    // The money check after a payment out of the wallet.
    void EnoughAmountCheck();
    void SetTutorialStep();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The restart's reconciliation with the areas' records (see tutorial_resume.cpp).
    void ResumeWithAreas();
    // Whether the areas hold the station whose purchase completes `step` (true for a step that
    // has none, and for one whose station the content lacks).
    bool PurchaseHeld(int step) const;
    void StartStationsForStep();
    void EnterStep(int step);
    void SkipDoneUpgradeStep();
    void SkipHiredWorkerStep();
    void StartEveryStation();
    void SpawnFirstCustomer();
    int MakerSpeedLevel(std::size_t makerIndex) const;
};

}  // namespace orc
