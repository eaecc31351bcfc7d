#pragma once
// The interface manager of the scene. For now it owns the wallet (the one place money changes) and
// shows it, runs the earnings-rate report, slides the map and upgrade buttons, and shows the maker
// level-up panel; the rest of the heads-up display and the panels grow here with their own work.
// The areas reach it through the core Hud and Wallet it implements and owns.
#include <string_view>

#include "core/hud.hpp"
#include "core/wallet.hpp"
#include "platform/behaviour.hpp"
#include "platform/small_fn.hpp"

namespace orc {

class Text;
class Animator;

class UIManager : public Behaviour, public Hud {
public:
    // Inline with a constant initialiser, as GameManager's (a sanitizer misfire otherwise).
    static inline thread_local UIManager* inst = nullptr;

    // Wallet and earnings-rate labels.
    Text* cashTxt = nullptr;
    Text* cashPerMinTxt = nullptr;  // optional
    Text* map1IncomeTxt = nullptr;
    // The map and upgrade buttons; their animators slide them on the triggers "In" and "Out".
    Animator* mapBtn = nullptr;
    Animator* upgradeBtn = nullptr;

    // The tutorial's money check, run after every payment out of the wallet. The tutorial sets
    // it when it registers and clears it when it goes away; while no tutorial exists a payment
    // has nothing to re-check.
    Action tutorialMoneyCheck;

    // The wallet (see core/wallet.hpp); the label shows it after every change.
    void AddCurrency(float value, std::string_view currencyName) { wallet_.AddCurrency(value, currencyName); }
    int Currency1() const { return wallet_.Currency1(); }
    // An on-screen control that grants money.
    void UI_GiveCash(int value);
    // Cash produced at tables and stools since the last rate report.
    int CashPerMin() const { return wallet_.CashPerMin(); }
    void SetCashPerMin(int value) { wallet_.SetCashPerMin(value); }
    void UpdateCurrency() { wallet_.UpdateCurrency(); }
    // The rate report: shows the cash of the last period and starts a new one.
    void CalCashPerMin();

    // Slides the map and upgrade buttons in (true) or out (false).
    void UI_Map_Anim(bool In) override;
    // The maker level-up panel (MakerLvlupPanel) and the order board (OrderBoard) are components
    // of their own; what the areas ask of them through the Hud goes straight to them.
    void ShowMakerLvlup(int Id, std::string_view makerSprite, std::string_view makerName) override;
    void UI_Maker_LvlupExit() override;
    void HideMakerLvlupPanel() override;
    void AddNewOrderUI(ItemName itemName) override;
    void UpdateOrder(ItemName orderName, int orderVal) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowWallet();

    Wallet wallet_;
};

}  // namespace orc
