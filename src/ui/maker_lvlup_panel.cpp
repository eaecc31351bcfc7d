#include "ui/maker_lvlup_panel.hpp"

#include <algorithm>

#include "core/game_manager.hpp"
#include "core/hud.hpp"
#include "core/rewarded_video.hpp"
#include "core/save_records.hpp"
#include "core/tutorial_step.hpp"
#include "core/wallet.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/world.hpp"
#include "ui/upgrade_offer.hpp"

namespace orc {
namespace {
// The pivot's place while the panel is open: the player and the maker above the panel.
constexpr Vec3 kZoomFocus{-1.2f, 2, 0};
constexpr float kVideoRewardDelay = 0.1f;  // game seconds from a reward to its level
}  // namespace

void MakerLvlupPanel::Awake() { inst = this; }

void MakerLvlupPanel::OnDestroy() {
    if (inst == this) inst = nullptr;
}

bool MakerLvlupPanel::MakerLvlupPanelShown() const { return makerLvlupPanel && makerLvlupPanel->gameObject->ActiveSelf(); }

bool MakerLvlupPanel::Forced() const {
    return forcePanel && makerLvlupPanel && forcePanel->Parent() == makerLvlupPanel->gameObject && forcePanel->ActiveSelf();
}

bool MakerLvlupPanel::Shows(const ItemMaker& maker) const { return MakerLvlupPanelShown() && shownMakerId_ == maker.Id; }

ItemMaker* MakerLvlupPanel::MakerById(int Id) {
    KitchenManager* kitchen = GameManager::KitchenManager();
    if (!kitchen) return nullptr;
    if (kitchen->LvlupMaker && kitchen->LvlupMaker->Id == Id) return kitchen->LvlupMaker;
    for (ItemMaker* m : kitchen->itemMakers) {
        if (m && m->Id == Id) return m;
    }
    return nullptr;
}

const std::vector<WorkerUpgrade>* MakerLvlupPanel::Ladder(int Id, Row row) {
    const KitchenManager* kitchen = GameManager::KitchenManager();
    if (!kitchen || Id < 1 || static_cast<std::size_t>(Id) > kitchen->makersLvlupSo.size()) return nullptr;
    const MakerLvlupSo& so = kitchen->makersLvlupSo[static_cast<std::size_t>(Id - 1)];
    return row == Row::Speed ? &so.bakingUpgrades : &so.capacityUpgrades;
}

int MakerLvlupPanel::Level(const ItemMaker& maker, Row row) {
    if (!maker.SoData) return 0;
    const int lvl = row == Row::Speed ? maker.SoData->speedLvl : maker.SoData->capLvl;
    // A bought maker works at level 1 at least, whatever an older or hand-made file says (the
    // kitchen reads its ladders the same way): a level 0 is not a level 1 for sale.
    return maker.Unlocked ? std::max(lvl, 1) : lvl;
}

const WorkerUpgrade* MakerLvlupPanel::NextRung(const ItemMaker& maker, Row row) {
    // A maker not bought yet has level 0 and its level-up zone may show: its first rung is not a
    // level for sale.
    if (!maker.Unlocked || !maker.SoData) return nullptr;
    const std::vector<WorkerUpgrade>* ladder = Ladder(maker.Id, row);
    return ladder ? UpgradeOffer::NextRung(*ladder, Level(maker, row)) : nullptr;
}

UpgradeOffer::RowWidgets MakerLvlupPanel::Widgets(Row row) const {
    if (row == Row::Speed) return {makerSpeedLvlBars, makerSpeedUpBtn, makerSpeedUpTxt, makerSpeedVideoBtn, lvlupSpeedColor};
    return {makerCapLvlBars, makerCapUpBtn, makerCapUpTxt, makerCapVideoBtn, lvlupCapColor};
}

bool MakerLvlupPanel::IsTutorialUpgrade(const ItemMaker& maker, Row row) {
    return row == Row::Speed && maker.Id == 1 && maker.Unlocked && maker.SoData && maker.SoData->speedLvl <= 1;
}

void MakerLvlupPanel::ShowMakerLvlup(int Id, std::string_view sprite, std::string_view title) {
    UpgradeOffer::ZoomInOnPlayer(kZoomFocus);
    if (upgradePanel) upgradePanel->SetActive(false);
    if (makerName) makerName->SetText(title);
    if (makerImage) makerImage->sprite.assign(sprite.data(), sprite.size());
    shownMakerId_ = Id;
    ShowMakerSpeedData(Id);
    ShowMakerCapData(Id);
    const ItemMaker* maker = MakerById(Id);
    const KitchenManager* kitchen = GameManager::KitchenManager();
    const bool forced = maker && IsTutorialUpgrade(*maker, Row::Speed) && kitchen &&
                        Wallet::Amount() >= kitchen->MakerLvlupPrice(0, 1);
    SetForcedForm(forced);
    if (forced) TutorialStep::Report(TutSteps::Maker1PanelOpened);
    if (makerLvlupPanel) makerLvlupPanel->gameObject->SetActive(true);
}

void MakerLvlupPanel::SetForcedForm(bool forced) {
    GameObject* panel = makerLvlupPanel ? makerLvlupPanel->gameObject : nullptr;
    if (forced) UpgradeOffer::HoldOverlay(forcePanel, panel);
    else UpgradeOffer::ReleaseOverlay(forcePanel, mainCanvas, panel);
    // The group stays interactable: it would disable the speed button too, the one the tutorial
    // asks the player to press.
    if (makerLvlupPanel) makerLvlupPanel->interactable = true;
    if (makerSpeedUpBtn) makerSpeedUpBtn->interactable = true;
    if (makerCapUpBtn) makerCapUpBtn->interactable = !forced;
}

void MakerLvlupPanel::ShowMakerSpeedData(int Id) { ShowRow(Id, Row::Speed); }
void MakerLvlupPanel::ShowMakerCapData(int Id) { ShowRow(Id, Row::Capacity); }

void MakerLvlupPanel::ShowRow(int Id, Row row) {
    const ItemMaker* maker = MakerById(Id);
    const int lvl = maker ? Level(*maker, row) : 0;
    const UpgradeOffer::RowWidgets w = Widgets(row);
    for (std::size_t i = 0; i < w.bars.size(); ++i) {
        if (Image* bar = w.bars[i]) {
            bar->sprite = lvlupBarSp;
            bar->color = static_cast<int>(i) < lvl ? w.reached : Color::White();
        }
    }
    UpgradeOffer::Offer(w.upBtn, w.upTxt, w.videoBadge, maker ? NextRung(*maker, row) : nullptr,
                        [this, Id, row](int price, bool onVideo) { BuyLevel(Id, row, price, onVideo); });
}

void MakerLvlupPanel::UI_Maker_SpeedUp(int Id, int LvlupPrice, bool isOnVideo) { BuyLevel(Id, Row::Speed, LvlupPrice, isOnVideo); }
void MakerLvlupPanel::UI_Maker_CapUp(int Id, int LvlupPrice, bool isOnVideo) { BuyLevel(Id, Row::Capacity, LvlupPrice, isOnVideo); }

void MakerLvlupPanel::BuyLevel(int Id, Row row, int price, bool isOnVideo) {
    Hud::ResetInactivity();
    ItemMaker* maker = MakerById(Id);
    if (isOnVideo) {
        if (!maker) return;
        // The maker is the one pressed for, whatever panel is open when the reward arrives.
        RewardedVideos::Request([this, maker, row](bool rewarded) {
            if (!rewarded) return;
            const char* name = row == Row::Speed ? "LvlupMakerSpeed" : "LvlupMakerCap";
            Invoke(name, kVideoRewardDelay, [this, maker, row] { LvlupFromVideo(maker, row); });
        });
        return;
    }
    if (!UpgradeOffer::CanPay(price)) return;
    if (!maker || !NextRung(*maker, row)) return;
    if (IsTutorialUpgrade(*maker, row)) EndTutorialUpgrade(*maker);
    UpgradeOffer::Spend(price);
    RaiseLevel(*maker, row);
}

void MakerLvlupPanel::LvlupMakerSpeed(ItemMaker* maker) { LvlupFromVideo(maker, Row::Speed); }
void MakerLvlupPanel::LvlupMakerCap(ItemMaker* maker) { LvlupFromVideo(maker, Row::Capacity); }

void MakerLvlupPanel::LvlupFromVideo(ItemMaker* maker, Row row) {
    if (!maker || !NextRung(*maker, row)) return;
    // The tutorial's step completes on maker 1's speed level 2 however it was earned: a video
    // rung there would otherwise leave the tutorial unfinishable.
    if (IsTutorialUpgrade(*maker, row)) EndTutorialUpgrade(*maker);
    RaiseLevel(*maker, row);
}

void MakerLvlupPanel::RaiseLevel(ItemMaker& maker, Row row) {
    const int lvl = Level(maker, row) + 1;
    if (row == Row::Speed) {
        maker.SoData->speedLvl = lvl;
        maker.LvlupSpeed();
    } else {
        maker.SoData->capLvl = lvl;
        maker.LvlupCap();
    }
    if (Shows(maker)) ShowRow(maker.Id, row);
    world->GetSaves().SaveAtFrameEnd();
}

void MakerLvlupPanel::EndTutorialUpgrade(const ItemMaker& maker) {
    UpgradeOffer::ReleaseOverlay(forcePanel, mainCanvas);
    SetForcedForm(false);
    if (Shows(maker)) UI_Maker_LvlupExit();
    TutorialStep::Report(TutSteps::Maker1SpeedLevel2);
}

void MakerLvlupPanel::UI_Maker_LvlupExit() {
    Hud::ResetInactivity();
    UpgradeOffer::ZoomOut();
    if (MakerLvlupPanelShown()) {
        makerLvlupPanel->gameObject->SetActive(false);
        if (TutorialStep::Index() > TutSteps::PlayerCapLevel2 && Hud::inst) Hud::inst->UI_Map_Anim(true);
    }
    // A forced form left without its purchase must not leave the overlay over the next panel.
    SetForcedForm(false);
    if (makerSpeedUpBtn) makerSpeedUpBtn->RemoveAllListeners();
    if (makerCapUpBtn) makerCapUpBtn->RemoveAllListeners();
    shownMakerId_ = 0;
}

void MakerLvlupPanel::HideMakerLvlupPanel() {
    if (makerLvlupPanel) makerLvlupPanel->gameObject->SetActive(false);
}

}  // namespace orc
