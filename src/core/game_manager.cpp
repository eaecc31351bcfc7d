/*
 * Publishes the manager, main camera and rig through per-thread statics, and runs the level-up
 * effect: ShowVfx attaches it to a target and schedules ResetVfx, which hides it and takes it
 * back.
 */
#include "core/game_manager.hpp"

#include "core/camera_rig.hpp"
#include "core/hud.hpp"
#include "core/settings_keys.hpp"
#include "platform/camera.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"

namespace orc {

void GameManager::Awake() {
    inst = this;
    mainCam = world->mainCamera;
    camTrans = mainCam ? mainCam->gameObject : nullptr;
    camFollow = camTrans ? camTrans->GetComponent<CameraRig>() : nullptr;
    IsNewUser = false;
    Settings& settings = world->GetSettings();
    if (Has(settings, Keys::IsNewUser)) return;
    IsNewUser = true;
    // Marked at once, so the next launch with these settings finds the key and IsNewUser stays
    // false.
    Mark(settings, Keys::IsNewUser);
}

void GameManager::OnDestroy() {
    // If another GameManager has since taken inst, the shared pointers are its own and must stay.
    if (inst != this) return;
    inst = nullptr;
    mainCam = nullptr;
    camTrans = nullptr;
    camFollow = nullptr;
    IsNewUser = false;
}

void GameManager::ShowVfx(bool speed, GameObject* targetTrans) {
    // Drops the earlier call's pending end: shown at 0 s and again at 1 s, the effect lasts until
    // 2.75 s, not 1.75 s.
    CancelInvoke("ResetVfx");
    if (Hud* ui = Hud::inst) {
        ui->HideMakerLvlupPanel();
        ui->UI_Map_Anim(true);
    }
    if (targetTrans) {
        lvlupVfx->SetParent(targetTrans);
        lvlupVfx->SetLocalPosition(Vec3::Zero());
    }
    speedVfx->SetActive(speed);
    capVfx->SetActive(!speed);
    lvlupTxtSr->sprite = speed ? speedSp : capacitySp;
    lvlupVfx->SetActive(true);
    Invoke("ResetVfx", 1.75f, [this] { ResetVfx(); });
}

void GameManager::ResetVfx() {
    CancelInvoke("ResetVfx");
    if (camFollow) camFollow->EndFocus();
    lvlupVfx->SetActive(false);
    speedVfx->SetActive(false);
    capVfx->SetActive(false);
    lvlupVfx->SetParent(gameObject);
}

bool GameManager::VfxShown() const { return lvlupVfx && lvlupVfx->ActiveSelf(); }

}  // namespace orc
