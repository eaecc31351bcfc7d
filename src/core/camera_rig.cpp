/*
 * Steers the rig by writing the focus fields it follows, until released or for a time counted from
 * the current game time.
 */
#include "core/camera_rig.hpp"

#include "core/game_manager.hpp"
#include "platform/world.hpp"

namespace orc {

void CameraRig::MoveOnOtherTarget(GameObject* targetTrans, SmallFn<void(bool)> act) {
    if (GameManager::inst) GameManager::inst->ResetVfx();
    else EndFocus();
    if (callback) {
        // Moved to a local first, so the running function survives if it requests another focus
        // itself.
        SmallFn<void(bool)> replaced = std::move(callback);
        replaced(false);
    }
    callback = std::move(act);
    FocusTarget = targetTrans;
    IsFocusTarget = true;
}

void CameraRig::MoveOnOtherTarget(GameObject* targetTrans, float duration) {
    focusDuration = duration;
    lastFocusedTime = static_cast<float>(world->time.time);
    FocusTarget = targetTrans;
    IsFocusTarget = true;
    IsFocusForDuration = true;
}

}  // namespace orc
