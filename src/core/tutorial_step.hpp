#pragma once
// The tutorial's step as the rest of the game sees it: the current step number, which stations
// read to decide whether their unlock zones may show, and the reports of the player's actions.
// The tutorial owns it and handles the reports; stations and the player reach it as
// TutorialStep::inst, and without a tutorial they read its first step and report to nobody.
#include "core/tutorial_steps.hpp"
#include "platform/small_fn.hpp"

namespace orc {

class TutorialStep {
public:
    static inline thread_local TutorialStep* inst = nullptr;

    int TutorialIndex = TutSteps::TouchScreen;  // the current step, 1 to 23; 23 means finished
    SmallFn<void(int)> onReport;               // the tutorial's TutCompleteIndex
    Action onMoneyCheck;                       // the tutorial's EnoughAmountCheck

    // Reports that the action of step `tutIndex` happened.
    void TutCompleteIndex(int tutIndex) {
        if (onReport) onReport(tutIndex);
    }

    // The current step, or the first start's when there is no tutorial.
    static int Index() { return inst ? inst->TutorialIndex : TutSteps::TouchScreen; }
    static void Report(int tutIndex) {
        if (inst) inst->TutCompleteIndex(tutIndex);
    }
    // Asks the tutorial to re-check whether the player can afford its current step.
    static void MoneyCheck() {
        if (inst && inst->onMoneyCheck) inst->onMoneyCheck();
    }
};

}  // namespace orc
