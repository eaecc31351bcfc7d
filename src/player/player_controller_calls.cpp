// The calls the player makes into other parts of the game: the tutorial step (its index and
// TutCompleteIndex), the HUD (its inactivity timer) and the item catalogue (GetItemByName of the
// farm manager). Kept in this one file so the player's movement and stack depend on nothing but
// the core and the farm manager.
#include <climits>

#include "core/game_manager.hpp"
#include "core/hud.hpp"
#include "core/tutorial_step.hpp"
#include "farm/farm_manager.hpp"
#include "player/player_controller.hpp"

namespace orc {

// Without a tutorial every step is past: no step-dependent rule applies.
int PlayerController::TutorialIndex() const {
    return TutorialStep::inst ? TutorialStep::inst->TutorialIndex : INT_MAX;
}

void PlayerController::CompleteTutorialStep(int step) {
    TutorialStep::Report(step);
}

void PlayerController::ResetInactivityTimer() { Hud::ResetInactivity(); }

// The catalogue's template for the kind; empty when the catalogue has none. A world without a
// farm manager (a test, a tool) makes each kind from the world template of its name ("Apple").
std::string_view PlayerController::ItemTemplateName(ItemName itemName) const {
    if (const FarmManager* farm = GameManager::FarmManager()) {
        const ItemSo::ItemTemplate* t = farm->GetItemByName(itemName);
        return t ? std::string_view(t->templateName) : std::string_view{};
    }
    return ToString(itemName);
}

}  // namespace orc
