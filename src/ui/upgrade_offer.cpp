/*
 * Holds the rules the upgrade panels share for selling a level, moving the camera and lending out
 * the blocking overlay. It keeps no state of its own: level, wallet, camera and player are reached
 * through their global instances, with a fallback when one is absent. A purchase calls CanPay
 * before Spend, because Spend does not check the balance.
 */
#include "ui/upgrade_offer.hpp"

#include "core/base_class.hpp"
#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "core/wallet.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "player/camera_follow.hpp"
#include "player/player_controller.hpp"

namespace orc::UpgradeOffer {

int LevelNumber() { return GameManager::inst ? GameManager::inst->lvlNumber : 1; }

const WorkerUpgrade* NextRung(const std::vector<WorkerUpgrade>& ladder, int lvl) {
    // The current level doubles as the index of the next rung: with 5 rungs, level 2 reads
    // ladder[2], which describes level 3, and level 5 finds nothing.
    if (lvl < 0 || static_cast<std::size_t>(lvl) >= ladder.size()) return nullptr;
    const WorkerUpgrade& rung = ladder[static_cast<std::size_t>(lvl)];
    return LevelNumber() >= rung.lvlToUnlock ? &rung : nullptr;
}

std::string PriceLabel(int price) { return "$" + BaseClass::IntToComaString(price); }

bool CanPay(int amount) {
    if (Wallet::Amount() >= amount) return true;
    Log("Not enought amount=> ");
    return false;
}

void Spend(int amount) {
    if (Wallet::inst) Wallet::inst->AddCurrency(-static_cast<float>(amount), Keys::Currency_1.name);
}

void ZoomInOnPlayer(Vec3 focusLocalPos) {
    auto* rig = dynamic_cast<CameraFollow*>(GameManager::camFollow);
    if (rig && rig->IsCamZoomIn) return;
    if (rig) rig->DoZoomIn(focusLocalPos);
    if (PlayerController::inst) PlayerController::inst->MoveOnRot();
}

void ZoomOut() {
    if (auto* rig = dynamic_cast<CameraFollow*>(GameManager::camFollow); rig && rig->IsCamZoomIn) rig->DoZoomOut();
}

void HoldOverlay(GameObject* overlay, GameObject* panel) {
    if (!overlay || !panel) return;
    overlay->SetParent(panel, false);
    overlay->SetAsFirstSibling();
    overlay->SetActive(true);
}

void ReleaseOverlay(GameObject* overlay, GameObject* home, const GameObject* holder) {
    // A panel that names itself as holder cannot take away an overlay another panel now holds.
    if (!overlay || (holder && overlay->Parent() != holder)) return;
    overlay->SetActive(false);
    if (home) overlay->SetParent(home, false);
}

}  // namespace orc::UpgradeOffer
