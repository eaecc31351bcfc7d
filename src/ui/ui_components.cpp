// Content names of the interface's components.
#include "content/component_registry.hpp"
#include "content/content.hpp"
#include "content/widget_fields.hpp"
#include "platform/engine.hpp"
#include "platform/vertical_layout_group.hpp"
#include "ui/hud_button_slide.hpp"
#include "ui/maker_lvlup_panel.hpp"
#include "ui/order_board.hpp"
#include "ui/order_ui.hpp"
#include "ui/player_upgrade_panel.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"
#include "ui/worker_locked_ui.hpp"
#include "ui/worker_unlock_ui.hpp"

namespace orc {
namespace {

// Lets a list be left out of the content: without the key the caller gets an empty vector, so
// loops over it do nothing. A key that is present goes through Components like a required one.
template <class T>
std::vector<T*> OptionalComponents(const Fields& f, std::string_view key) {
    return f.Has(key) ? f.Components<T>(key) : std::vector<T*>{};
}

// A row's level images must not outnumber its ladder's levels: an image beyond it would stand
// for a level that cannot be had.
void CheckBars(const Fields& f, std::string_view key, std::size_t bars, std::size_t rungs) {
    // Fewer images than rungs pass. With a ladder of 5 rungs, 4 or 5 images are accepted and a
    // sixth is reported under its key.
    if (bars > rungs) f.Fail(key, "at most " + std::to_string(rungs) + " level images, one per level of the ladder");
}

// Reads a required template name and checks it against the world while the content loads, so a
// misspelt name is reported with its key instead of surfacing when the template is first used.
// When the scope has no world there is nothing to check against, and the name is returned as read.
std::string TemplateName(const Fields& f, std::string_view key) {
    std::string name = f.String(key);
    if (World* w = f.Scope().world; w && !w->HasTemplate(name))
        f.Fail(key, "the name of a template (a scene file's \"templates\"), found '" + name + "'");
    return name;
}

// A panel the forced-purchase overlay is moved under in play (UpgradeOffer::HoldOverlay): room
// for it among the panel's children now.
void HoldsOverlay(GameObject* panel, const GameObject* overlay) {
    if (panel && overlay) panel->ReserveChildren(panel->Children().size() + 1);
}

void ReadPlayerUpgradePanel(PlayerUpgradePanel& p, const Fields& f) {
    p.playerLvlupSo = f.Scope().content->Asset<WorkerUpgradeSo>(f.String("playerLvlupSo"), f);
    p.upgradeBtn = f.OptionalComponent<Button>("upgradeBtn");
    p.closeBtn = f.OptionalComponent<Button>("closeBtn");
    p.upgradePanel = f.Object("upgradePanel");
    p.upgradeClickForcePanel = f.OptionalObject("upgradeClickForcePanel");
    p.forcePanel = f.OptionalObject("forcePanel");
    HoldsOverlay(p.upgradePanel, p.forcePanel);
    p.mainCanvas = f.OptionalObject("mainCanvas");
    p.playerTabBtn = f.OptionalComponent<Image>("playerTabBtn");
    p.playerTabParent = f.OptionalObject("playerTabParent");
    p.staffTabBtn = f.OptionalComponent<Image>("staffTabBtn");
    p.staffUiParent = f.OptionalObject("staffUiParent");
    p.lvlupBlueColor = ReadColor(f, "lvlupBlueColor", p.lvlupBlueColor);
    p.lvlupGreyColor = ReadColor(f, "lvlupGreyColor", p.lvlupGreyColor);
    p.playerSpeedLvlBars = OptionalComponents<Image>(f, "playerSpeedLvlBars");
    p.playerSpeedUpBtn = f.OptionalComponent<Button>("playerSpeedUpBtn");
    p.playerSpeedUpTxt = f.OptionalComponent<Text>("playerSpeedUpTxt");
    p.playerSpeedVideoBtn = f.OptionalObject("playerSpeedVideoBtn");
    p.playerCapLvlBars = OptionalComponents<Image>(f, "playerCapLvlBars");
    p.playerCapUpBtn = f.OptionalComponent<Button>("playerCapUpBtn");
    p.playerCapUpTxt = f.OptionalComponent<Text>("playerCapUpTxt");
    p.playerCapVideoBtn = f.OptionalObject("playerCapVideoBtn");
    CheckBars(f, "playerSpeedLvlBars", p.playerSpeedLvlBars.size(), p.playerLvlupSo.speedUpgrades.size());
    CheckBars(f, "playerCapLvlBars", p.playerCapLvlBars.size(), p.playerLvlupSo.capacityUpgrades.size());
    p.lvlupBarSp = f.String("lvlupBarSp", "");
    p.lvlupDotSp = f.String("lvlupDotSp", "");
    p.lvlupSpeedColor = ReadColor(f, "lvlupSpeedColor", p.lvlupSpeedColor);
    p.lvlupCapColor = ReadColor(f, "lvlupCapColor", p.lvlupCapColor);
    p.playerSkinsImages = OptionalComponents<Image>(f, "playerSkinsImages");
    p.playerSkinTxts = OptionalComponents<Text>(f, "playerSkinTxts");
    p.playerSkinBtns = OptionalComponents<Button>(f, "playerSkinBtns");
    p.wulUiTemplate = f.Has("wulUiTemplate") ? TemplateName(f, "wulUiTemplate") : std::string();
    p.workerSp = f.String("workerSp", "");
    p.waiterSp = f.String("waiterSp", "");
}

void ReadMakerLvlupPanel(MakerLvlupPanel& p, const Fields& f) {
    p.makerLvlupPanel = f.Component<CanvasGroup>("makerLvlupPanel");
    p.makerName = f.OptionalComponent<Text>("makerName");
    p.makerImage = f.OptionalComponent<Image>("makerImage");
    p.makerSpeedLvlBars = OptionalComponents<Image>(f, "makerSpeedLvlBars");
    p.makerCapLvlBars = OptionalComponents<Image>(f, "makerCapLvlBars");
    p.makerSpeedUpBtn = f.OptionalComponent<Button>("makerSpeedUpBtn");
    p.makerCapUpBtn = f.OptionalComponent<Button>("makerCapUpBtn");
    p.makerSpeedUpTxt = f.OptionalComponent<Text>("makerSpeedUpTxt");
    p.makerCapUpTxt = f.OptionalComponent<Text>("makerCapUpTxt");
    p.makerSpeedVideoBtn = f.OptionalObject("makerSpeedVideoBtn");
    p.makerCapVideoBtn = f.OptionalObject("makerCapVideoBtn");
    p.lvlupBarSp = f.String("lvlupBarSp", "");
    p.lvlupSpeedColor = ReadColor(f, "lvlupSpeedColor", p.lvlupSpeedColor);
    p.lvlupCapColor = ReadColor(f, "lvlupCapColor", p.lvlupCapColor);
    p.forcePanel = f.OptionalObject("forcePanel");
    p.mainCanvas = f.OptionalObject("mainCanvas");
    p.upgradePanel = f.OptionalObject("upgradePanel");
    HoldsOverlay(p.makerLvlupPanel ? p.makerLvlupPanel->gameObject : nullptr, p.forcePanel);
}

}  // namespace

void RegisterUiComponents(ComponentRegistry& r) {
    r.Add<UIManager>("UIManager", CreationRank::Registrations, [](UIManager& ui, const Fields& f) {
        ui.cashTxt = f.Component<Text>("cashTxt");
        ui.cashPerMinTxt = f.OptionalComponent<Text>("cashPerMinTxt");
        ui.map1IncomeTxt = f.Component<Text>("map1IncomeTxt");
        ui.mapBtn = f.OptionalComponent<Animator>("mapBtn");
        ui.upgradeBtn = f.OptionalComponent<Animator>("upgradeBtn");
        ui.splashPanel = f.OptionalObject("splashPanel");
        ui.splashSeconds = f.Seconds("splashSeconds", ui.splashSeconds);
        ui.map1PercentTxt = f.OptionalComponent<Text>("map1PercentTxt");
        ui.map1PercentFillbar = f.OptionalComponent<Image>("map1PercentFillbar");
        ui.arrowIndicator = f.OptionalComponent<RectTransform>("arrowIndicator");
        ui.arrowRadius = f.Float("arrowRadius", ui.arrowRadius);
        ui.pausedPanel = f.OptionalObject("pausedPanel");
        ui.NoActivityTime = f.Seconds("NoActivityTime", ui.NoActivityTime);
        ui.adbreakObj = f.OptionalObject("adbreakObj");
        ui.adbreakCounterTxt = f.OptionalComponent<Text>("adbreakCounterTxt");
        ui.noInterPanel = f.OptionalObject("noInterPanel");
        ui.supportMail = f.String("supportMail", "");
        // The buttons of the display's own operations.
        if (Button* b = ui.mapBtn ? ui.mapBtn->GetComponent<Button>() : nullptr) b->AddListener([&ui] { ui.UI_Map_MapCal(); });
        if (Button* b = f.OptionalComponent<Button>("resumeBtn")) b->AddListener([&ui] { ui.UI_Pause_ResumeBtn(); });
        if (Button* b = f.OptionalComponent<Button>("retryBtn")) b->AddListener([&ui] { ui.UI_NIP_Retry(); });
        if (Button* b = f.OptionalComponent<Button>("mailBtn")) b->AddListener([&ui] { ui.UI_S_Mail(); });
    });
    r.Add<HudButtonSlide>("HudButtonSlide", CreationRank::Default, [](HudButtonSlide& s, const Fields& f) {
        if (!f.Has("outOffset")) return;
        const std::vector<float> v = f.Floats("outOffset");
        if (v.size() != 2) f.Fail("outOffset", "an array of two numbers [x, y]");
        s.outOffset = {v[0], v[1]};
    });
    r.Add<TutorialManager>("TutorialManager", CreationRank::Tutorial, [](TutorialManager& t, const Fields& f) {
        if (f.Has("tutorialSteps")) t.tutorialSteps = f.Objects("tutorialSteps");
        if (f.Has("arrowTransforms")) t.arrowTransforms = f.Objects("arrowTransforms");
        // The buttons that the step objects of steps 20 and 21 show.
        if (Button* b = f.OptionalComponent<Button>("upgradePlayerBtn")) b->AddListener([&t] { t.UI_Upgrade_Player(); });
        if (Button* b = f.OptionalComponent<Button>("upgradePlayerTabBtn"))
            b->AddListener([&t] { t.UI_Upgrade_PlayerTab(); });
    });
    r.Add<PlayerUpgradePanel>("PlayerUpgradePanel", CreationRank::Default, ReadPlayerUpgradePanel);
    r.Add<MakerLvlupPanel>("MakerLvlupPanel", CreationRank::Default, ReadMakerLvlupPanel);
    // Before the kitchen manager, which adds the board's lines as it loads.
    r.Add<OrderBoard>("OrderBoard", CreationRank::Default, [](OrderBoard& b, const Fields& f) {
        b.orderUiTemplate = TemplateName(f, "orderUiTemplate");
        b.orderUiParent = f.Object("orderUiParent");
        b.orderUiParentVlg = f.ComponentOr<VerticalLayoutGroup>("orderUiParentVlg", *b.orderUiParent);
    });
    r.Add<WorkerUnlockUI>("WorkerUnlockUI", CreationRank::Default, [](WorkerUnlockUI& row, const Fields& f) {
        row.lvlupBarSp = f.String("lvlupBarSp", "");
        row.lvlupSpeedCol = ReadColor(f, "lvlupSpeedCol", row.lvlupSpeedCol);
        row.lvlupCapCol = ReadColor(f, "lvlupCapCol", row.lvlupCapCol);
        row.nameTxt = f.OptionalComponent<Text>("nameTxt");
        row.charIcon = f.OptionalComponent<Image>("charIcon");
        row.speedLvlBars = OptionalComponents<Image>(f, "speedLvlBars");
        row.speedUpBtn = f.OptionalComponent<Button>("speedUpBtn");
        row.speedUpTxt = f.OptionalComponent<Text>("speedUpTxt");
        row.speedVideoBtn = f.OptionalObject("speedVideoBtn");
        row.capLvlBars = OptionalComponents<Image>(f, "capLvlBars");
        row.capUpBtn = f.OptionalComponent<Button>("capUpBtn");
        row.capUpTxt = f.OptionalComponent<Text>("capUpTxt");
        row.capVideoBtn = f.OptionalObject("capVideoBtn");
    });
    r.Add<WorkerLockedUI>("WorkerLockedUI", CreationRank::Default, [](WorkerLockedUI& row, const Fields& f) {
        row.charIcon = f.OptionalComponent<Image>("charIcon");
        row.nameTxt = f.OptionalComponent<Text>("nameTxt");
        row.unlockBtn = f.OptionalComponent<Button>("unlockBtn");
        row.priceTxt = f.OptionalComponent<Text>("priceTxt");
        if (row.unlockBtn) row.unlockBtn->AddListener([&row] { row.UI_UnlockWorkerBtn(); });
    });
    r.Add<OrderUI>("OrderUI", CreationRank::Default, [](OrderUI& line, const Fields& f) {
        line.anim = f.ComponentOr<Animator>("anim", *line.gameObject);
        line.itemImage = f.OptionalComponent<Image>("itemImage");
        line.counterHolderCircle = f.OptionalComponent<Animator>("counterHolderCircle");
        line.countTxt = f.OptionalComponent<Text>("countTxt");
    });
}

}  // namespace orc
