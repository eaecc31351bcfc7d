#pragma once
// The interface manager of the scene. It owns the wallet (the one place money changes) and shows
// it, runs the earnings-rate report and the heads-up display: the slide of the map and upgrade
// buttons, the map panel's completion, the arrow toward an off-screen target, the pause after a
// minute without activity, the ad-break countdown, the no-internet panel, the support mail and
// the short notice. It also shows the maker level-up panel; the other panels grow here with their
// own work. The areas reach it through the core Hud and Wallet it implements and owns.
#include <string>
#include <string_view>

#include "core/hud.hpp"
#include "core/wallet.hpp"
#include "platform/behaviour.hpp"
#include "platform/math.hpp"
#include "platform/small_fn.hpp"

namespace orc {

class Text;
class Image;
class Animator;
class CanvasGroup;
class RectTransform;

class UIManager : public Behaviour, public Hud {
public:
    // Inline with a constant initialiser, as GameManager's (a sanitizer misfire otherwise).
    static inline thread_local UIManager* inst = nullptr;
    static inline thread_local bool IsGamePaused = false;  // paused by inactivity

    // Wallet and earnings-rate labels.
    Text* cashTxt = nullptr;
    Text* cashPerMinTxt = nullptr;  // optional
    Text* map1IncomeTxt = nullptr;
    // The map and upgrade buttons; their animators slide them on the triggers "In" and "Out".
    Animator* mapBtn = nullptr;
    Animator* upgradeBtn = nullptr;

    // Heads-up display.
    GameObject* splashPanel = nullptr;  // shown at creation
    float splashSeconds = 0;            // real seconds from the first frame until it hides; 0: the scene hides it
    Text* map1PercentTxt = nullptr;
    Image* map1PercentFillbar = nullptr;
    RectTransform* arrowIndicator = nullptr;  // the pointer toward ArrowTargetTrans
    float arrowRadius = 100;                  // interface units from the arrow's anchor
    GameObject* ArrowTargetTrans = nullptr;   // what the arrow points to (the tutorial sets it)
    Vec3 arrowDir;                            // last direction from the player to the target
    Vec2 arrowAnchorPos;                      // last position the arrow moves toward
    bool isArrowOn = false;
    float indicatorAngle = 0;  // degrees
    GameObject* pausedPanel = nullptr;
    float NoActivityTime = 60;  // seconds without activity before the pause
    GameObject* adbreakObj = nullptr;
    Text* adbreakCounterTxt = nullptr;
    int timeSec = 5;  // the ad-break counter
    GameObject* noInterPanel = nullptr;
    std::string supportMail;  // the support address, a setting of the build

    // The connectivity check installs its RecheckInternetConnection here; the no-internet
    // panel's retry button asks it.
    Action recheckInternetConnection;
    // The player upgrade panel, built on its own, installs its operations here when it
    // registers; until then the tutorial's upgrade steps open nothing and no capacity level has a
    // price (never affordable).
    SmallFn<void(bool)> openUpgradePanel;  // UI_Upgrade_UpgradeBtn(IsForceToClick)
    SmallFn<void(bool)> openPlayerTab;     // UI_Player_PanelTab(isForceLock)
    SmallFn<int(int)> playerCapupPrice;    // PlayerCapupPrice(lvl)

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
    void MapStaffRows() override;

    // The map button: counts as activity and fills the map panel.
    void UI_Map_MapCal();
    // The map panel: the mean completion of the three areas on its bar and in its text.
    void CalculateMapPercent();
    // A completion from 0 to 1 as the map shows it: whole percent, a half to the even neighbour.
    static std::string MapPercentText(float completion);

    void PauseGame();
    void ResumeGame();
    void UI_Pause_ResumeBtn() { ResumeGame(); }
    // True when `point` is in front of the main camera and inside the screen: it can be seen.
    bool IsOutsideViewPort(Vec3 point) const;

    // The ad-break notice: counts 5 to 1, a second each, then hides (ad pacing shows the
    // interstitial). Starting it while it shows changes nothing.
    void CheckAdbreakObj();
    void DisplayAdbreak();
    void DisableAdBreak();

    // The connectivity check's result: no internet stops the game behind its panel.
    void InternetResul(bool isConnected);
    void UI_NIP_Retry();
    // The support button: the device's mail application with a message to the support address.
    void UI_S_Mail();
    static void ShowAndroidToastMessage(std::string_view message);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowWallet();
    void UpdateArrow();
    void ShowArrow(bool on);

    Wallet wallet_;
};

}  // namespace orc
