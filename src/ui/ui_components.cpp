// Content names of the interface's components.
#include "content/component_registry.hpp"
#include "platform/engine.hpp"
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
    });
    r.Add<TutorialManager>("TutorialManager", CreationRank::Tutorial, [](TutorialManager& t, const Fields& f) {
        if (f.Has("tutorialSteps")) t.tutorialSteps = f.Objects("tutorialSteps");
        if (f.Has("arrowTransforms")) t.arrowTransforms = f.Objects("arrowTransforms");
    });
}

}  // namespace orc
