#include "ui/player_upgrade_panel.hpp"

#include <algorithm>

#include "core/event_name.hpp"
#include "core/analytics_sender.hpp"
#include "core/game_manager.hpp"
#include "core/hud.hpp"
#include "core/rewarded_video.hpp"
#include "core/tutorial_step.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"
#include "staff/staff_roster.hpp"
#include "ui/upgrade_offer.hpp"
#include "ui/ui_manager.hpp"
#include "ui/worker_unlock_ui.hpp"

namespace orc {
namespace {
// The pivot's place while the panel is open: the player fills the lower screen.
constexpr Vec3 kZoomFocus{0, -3, 0};
constexpr float kVideoRewardDelay = 0.1f;  // game seconds from a reward to its level
}  // namespace

void PlayerUpgradePanel::Awake() {
    inst = this;
    // The tutorial opens the panel and asks the capacity price through the interface manager,
    // which is created first.
    if (UIManager* ui = UIManager::inst) {
        ui->openUpgradePanel = [this](bool force) { UI_Upgrade_UpgradeBtn(force); };
        ui->openPlayerTab = [this](bool force) { UI_Player_PanelTab(force); };
        ui->playerCapupPrice = [this](int lvl) { return PlayerCapupPrice(lvl); };
    }
}

void PlayerUpgradePanel::OnDestroy() {
    // A panel that is no longer inst leaves the callbacks alone, since the panel that replaced it
    // has set its own.
    if (inst != this) return;
    inst = nullptr;
    if (UIManager* ui = UIManager::inst) {
        ui->openUpgradePanel = {};
        ui->openPlayerTab = {};
        ui->playerCapupPrice = {};
    }
}

void PlayerUpgradePanel::Start() {
    PrepareStaffRows();
    WireButtons();
    MapPlayerSpeedData();
    MapPlayerLvlupData();
    MapFarmStaffData();
    MapKitchenStaffData();
}

void PlayerUpgradePanel::WireButtons() {
    if (upgradeBtn) upgradeBtn->AddListener([this] { UI_Upgrade_UpgradeBtn(false); });
    if (closeBtn) closeBtn->AddListener([this] { UI_Upgrade_CloseBtn(); });
    if (Button* b = playerTabBtn ? playerTabBtn->GetComponent<Button>() : nullptr) b->AddListener([this] { UI_Player_PanelTab(false); });
    if (Button* b = staffTabBtn ? staffTabBtn->GetComponent<Button>() : nullptr) b->AddListener([this] { UI_Staff_PanelTab(); });
    for (std::size_t i = 0; i < playerSkinBtns.size(); ++i) {
        // Each listener captures its own copy of the index, so the third button keeps choosing
        // skin 2 after the loop has ended.
        const int skin = static_cast<int>(i);
        if (playerSkinBtns[i]) playerSkinBtns[i]->AddListener([this, skin] { UI_Skin_ChangeSkin(skin); });
    }
}

bool PlayerUpgradePanel::PanelShown() const { return upgradePanel && upgradePanel->ActiveSelf(); }

void PlayerUpgradePanel::UI_Upgrade_UpgradeBtn(bool IsForceToClick) {
    UI_Staff_PanelTab();
    if (upgradeClickForcePanel) upgradeClickForcePanel->SetActive(IsForceToClick);
    // While the tutorial holds the panel open, closing it would strand the tutorial: its own
    // button to open the panel is gone and the HUD's is slid away until the first capacity level.
    if (closeBtn) closeBtn->interactable = !IsForceToClick;
    if (upgradePanel) upgradePanel->SetActive(true);
}

void PlayerUpgradePanel::UI_Upgrade_CloseBtn() {
    Hud::ResetInactivity();
    UpgradeOffer::ZoomOut();
    if (upgradePanel) upgradePanel->SetActive(false);
}

// Passing false does not release an overlay that is already held; EndFirstCapPurchase does that.
void PlayerUpgradePanel::UI_Player_PanelTab(bool isForceLock) {
    if (isForceLock) UpgradeOffer::HoldOverlay(forcePanel, upgradePanel);
    ShowTab(true);
}

void PlayerUpgradePanel::UI_Staff_PanelTab() { ShowTab(false); }

// Both tabs pass through here, so exactly one of the two parents is active afterwards, and each
// switch counts as player activity.
void PlayerUpgradePanel::ShowTab(bool player) {
    UpgradeOffer::ZoomInOnPlayer(kZoomFocus);
    Hud::ResetInactivity();
    if (playerTabBtn) playerTabBtn->color = player ? lvlupBlueColor : lvlupGreyColor;
    if (staffTabBtn) staffTabBtn->color = player ? lvlupGreyColor : lvlupBlueColor;
    if (playerTabParent) playerTabParent->SetActive(player);
    if (staffUiParent) staffUiParent->SetActive(!player);
}

const std::vector<WorkerUpgrade>& PlayerUpgradePanel::Ladder(Row row) const {
    return row == Row::Speed ? playerLvlupSo.speedUpgrades : playerLvlupSo.capacityUpgrades;
}

IntKey PlayerUpgradePanel::Key(Row row) { return row == Row::Speed ? Keys::PlayerSpeedLvl : Keys::PlayerCapLvl; }

UpgradeOffer::RowWidgets PlayerUpgradePanel::Widgets(Row row) const {
    if (row == Row::Speed) return {playerSpeedLvlBars, playerSpeedUpBtn, playerSpeedUpTxt, playerSpeedVideoBtn, lvlupSpeedColor};
    return {playerCapLvlBars, playerCapUpBtn, playerCapUpTxt, playerCapVideoBtn, lvlupCapColor};
}

// The stored number is brought into the ladder's range: with 5 rungs a stored 0 reads as 1 and a
// stored 9 as 5. The empty ladder must return first, because std::clamp is undefined when its
// lower bound 1 exceeds its upper bound 0. Callers can therefore use any level of 1 or more as an
// index after subtracting 1.
int PlayerUpgradePanel::Level(Row row) const {
    const int rungs = static_cast<int>(Ladder(row).size());
    if (rungs == 0) return 0;
    return std::clamp(Get(world->GetSettings(), Key(row)), 1, rungs);
}

void PlayerUpgradePanel::MapPlayerSpeedData() { MapRow(Row::Speed); }
void PlayerUpgradePanel::MapPlayerCapData() { MapRow(Row::Capacity); }

// Besides drawing, this is the place where a level takes effect on the player, so it has to run
// after each change of the stored level.
void PlayerUpgradePanel::MapRow(Row row) {
    const std::vector<WorkerUpgrade>& ladder = Ladder(row);
    const int lvl = Level(row);
    if (PlayerController* player = PlayerController::inst; player && lvl >= 1) {
        // Level n is held at index n - 1, so level 3 takes its value from ladder[2].
        const float value = ladder[static_cast<std::size_t>(lvl - 1)].targetVal;
        if (row == Row::Speed) player->SetSpeed(value);
        else player->SetCap(value);
    }
    const UpgradeOffer::RowWidgets w = Widgets(row);
    for (std::size_t i = 0; i < w.bars.size(); ++i) {
        Image* bar = w.bars[i];
        if (!bar) continue;
        // Bar i stands for level i + 1. At level 2 bars 0 and 1 take the reached colour and bar 2
        // stays white; a locked bar shows the dot and stays white whatever the level. Bars beyond
        // the ladder's end are never locked.
        const bool locked = i < ladder.size() && UpgradeOffer::LevelNumber() < ladder[i].lvlToUnlock;
        bar->sprite = locked ? lvlupDotSp : lvlupBarSp;
        bar->color = !locked && static_cast<int>(i) + 1 <= lvl ? w.reached : Color::White();
    }
    UpgradeOffer::Offer(w.upBtn, w.upTxt, w.videoBadge, UpgradeOffer::NextRung(ladder, lvl),
                        [this, row](int price, bool onVideo) { BuyLevel(row, price, onVideo); });
}

void PlayerUpgradePanel::UI_Player_SpeedUp(int amount, bool isOnVideo) { BuyLevel(Row::Speed, amount, isOnVideo); }
void PlayerUpgradePanel::UI_Player_CapUp(int amount, bool isOnVideo) { BuyLevel(Row::Capacity, amount, isOnVideo); }

// The amount matters only on the cash route. There the balance and the rung are both checked
// before anything changes, so a refused purchase leaves the money, the level and the tutorial as
// they were.
void PlayerUpgradePanel::BuyLevel(Row row, int amount, bool isOnVideo) {
    Hud::ResetInactivity();
    if (isOnVideo) {
        RewardedVideos::Request([this, row](bool rewarded) {
            if (!rewarded) return;
            const char* name = row == Row::Speed ? "LvlupPlayerSpeed" : "LvlupPlayerCap";
            // The level is not captured here: LvlupFromVideo reads it when it runs, so a purchase
            // made in the meantime is counted.
            Invoke(name, kVideoRewardDelay, [this, row] { LvlupFromVideo(row); });
        });
        return;
    }
    if (!UpgradeOffer::CanPay(amount)) return;
    const int from = Level(row);
    // Only the button sells, and only what the ladder holds; a call past the top buys nothing.
    if (!UpgradeOffer::NextRung(Ladder(row), from)) return;
    // Any raise from capacity level 1 closes the panel and reports the step, whether or not the
    // overlay was held.
    if (row == Row::Capacity && from <= 1) EndFirstCapPurchase();
    UpgradeOffer::Spend(amount);
    RaiseLevel(row, from);
}

void PlayerUpgradePanel::LvlupPlayerSpeed() { LvlupFromVideo(Row::Speed); }
void PlayerUpgradePanel::LvlupPlayerCap() { LvlupFromVideo(Row::Capacity); }

void PlayerUpgradePanel::LvlupFromVideo(Row row) {
    const int from = Level(row);
    // The rung is looked up again because the ladder may have been bought to its top between the
    // request and the reward; then the reward raises nothing.
    if (!UpgradeOffer::NextRung(Ladder(row), from)) return;
    // The tutorial's capacity step completes on the first capacity level however it was earned:
    // content whose level 2 is a video rung would otherwise leave the tutorial unfinishable.
    if (row == Row::Capacity && from <= 1) EndFirstCapPurchase();
    RaiseLevel(row, from);
}

void PlayerUpgradePanel::RaiseLevel(Row row, int from) {
    const int lvl = from + 1;
    Set(world->GetSettings(), Key(row), lvl);
    ReportDesignEvent(EventName(row == Row::Speed ? "Map1:Player:Speed" : "Map1:Player:Capacity", lvl));
    MapRow(row);
    world->GetSaves().SaveAtFrameEnd();
}

void PlayerUpgradePanel::EndFirstCapPurchase() {
    UpgradeOffer::ReleaseOverlay(forcePanel, mainCanvas);
    if (closeBtn) closeBtn->interactable = true;
    UI_Upgrade_CloseBtn();
    // Only the tutorial's own step: a report is taken for every step up to it, and one made
    // earlier would pass steps whose actions never happened.
    if (TutorialStep::Index() == TutSteps::PlayerCapLevel2) TutorialStep::Report(TutSteps::PlayerCapLevel2);
    if (Hud::inst) Hud::inst->UI_Map_Anim(true);
}

// Levels count from 1, so lvl 2 gives the second rung's price. Level 0, a negative level, one past
// the top or an empty ladder gives kNoPrice.
int PlayerUpgradePanel::PlayerSpeedupPrice(int lvl) const {
    const std::vector<WorkerUpgrade>& l = playerLvlupSo.speedUpgrades;
    return lvl >= 1 && static_cast<std::size_t>(lvl) <= l.size() ? l[static_cast<std::size_t>(lvl - 1)].price : kNoPrice;
}

int PlayerUpgradePanel::PlayerCapupPrice(int lvl) const {
    const std::vector<WorkerUpgrade>& l = playerLvlupSo.capacityUpgrades;
    return lvl >= 1 && static_cast<std::size_t>(lvl) <= l.size() ? l[static_cast<std::size_t>(lvl - 1)].price : kNoPrice;
}

// The choice is read from the settings, so a new one must be stored before this runs. A stored
// number that matches no image leaves each of them grey with "Select".
void PlayerUpgradePanel::MapPlayerSkinData() {
    const int chosen = Get(world->GetSettings(), Keys::PlayerSkinNum);
    for (std::size_t i = 0; i < playerSkinsImages.size(); ++i) {
        const bool selected = static_cast<int>(i) == chosen;
        if (playerSkinsImages[i]) playerSkinsImages[i]->color = selected ? lvlupBlueColor : lvlupGreyColor;
        if (i < playerSkinTxts.size() && playerSkinTxts[i]) playerSkinTxts[i]->SetText(selected ? "Selected" : "Select");
    }
    if (PlayerController::inst) PlayerController::inst->SetSkin();
}

void PlayerUpgradePanel::UI_Skin_ChangeSkin(int skinNum) {
    Hud::ResetInactivity();
    // Choosing the current skin again stops here, without another write or refresh.
    if (skinNum == Get(world->GetSettings(), Keys::PlayerSkinNum)) return;
    Set(world->GetSettings(), Keys::PlayerSkinNum, skinNum);
    MapPlayerSkinData();
}

void PlayerUpgradePanel::MapPlayerLvlupData() {
    MapPlayerCapData();
    MapPlayerSkinData();
}

void PlayerUpgradePanel::MapFarmStaffData() {
    // Without a farm manager the levels are null, and MapStaffRows then only clears the old rows.
    const FarmManager* farm = GameManager::FarmManager();
    MapStaffRows(unlockedWorkers, farm ? &farm->inventorySo.inventoryData.laboursSpeedLvl : nullptr, true);
}

void PlayerUpgradePanel::MapKitchenStaffData() {
    const KitchenManager* kitchen = GameManager::KitchenManager();
    MapStaffRows(unlockedWaiters, kitchen ? &kitchen->kitchenSo.kitchenData.waitersSpeedLvl : nullptr, false);
}

void PlayerUpgradePanel::PrepareStaffRows() {
    if (wulUiTemplate.empty() || !world->HasTemplate(wulUiTemplate)) return;
    std::size_t members = 0;
    for (const NpcType kind : {NpcType::Worker, NpcType::Waiter}) {
        if (const StaffRoster* r = StaffRoster::Find(kind)) members += r->Entries();
    }
    // A row per member, twice: the frame that shows a hire holds the old rows until its end.
    world->PreparePool(wulUiTemplate, static_cast<int>(2 * members));
    unlockedWorkers.reserve(members);
    unlockedWaiters.reserve(members);
}

void PlayerUpgradePanel::MapStaffRows(std::vector<GameObject*>& rows, const Array<std::int32_t>* levels, bool worker) {
    for (GameObject* row : rows) {
        if (!row) continue;
        // Handed back at the frame's end: hidden now, the old row is not seen beside its successor.
        row->SetActive(false);
        world->ReturnToPool(row);
    }
    rows.clear();
    if (!levels || !*levels || wulUiTemplate.empty()) return;
    for (std::size_t i = 0; i < (*levels)->size(); ++i) {
        if ((**levels)[i] <= 0) continue;
        GameObject* copy = world->TakeFromPool(wulUiTemplate, staffUiParent);
        WorkerUnlockUI* ui = copy ? copy->GetComponent<WorkerUnlockUI>() : nullptr;
        if (!ui) {
            LogError("the staff row template makes no WorkerUnlockUI=> {}", wulUiTemplate);
            if (copy) world->Destroy(copy);
            return;
        }
        ui->SetUI(static_cast<int>(i) + 1, worker, worker ? "Worker" : "Waiter", worker ? workerSp : waiterSp);
        rows.push_back(copy);
    }
}

}  // namespace orc
