#include "ui/ui_manager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/base_class.hpp"
#include "core/settings_keys.hpp"
#include "core/tutorial_step.hpp"
#include "platform/animator.hpp"
#include "platform/log.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "ui/maker_lvlup_panel.hpp"
#include "ui/order_board.hpp"

namespace orc {

void UIManager::Awake() {
    inst = this;
    Hud::inst = this;
    wallet_.Attach(world->GetSettings());
    wallet_.onChanged = [this] { ShowWallet(); };
    wallet_.onSpent = [this] {
        if (tutorialMoneyCheck) tutorialMoneyCheck();
    };
    Wallet::inst = &wallet_;
}

void UIManager::Start() {
    UpdateCurrency();
    InvokeRepeating("CalCashPerMin", 0.1f, 60.0f, [this] { CalCashPerMin(); });
}

void UIManager::OnDestroy() {
    if (inst != this) return;
    inst = nullptr;
    if (Hud::inst == this) Hud::inst = nullptr;
    if (Wallet::inst == &wallet_) Wallet::inst = nullptr;
    noActivityTimer = 0.0f;  // the next world on this thread starts afresh
}

void UIManager::UI_GiveCash(int value) { AddCurrency(static_cast<float>(value), Keys::Currency_1.name); }

void UIManager::ShowWallet() {
    if (cashTxt) cashTxt->SetText(BaseClass::IntToComaString(Currency1()));
}

void UIManager::CalCashPerMin() {
    const int rate = CashPerMin();
    if (cashPerMinTxt) cashPerMinTxt->SetText(std::to_string(rate) + " /Per Min");
    if (map1IncomeTxt) map1IncomeTxt->SetText(BaseClass::IntToComaString(rate) + "/Min");
    SetCashPerMin(0);
}

void UIManager::UI_Map_Anim(bool In) {
    noActivityTimer = 0.0f;
    const char* trigger = In ? "In" : "Out";
    if (mapBtn) mapBtn->SetTrigger(trigger);
    if (upgradeBtn) upgradeBtn->SetTrigger(trigger);
}

void UIManager::ShowMakerLvlup(int Id, std::string_view makerSprite, std::string_view makerName) {
    if (MakerLvlupPanel::inst) MakerLvlupPanel::inst->ShowMakerLvlup(Id, makerSprite, makerName);
}
void UIManager::UI_Maker_LvlupExit() {
    if (MakerLvlupPanel::inst) MakerLvlupPanel::inst->UI_Maker_LvlupExit();
}
void UIManager::HideMakerLvlupPanel() {
    if (MakerLvlupPanel::inst) MakerLvlupPanel::inst->HideMakerLvlupPanel();
}
void UIManager::AddNewOrderUI(ItemName itemName) {
    if (OrderBoard::inst) OrderBoard::inst->AddNewOrderUI(itemName);
}
void UIManager::UpdateOrder(ItemName orderName, int orderVal) {
    if (OrderBoard::inst) OrderBoard::inst->UpdateOrder(orderName, orderVal);
}

}  // namespace orc
