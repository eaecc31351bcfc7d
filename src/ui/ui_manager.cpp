#include "ui/ui_manager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/base_class.hpp"
#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "core/tutorial_step.hpp"
#include "dining/dining_manager.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/device.hpp"
#include "platform/log.hpp"
#include "platform/tweens.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "ui/maker_lvlup_panel.hpp"
#include "ui/order_board.hpp"
#include "ui/player_upgrade_panel.hpp"
#include "player/player_controller.hpp"
#include "ui/tutorial_manager.hpp"

namespace orc {

void UIManager::Awake() {
    inst = this;
    Hud::inst = this;
    wallet_.Attach(world->GetSettings());
    wallet_.onChanged = [this] { ShowWallet(); };
    // The check is looked up at each payment rather than copied here, so the tutorial can install
    // or clear it at any time after Awake.
    wallet_.onSpent = [this] {
        if (tutorialMoneyCheck) tutorialMoneyCheck();
    };
    // This points into the manager itself, so OnDestroy has to clear it before the wallet goes
    // away with its owner.
    Wallet::inst = &wallet_;
    if (splashPanel) splashPanel->SetActive(true);
}

void UIManager::Start() {
    UpdateCurrency();
    // CalCashPerMin clears the sum each time, so the 60 second interval is what makes the sum a
    // rate per minute. The first report comes after 0.1 seconds, so the labels do not wait a
    // minute for their first text.
    InvokeRepeating("CalCashPerMin", 0.1f, 60.0f, [this] { CalCashPerMin(); });
    if (splashPanel && splashSeconds > 0)
        InvokeRealtime("HideSplash", splashSeconds, [this] { splashPanel->SetActive(false); });
}

void UIManager::Update() {
    // Counting stops at the limit, and the value stays there until some activity resets it.
    if (noActivityTimer < NoActivityTime) noActivityTimer += world->time.deltaTime;
    // IsGamePaused as well: a scene without a pause panel would pause again every frame.
    const bool panelShown = pausedPanel && pausedPanel->ActiveSelf();
    // No pause happens during a tutorial or in a scene without a tutorial manager. The timer still
    // fills up during a tutorial, so the pause can come in the first frame after it ends unless
    // something resets the timer.
    if (noActivityTimer >= NoActivityTime && !panelShown && !IsGamePaused && TutorialManager::inst &&
        !TutorialManager::IsTutorialPlaying)
        PauseGame();
    if (!IsGamePaused) UpdateArrow();
}

void UIManager::OnDestroy() {
    // If a newer manager has already taken over the pointer, this one must leave the shared state
    // alone.
    if (inst != this) return;
    inst = nullptr;
    if (Hud::inst == this) Hud::inst = nullptr;
    if (Wallet::inst == &wallet_) Wallet::inst = nullptr;
    noActivityTimer = 0.0f;  // the next world on this thread starts afresh
    IsGamePaused = false;
}

void UIManager::UI_GiveCash(int value) { AddCurrency(static_cast<float>(value), Keys::Currency_1.name); }

void UIManager::ShowWallet() {
    if (cashTxt) cashTxt->SetText(BaseClass::IntToComaString(Currency1()));
}

// The sum is read before it is cleared, and both labels use that one reading. One shows plain
// digits, the other grouped digits.
void UIManager::CalCashPerMin() {
    const int rate = CashPerMin();
    if (cashPerMinTxt) cashPerMinTxt->SetText(std::to_string(rate) + " /Per Min");
    if (map1IncomeTxt) map1IncomeTxt->SetText(BaseClass::IntToComaString(rate) + "/Min");
    SetCashPerMin(0);
}

void UIManager::UI_Map_Anim(bool In) {
    noActivityTimer = 0.0f;
    // The last call of a frame decides: the other way's trigger, still waiting, is dropped.
    const char* trigger = In ? "In" : "Out";
    const char* other = In ? "Out" : "In";
    for (Animator* button : {mapBtn, upgradeBtn}) {
        if (!button) continue;
        button->ResetTrigger(other);
        button->SetTrigger(trigger);
    }
}

// This and the following forwarders do nothing when their target has not been created, so areas
// can call the Hud without knowing which panels a scene has.
void UIManager::ShowMakerLvlup(int Id, std::string_view makerSprite, std::string_view makerName) {
    if (MakerLvlupPanel::inst) MakerLvlupPanel::inst->ShowMakerLvlup(Id, makerSprite, makerName);
}
void UIManager::UI_Maker_LvlupExit() {
    if (MakerLvlupPanel::inst) MakerLvlupPanel::inst->UI_Maker_LvlupExit();
}
void UIManager::HideMakerLvlupPanel() {
    if (MakerLvlupPanel::inst) MakerLvlupPanel::inst->HideMakerLvlupPanel();
}
void UIManager::MapStaffRows() {
    if (PlayerUpgradePanel::inst) PlayerUpgradePanel::inst->MapStaffRows();
}
void UIManager::AddNewOrderUI(ItemName itemName) {
    if (OrderBoard::inst) OrderBoard::inst->AddNewOrderUI(itemName);
}
void UIManager::UpdateOrder(ItemName orderName, int orderVal) {
    if (OrderBoard::inst) OrderBoard::inst->UpdateOrder(orderName, orderVal);
}

void UIManager::UI_Map_MapCal() {
    noActivityTimer = 0.0f;
    CalculateMapPercent();
}

void UIManager::CalculateMapPercent() {
    // An area the scene lacks counts as not started.
    const FarmManager* farm = GameManager::FarmManager();
    const KitchenManager* kitchen = GameManager::KitchenManager();
    const DiningManager* dining = GameManager::DiningManager();
    // The divisor stays 3 even when an area is missing. Farm 0.6, kitchen 0.3 and no dining give
    // 0.9 / 3 = 0.3, shown as "30% Completed".
    const float p = ((farm ? farm->CalculatePercent() : 0.0f) + (kitchen ? kitchen->CalculatePercent() : 0.0f) +
                     (dining ? dining->CalculatePercent() : 0.0f)) /
                    3.0f;
    if (map1PercentFillbar) map1PercentFillbar->fillAmount = p;
    if (map1PercentTxt) map1PercentTxt->SetText(MapPercentText(p));
}

std::string UIManager::MapPercentText(float completion) {
    const float percent = completion * 100.0f;
    // A completion of 0.125 gives 12.5 and shows 12%, while 0.375 gives 37.5 and shows 38%.
    return std::to_string(static_cast<int>(BaseClass::RoundHalfEven(percent))) + "% Completed";
}

void UIManager::PauseGame() {
    Log("Game paused=>");
    world->time.timeScale = 0;
    if (pausedPanel) pausedPanel->SetActive(true);
    // Besides stopping Update from pausing again, this flag keeps a successful connectivity check
    // from restarting the game.
    IsGamePaused = true;
}

void UIManager::ResumeGame() {
    Log("Game resume=>");
    IsGamePaused = false;
    // Without this reset the timer would still be at its limit and the next Update would pause
    // again.
    noActivityTimer = 0.0f;
    // The no-internet panel keeps the game stopped until a check succeeds.
    if (!(noInterPanel && noInterPanel->ActiveSelf())) world->time.timeScale = 1;
    if (pausedPanel) pausedPanel->SetActive(false);
}

bool UIManager::IsOutsideViewPort(Vec3 point) const {
    const Camera* cam = world->mainCamera;
    if (!cam) return false;
    const Vec3 v = cam->WorldToViewportPoint(point);
    // Depth is tested first, because a point behind the camera can still project to coordinates
    // between 0 and 1.
    if (!(v.z > 0)) return false;
    return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

void UIManager::ShowArrow(bool on) {
    // Recorded even without an indicator, so UpdateArrow does not ask for the same change every
    // frame.
    isArrowOn = on;
    if (!arrowIndicator) return;
    GameObject* arrow = arrowIndicator->gameObject;
    Tweens& tweens = world->GetTweens();
    // A scale tween still running from the last change would compete with the new one.
    tweens.KillAll(arrow);
    tweens.Scale(arrow, on ? Vec3::One() : Vec3::Zero(), 0.3f);
}

void UIManager::UpdateArrow() {
    if (!ArrowTargetTrans || IsOutsideViewPort(ArrowTargetTrans->Position())) {
        if (isArrowOn) ShowArrow(false);
        return;
    }
    if (!isArrowOn) ShowArrow(true);
    if (!PlayerController::inst) return;
    arrowDir = (ArrowTargetTrans->Position() - PlayerController::inst->gameObject->Position()).Normalized();
    indicatorAngle = Mathf::Atan2(arrowDir.z, arrowDir.x) * Mathf::Rad2Deg + 135.0f;
    const float radians = indicatorAngle * Mathf::Deg2Rad;
    arrowAnchorPos = {arrowRadius * Mathf::Cos(radians), arrowRadius * Mathf::Sin(radians)};
    if (!arrowIndicator) return;
    arrowIndicator->gameObject->SetLocalEulerAngles({0, 0, indicatorAngle});
    arrowIndicator->anchoredPosition =
        Vec2::Lerp(arrowIndicator->anchoredPosition, arrowAnchorPos, world->time.deltaTime * 15.0f);
}

void UIManager::CheckAdbreakObj() {
    if (adbreakObj && adbreakObj->ActiveSelf()) return;
    CancelInvoke("DisplayAdbreak");  // a countdown hidden early must not run on beside the new one
    timeSec = 5;
    if (adbreakCounterTxt) adbreakCounterTxt->SetText("5");
    if (adbreakObj) adbreakObj->SetActive(true);
    DisplayAdbreak();
}

void UIManager::DisplayAdbreak() {
    if (adbreakCounterTxt) adbreakCounterTxt->SetText(std::to_string(timeSec));
    // The count drops after it is shown, so 5 appears at once and 1 after four seconds. The call
    // at five seconds brings it to -1 and hides the notice.
    timeSec -= 1;
    if (timeSec < 0) {
        if (adbreakObj) adbreakObj->SetActive(false);
    } else {
        Invoke("DisplayAdbreak", 1.0f, [this] { DisplayAdbreak(); });
    }
}

void UIManager::DisableAdBreak() {
    // Each step schedules only the next one, so cancelling that one ends the countdown.
    CancelInvoke("DisplayAdbreak");
    if (adbreakObj) adbreakObj->SetActive(false);
}

void UIManager::InternetResul(bool isConnected) {
    Time& time = world->time;
    if (!isConnected) {
        if (time.timeScale != 0) time.timeScale = 0;
        if (noInterPanel) noInterPanel->SetActive(true);
    } else {
        if (noInterPanel) noInterPanel->SetActive(false);
        // The inactivity pause holds the game too: it goes on only when its resume is pressed.
        if (time.timeScale == 0 && !IsGamePaused) time.timeScale = 1;
    }
}

void UIManager::UI_NIP_Retry() {
    // The panel stays as it is here; InternetResul hides it when a result reports a connection.
    if (recheckInternetConnection) recheckInternetConnection();
    else Log("no connectivity check to ask again=>");
}

void UIManager::UI_S_Mail() {
    world->GetDevice().OpenURL("mailto:" + supportMail + "?subject=" + "Orchardine" + "&body=");
}

void UIManager::ShowAndroidToastMessage(std::string_view message) {
    if (inst) inst->world->GetDevice().ShowShortNotice(message);
}

}  // namespace orc
