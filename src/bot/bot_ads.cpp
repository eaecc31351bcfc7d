// The bot in front of the ads: it watches what shows and presses the panels' buttons as a person.
#include "bot/bot.hpp"
#include "core/tutorial_step.hpp"
#include "core/tutorial_steps.hpp"
#include "platform/engine.hpp"
#include "platform/joystick.hpp"
#include "services/ads_manager.hpp"
#include "services/simulated_ad_network.hpp"
#include "ui/player_upgrade_panel.hpp"
#include "ui/worker_unlock_ui.hpp"

namespace orc {
namespace {
constexpr double kInterLookSeconds = 2.0;   // a person's look at an interstitial before the close
constexpr double kVideoLookSeconds = 60.0;  // game seconds between two looks at the video levels

// Presses `btn` when its row offers the level for a video.
bool PressVideoRow(Button* btn, const GameObject* videoBadge) {
    return btn && videoBadge && videoBadge->ActiveInHierarchy() && btn->CanPress() && btn->Press();
}
}  // namespace

bool Bot::WatchAds() {
    if (!adNetwork_) adNetwork_ = world_.FindComponent<SimulatedAdNetwork>();
    SimulatedAdNetwork* net = adNetwork_;
    if (!net) return false;
    if (net->Showing(AdFormat::Rewarded)) {
        ReleaseStick();
        if (net->RewardEarned() && net->videoCloseBtn) net->videoCloseBtn->Press();
        return true;
    }
    if (net->Showing(AdFormat::Interstitial)) {
        ReleaseStick();
        const double now = world_.time.unscaledTime;
        if (adSeenAt_ < 0) adSeenAt_ = now;
        if (now - adSeenAt_ >= kInterLookSeconds && net->interCloseBtn) {
            net->interCloseBtn->Press();
            adSeenAt_ = -1;
        }
        return true;
    }
    adSeenAt_ = -1;
    return AskForVideoLevels();
}

bool Bot::AskForVideoLevels() {
    PlayerUpgradePanel* panel = PlayerUpgradePanel::inst;
    const AdsManager* ads = AdsManager::inst;
    if (!panel || !ads || !panel->upgradePanel || TutorialStep::Index() < TutSteps::Finished) return false;
    if (world_.time.time < nextVideoLook_ || !ads->IsVideoLoaded()) return false;
    nextVideoLook_ = world_.time.time + kVideoLookSeconds;
    const bool open = panel->upgradePanel->ActiveInHierarchy();
    if (!open && panel->upgradeBtn) panel->upgradeBtn->Press();
    if (Button* tab = panel->playerTabBtn ? panel->playerTabBtn->gameObject->GetComponent<Button>() : nullptr)
        tab->Press();
    bool asked = PressVideoRow(panel->playerSpeedUpBtn, panel->playerSpeedVideoBtn) ||
                 PressVideoRow(panel->playerCapUpBtn, panel->playerCapVideoBtn);
    if (!asked) {
        if (Button* staffTab = panel->staffTabBtn ? panel->staffTabBtn->gameObject->GetComponent<Button>() : nullptr)
            staffTab->Press();
        for (const std::vector<GameObject*>* rows : {&panel->unlockedWorkers, &panel->unlockedWaiters}) {
            for (GameObject* row : *rows) {
                WorkerUnlockUI* ui = row ? row->GetComponent<WorkerUnlockUI>() : nullptr;
                if (asked || !ui) continue;
                asked =
                    PressVideoRow(ui->speedUpBtn, ui->speedVideoBtn) || PressVideoRow(ui->capUpBtn, ui->capVideoBtn);
            }
        }
    }
    if (panel->closeBtn) panel->closeBtn->Press();
    return asked;
}

}  // namespace orc
