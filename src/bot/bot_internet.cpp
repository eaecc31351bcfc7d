// The bot at the no-internet panel: a person waits with the game stopped and presses retry now
// and then, which tells the panel the last answer again (the check keeps probing on its own).
#include "bot/bot.hpp"
#include "platform/engine.hpp"
#include "ui/ui_manager.hpp"

namespace orc {

namespace {
constexpr double kRetryEvery = 5.0;  // real seconds between two presses
}

bool Bot::PressRetryWhenNoInternet() {
    const UIManager* ui = UIManager::inst;
    if (!ui || !ui->noInterPanel || !ui->noInterPanel->ActiveInHierarchy()) return false;
    ReleaseStick();
    const double now = world_.time.unscaledTime;
    if (now >= nextRetryPress_) {
        nextRetryPress_ = now + kRetryEvery;
        Press(ui->noInterPanel->GetComponentInChildren<Button>(), "the no-internet panel's retry button");
    }
    return true;
}

}  // namespace orc
