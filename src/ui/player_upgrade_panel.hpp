#pragma once
// The player upgrade and skin panel, opened from the HUD's upgrade button. Its player tab sells
// the player's running speed and carrying capacity level by level, for cash or for a rewarded
// video, and lets the player wear one of two skins for free; its staff tab lists a row per hired
// farm worker and waiter. While it is open the camera zooms in on the player, who turns to face it.
//
// The levels live in the settings ("PlayerSpeedLvl", "PlayerCapLvl", "PlayerSkinNum"). A stored
// level beyond the ladder (a save from other content, a hand-edited file) is read as the nearest
// end of the ladder, so the player never goes without a speed or a capacity. Both rows are mapped
// at start-up: a stored speed level applies to the player as the capacity level does, and the
// speed button sells the next level from the first frame.
//
// The staff tab holds a row (WorkerUnlockUI, made from wulUiTemplate) per hired farm worker and
// waiter; the rows are made afresh at start-up and after every hire.
#include <string>
#include <vector>

#include "core/save_records.hpp"
#include "core/settings_keys.hpp"
#include "core/worker_upgrade_so.hpp"
#include "platform/behaviour.hpp"
#include "platform/widgets.hpp"
#include "ui/upgrade_offer.hpp"

namespace orc {

class PlayerUpgradePanel : public Behaviour {
public:
    static inline thread_local PlayerUpgradePanel* inst = nullptr;
    static constexpr int kNoPrice = 0x7fffffff;  // no such level: never affordable

    // The player's ladders: rung i describes level i + 1; speed in metres per second, capacity in
    // items.
    WorkerUpgradeSo playerLvlupSo;

    // Frame.
    Button* upgradeBtn = nullptr;    // the HUD's upgrade button; a press opens the panel
    Button* closeBtn = nullptr;
    GameObject* upgradePanel = nullptr;
    GameObject* upgradeClickForcePanel = nullptr;  // forces the next press during the tutorial
    GameObject* forcePanel = nullptr;  // the tutorial's input-blocking overlay, shared with the maker panel
    GameObject* mainCanvas = nullptr;  // the overlay's normal parent
    // Tabs: the chosen tab's button is coloured lvlupBlueColor, the other lvlupGreyColor.
    Image* playerTabBtn = nullptr;
    GameObject* playerTabParent = nullptr;
    Image* staffTabBtn = nullptr;
    GameObject* staffUiParent = nullptr;
    Color lvlupBlueColor{0.2f, 0.55f, 1, 1};
    Color lvlupGreyColor = Color::Gray();
    // Speed row: one image per level, the buy button, its label and its video badge.
    std::vector<Image*> playerSpeedLvlBars;
    Button* playerSpeedUpBtn = nullptr;
    Text* playerSpeedUpTxt = nullptr;
    GameObject* playerSpeedVideoBtn = nullptr;
    // Capacity row.
    std::vector<Image*> playerCapLvlBars;
    Button* playerCapUpBtn = nullptr;
    Text* playerCapUpTxt = nullptr;
    GameObject* playerCapVideoBtn = nullptr;
    // Level images: a bar for a level the game level number offers, a white dot for one it does
    // not yet; a reached level's bar is coloured.
    std::string lvlupBarSp;
    std::string lvlupDotSp;
    Color lvlupSpeedColor = Color::Green();
    Color lvlupCapColor = Color::Green();
    // Skins, one entry per skin; a press of skin i's button wears it.
    std::vector<Image*> playerSkinsImages;
    std::vector<Text*> playerSkinTxts;
    std::vector<Button*> playerSkinBtns;
    // Staff tab.
    std::string wulUiTemplate;  // the row template
    std::string workerSp, waiterSp;  // the rows' icons
    std::vector<GameObject*> unlockedWorkers, unlockedWaiters;  // the rows made

    // Opens the panel on the staff tab; the press-forcing overlay shows exactly when IsForceToClick.
    void UI_Upgrade_UpgradeBtn(bool IsForceToClick);
    void UI_Upgrade_CloseBtn();
    // Shows the player tab; the tutorial's forced form (isForceLock) first holds the blocking
    // overlay behind the panel's content.
    void UI_Player_PanelTab(bool isForceLock = false);
    void UI_Staff_PanelTab();
    // Buy the next level for `amount` cash, or (isOnVideo) for a rewarded video.
    void UI_Player_SpeedUp(int amount, bool isOnVideo);
    void UI_Player_CapUp(int amount, bool isOnVideo);
    // The level earned by a rewarded video (run 0.1 s after the reward). Nothing beyond the ladder.
    void LvlupPlayerSpeed();
    void LvlupPlayerCap();
    void UI_Skin_ChangeSkin(int skinNum);
    // The price of level `lvl` (ladder entry lvl - 1); kNoPrice when there is no such level.
    int PlayerSpeedupPrice(int lvl) const;
    int PlayerCapupPrice(int lvl) const;

    // The rows as the stored levels are: each row gives the player its value and sells its next
    // level.
    void MapPlayerSpeedData();
    void MapPlayerCapData();
    void MapPlayerSkinData();
    void MapFarmStaffData();
    void MapKitchenStaffData();
    // Both staff tabs, as a hire asks (through the HUD).
    void MapStaffRows() {
        MapFarmStaffData();
        MapKitchenStaffData();
    }
    // The capacity row, then the skins.
    void MapPlayerLvlupData();

    // The stored level as the panel reads it: within 1 and the ladder's length (0 for an empty
    // ladder).
    int SpeedLevel() const { return Level(Row::Speed); }
    int CapLevel() const { return Level(Row::Capacity); }
    bool PanelShown() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    enum class Row { Speed, Capacity };
    const std::vector<WorkerUpgrade>& Ladder(Row row) const;
    static IntKey Key(Row row);
    UpgradeOffer::RowWidgets Widgets(Row row) const;
    int Level(Row row) const;
    void MapRow(Row row);
    void BuyLevel(Row row, int amount, bool isOnVideo);
    void LvlupFromVideo(Row row);
    // Writes the level after `from`, reports it and maps the row again; saved in this frame.
    void RaiseLevel(Row row, int from);
    // The tutorial's first capacity purchase: the forced form ends and the panel closes.
    void EndFirstCapPurchase();
    void ShowTab(bool player);
    // Hands `rows` back to their pool and takes one per member whose level in `levels` is above 0.
    void MapStaffRows(std::vector<GameObject*>& rows, const Array<std::int32_t>* levels, bool worker);
    // Makes the rows MapStaffRows shows, for every member the rosters can have, before play needs one.
    void PrepareStaffRows();
    void WireButtons();
};

}  // namespace orc
