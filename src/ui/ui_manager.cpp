#include "ui/ui_manager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/base_class.hpp"
#include "core/settings_keys.hpp"
#include "core/unlockable_station.hpp"
#include "platform/animator.hpp"
#include "platform/log.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"

namespace orc {

namespace {
// Truncation toward zero that stays defined for every float a settings file can hold.
int TruncateToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
}  // namespace

void UIManager::Awake() { inst = this; }

void UIManager::Start() {
    UpdateCurrency();
    InvokeRepeating("CalCashPerMin", 0.1f, 60.0f, [this] { CalCashPerMin(); });
}

void UIManager::OnDestroy() {
    if (inst != this) return;
    inst = nullptr;
    noActivityTimer = 0.0f;  // the next world on this thread starts afresh
}

void UIManager::AddCurrency(float value, std::string_view currencyName) {
    if (!std::isfinite(value)) {
        LogError("AddCurrency refused a non-finite amount for {}=>", currencyName);
        return;
    }
    Settings& settings = world->GetSettings();
    const double sum = static_cast<double>(settings.GetFloat(currencyName, 0.0f)) + value;
    constexpr double kMost = std::numeric_limits<float>::max();
    if (sum > kMost || sum < -kMost) {
        // The stored wallet is a float: a sum beyond its range would be stored as infinity and
        // could never be read back.
        LogWarning("AddCurrency clamped {} to the largest amount the wallet holds=>", currencyName);
    }
    settings.SetFloat(currencyName, static_cast<float>(std::clamp(sum, -kMost, kMost)));
    UpdateCurrency();
    if (value < 0 && tutorialMoneyCheck) tutorialMoneyCheck();
}

void UIManager::UI_GiveCash(int value) { AddCurrency(static_cast<float>(value), Keys::Currency_1.name); }

void UIManager::UpdateCurrency() {
    currency1_ = TruncateToInt(Get(world->GetSettings(), Keys::Currency_1));
    if (cashTxt) cashTxt->SetText(BaseClass::IntToComaString(currency1_));
}

void UIManager::CalCashPerMin() {
    if (cashPerMinTxt) cashPerMinTxt->SetText(std::to_string(cashPerMin_) + " /Per Min");
    if (map1IncomeTxt) map1IncomeTxt->SetText(BaseClass::IntToComaString(cashPerMin_) + "/Min");
    cashPerMin_ = 0;
}

void UIManager::UI_Map_Anim(bool In) {
    noActivityTimer = 0.0f;
    const char* trigger = In ? "In" : "Out";
    if (mapBtn) mapBtn->SetTrigger(trigger);
    if (upgradeBtn) upgradeBtn->SetTrigger(trigger);
}

void UIManager::HideMakerLvlupPanel() {
    if (makerLvlupPanel) makerLvlupPanel->gameObject->SetActive(false);
}

void UIManager::ShowMakerLvlup(int Id, std::string_view makerSprite, std::string_view makerName) {
    (void)makerSprite;
    (void)makerName;
    shownMakerId_ = Id;
    if (makerLvlupPanel) makerLvlupPanel->gameObject->SetActive(true);
}

void UIManager::UI_Maker_LvlupExit() {
    shownMakerId_ = 0;
    HideMakerLvlupPanel();
    if (UnlockableStation::TutorialIndex() > 22) UI_Map_Anim(true);
}

bool UIManager::MakerLvlupPanelShown() const {
    return makerLvlupPanel && makerLvlupPanel->gameObject->ActiveSelf();
}

}  // namespace orc
