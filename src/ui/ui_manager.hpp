#pragma once
// The interface manager of the scene. For now it holds the wallet (the one place money changes),
// the earnings-rate report, the slide of the map and upgrade buttons, and the maker level-up
// panel's visibility; the rest of the heads-up display and the panels grow here with their own
// work.
#include <string_view>

#include "platform/behaviour.hpp"
#include "platform/small_fn.hpp"

namespace orc {

class Text;
class Animator;
class CanvasGroup;

class UIManager : public Behaviour {
public:
    // Inline with a constant initialiser, as GameManager's (a sanitizer misfire otherwise).
    static inline thread_local UIManager* inst = nullptr;
    // Seconds since the player last did something; every reaction to the player resets it.
    static inline thread_local float noActivityTimer = 0.0f;

    // Wallet and earnings-rate labels.
    Text* cashTxt = nullptr;
    Text* cashPerMinTxt = nullptr;  // optional
    Text* map1IncomeTxt = nullptr;
    // The map and upgrade buttons; their animators slide them on the triggers "In" and "Out".
    Animator* mapBtn = nullptr;
    Animator* upgradeBtn = nullptr;
    // The maker level-up panel. Only hiding it is built so far (the staff level-up effect hides
    // it); opening, filling and buying come with the panel itself.
    CanvasGroup* makerLvlupPanel = nullptr;

    // The tutorial's money check, run after every payment out of the wallet. The tutorial sets
    // it when it registers and clears it when it goes away; while no tutorial exists a payment
    // has nothing to re-check.
    Action tutorialMoneyCheck;

    // Adds `value` (negative to spend) to the stored amount under `currencyName`, then refreshes
    // Currency1 and the wallet label. Non-finite amounts are refused: they would ruin the stored
    // wallet for good.
    void AddCurrency(float value, std::string_view currencyName);
    // The wallet as a whole number (the stored amount truncated toward zero).
    int Currency1() const { return currency1_; }
    // An on-screen control that grants money.
    void UI_GiveCash(int value);
    // Cash produced at tables and stools since the last rate report.
    int CashPerMin() const { return cashPerMin_; }
    void SetCashPerMin(int value) { cashPerMin_ = value; }
    void UpdateCurrency();
    // The rate report: shows the cash of the last period and starts a new one.
    void CalCashPerMin();

    // Slides the map and upgrade buttons in (true) or out (false).
    void UI_Map_Anim(bool In);
    void HideMakerLvlupPanel();
    bool MakerLvlupPanelShown() const;
    // Opens the maker level-up panel for maker `Id` (the player stands still in its level-up
    // zone). Only the panel's showing is built so far; its ladder rows and buying come with the
    // panel's own work.
    void ShowMakerLvlup(int Id, std::string_view makerSprite, std::string_view makerName);
    // The player left the level-up zone: the panel closes, and after the tutorial the map and
    // upgrade buttons slide back in.
    void UI_Maker_LvlupExit();
    int ShownMakerId() const { return shownMakerId_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int currency1_ = 0;
    int cashPerMin_ = 0;
    int shownMakerId_ = 0;  // 0 while the maker panel is closed
};

}  // namespace orc
