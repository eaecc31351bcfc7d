#pragma once
// The maker level-up panel: opened while the player stands still in a maker's level-up zone, it
// shows the maker's picture and name and two rows, baking speed and capacity, each with the
// reached levels as bars and a button that buys the next level for cash or a rewarded video, or
// reads "MAX". Leaving the zone closes it. The levels are the maker's record entry (speedLvl,
// capLvl) in the kitchen record, which a purchase saves in its own frame.
//
// During the tutorial the panel forces the first speed upgrade of maker 1: the blocking overlay
// is held behind the panel's controls and the capacity button is made not interactable, while the
// speed button, the one the step asks for, stays usable. Closing the panel ends the forced form.
//
// A level earned by a rewarded video goes to the maker whose button was pressed, even when the
// player has left its zone (or opened another maker's panel) before the reward arrived. A maker
// not bought yet has no level for sale.
#include <string>
#include <string_view>
#include <vector>

#include "core/worker_upgrade.hpp"
#include "platform/behaviour.hpp"
#include "platform/widgets.hpp"
#include "ui/upgrade_offer.hpp"

namespace orc {

class ItemMaker;

class MakerLvlupPanel : public Behaviour {
public:
    static inline thread_local MakerLvlupPanel* inst = nullptr;

    CanvasGroup* makerLvlupPanel = nullptr;  // its object is shown and hidden
    Text* makerName = nullptr;
    Image* makerImage = nullptr;
    std::vector<Image*> makerSpeedLvlBars, makerCapLvlBars;  // one bar per level of the row
    Button* makerSpeedUpBtn = nullptr;
    Button* makerCapUpBtn = nullptr;
    Text* makerSpeedUpTxt = nullptr;  // the price, "MAX" or empty (a video level)
    Text* makerCapUpTxt = nullptr;
    GameObject* makerSpeedVideoBtn = nullptr;  // the video badges on the buttons
    GameObject* makerCapVideoBtn = nullptr;
    std::string lvlupBarSp;
    Color lvlupSpeedColor = Color::Green();  // a reached level's bar in each row
    Color lvlupCapColor = Color::Green();
    GameObject* forcePanel = nullptr;    // the tutorial's blocking overlay, shared with the player upgrade panel
    GameObject* mainCanvas = nullptr;    // the overlay's normal parent
    GameObject* upgradePanel = nullptr;  // the player and staff upgrade panel, hidden when this one opens

    // Opens the panel for maker `Id` (its level-up zone passes its machineSprite and machineName).
    void ShowMakerLvlup(int Id, std::string_view makerSprite, std::string_view makerName);
    void ShowMakerSpeedData(int Id);
    void ShowMakerCapData(int Id);
    // Buy maker `Id`'s next level for `LvlupPrice` cash, or (isOnVideo) for a rewarded video.
    void UI_Maker_SpeedUp(int Id, int LvlupPrice, bool isOnVideo);
    void UI_Maker_CapUp(int Id, int LvlupPrice, bool isOnVideo);
    // The level a rewarded video earned for `maker` (run 0.1 s after the reward). Nothing beyond
    // the ladder.
    void LvlupMakerSpeed(ItemMaker* maker);
    void LvlupMakerCap(ItemMaker* maker);
    // Closes the panel (the player left the zone, or the tutorial's upgrade was bought).
    void UI_Maker_LvlupExit();
    // Hides it as it stands (the staff level-up effect).
    void HideMakerLvlupPanel();
    bool MakerLvlupPanelShown() const;
    // The maker the panel shows; 0 while it is closed.
    int ShownMakerId() const { return MakerLvlupPanelShown() ? shownMakerId_ : 0; }
    // The panel holds the tutorial's blocking overlay.
    bool Forced() const;

    void Awake() override;
    void OnDestroy() override;

private:
    enum class Row { Speed, Capacity };
    UpgradeOffer::RowWidgets Widgets(Row row) const;
    static ItemMaker* MakerById(int Id);
    static const std::vector<WorkerUpgrade>* Ladder(int Id, Row row);
    static int Level(const ItemMaker& maker, Row row);
    // The rung a maker could buy now: bought, and its ladder holds an offered next level.
    static const WorkerUpgrade* NextRung(const ItemMaker& maker, Row row);
    void ShowRow(int Id, Row row);
    void BuyLevel(int Id, Row row, int price, bool isOnVideo);
    void LvlupFromVideo(ItemMaker* maker, Row row);
    // Raises the row's level in the record, applies it to the maker, refreshes the row when the
    // panel shows that maker, and saves in this frame.
    void RaiseLevel(ItemMaker& maker, Row row);
    // The tutorial's forced purchase of maker 1's speed level 2, on its way out.
    static bool IsTutorialUpgrade(const ItemMaker& maker, Row row);
    void EndTutorialUpgrade(const ItemMaker& maker);
    void SetForcedForm(bool forced);
    bool Shows(const ItemMaker& maker) const;

    int shownMakerId_ = 0;
};

}  // namespace orc
