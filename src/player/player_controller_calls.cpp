// The calls the player makes into other parts of the game: the tutorial (its step index and
// TutCompleteIndex), the HUD (its inactivity timer) and the item catalogue (GetItemByName of the
// farm manager). Kept in this one file so the player's movement and stack depend on nothing
// above the core.
#include <climits>

#include "core/game_manager.hpp"
#include "farm/farm_manager.hpp"
#include "player/player_controller.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"

namespace orc {

// Without a tutorial every step is past: no step-dependent rule applies.
int PlayerController::TutorialIndex() const {
    return TutorialManager::inst ? TutorialManager::inst->TutorialIndex : INT_MAX;
}

void PlayerController::CompleteTutorialStep(int step) {
    if (TutorialManager::inst) TutorialManager::inst->TutCompleteIndex(step);
}

void PlayerController::ResetInactivityTimer() { UIManager::noActivityTimer = 0; }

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
