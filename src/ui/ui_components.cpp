// Content names of the interface's components.
#include "platform/engine.hpp"
#include "scene/component_registry.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"

namespace orc {

void RegisterUiComponents(ComponentRegistry& r) {
    r.Add<UIManager>("UIManager", CreationRank::Registrations, [](UIManager& ui, const Fields& f) {
        ui.cashTxt = f.Component<Text>("cashTxt");
        ui.cashPerMinTxt = f.OptionalComponent<Text>("cashPerMinTxt");
        ui.map1IncomeTxt = f.Component<Text>("map1IncomeTxt");
        ui.mapBtn = f.OptionalComponent<Animator>("mapBtn");
        ui.upgradeBtn = f.OptionalComponent<Animator>("upgradeBtn");
        ui.makerLvlupPanel = f.OptionalComponent<CanvasGroup>("makerLvlupPanel");
        ui.splashPanel = f.OptionalObject("splashPanel");
        ui.splashSeconds = f.Float("splashSeconds", ui.splashSeconds);
        ui.map1PercentTxt = f.OptionalComponent<Text>("map1PercentTxt");
        ui.map1PercentFillbar = f.OptionalComponent<Image>("map1PercentFillbar");
        ui.arrowIndicator = f.OptionalComponent<RectTransform>("arrowIndicator");
        ui.arrowRadius = f.Float("arrowRadius", ui.arrowRadius);
        ui.pausedPanel = f.OptionalObject("pausedPanel");
        ui.NoActivityTime = f.Float("NoActivityTime", ui.NoActivityTime);
        ui.adbreakObj = f.OptionalObject("adbreakObj");
        ui.adbreakCounterTxt = f.OptionalComponent<Text>("adbreakCounterTxt");
        ui.noInterPanel = f.OptionalObject("noInterPanel");
        ui.supportMail = f.String("supportMail", "");
        // The buttons of the display's own operations.
        if (Button* b = ui.mapBtn ? ui.mapBtn->GetComponent<Button>() : nullptr) b->AddListener([&ui] { ui.UI_Map_MapCal(); });
        if (Button* b = f.OptionalComponent<Button>("resumeBtn")) b->AddListener([&ui] { ui.UI_Pause_ResumeBtn(); });
        if (Button* b = f.OptionalComponent<Button>("retryBtn")) b->AddListener([&ui] { ui.UI_NIP_Retry(); });
        if (Button* b = f.OptionalComponent<Button>("mailBtn")) b->AddListener([&ui] { ui.UI_S_Mail(); });
    });
    r.Add<TutorialManager>("TutorialManager", CreationRank::Tutorial, [](TutorialManager& t, const Fields& f) {
        if (f.Has("tutorialSteps")) t.tutorialSteps = f.Objects("tutorialSteps");
        if (f.Has("arrowTransforms")) t.arrowTransforms = f.Objects("arrowTransforms");
        // The buttons that the step objects of steps 20 and 21 show.
        if (Button* b = f.OptionalComponent<Button>("upgradePlayerBtn")) b->AddListener([&t] { t.UI_Upgrade_Player(); });
        if (Button* b = f.OptionalComponent<Button>("upgradePlayerTabBtn"))
            b->AddListener([&t] { t.UI_Upgrade_PlayerTab(); });
    });
}

}  // namespace orc
