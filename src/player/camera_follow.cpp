#include "player/camera_follow.hpp"

#include "platform/camera.hpp"
#include "platform/game_object.hpp"
#include "platform/tweens.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"

namespace orc {

void CameraFollow::LateUpdate() {
    if (!IsFocusTarget) {
        if (!target) {
            if (PlayerController::inst) target = PlayerController::inst->gameObject;
            return;
        }
        desiredPosition = target->Position() + offset;
        Glide(desiredPosition);
        return;
    }
    if (!FocusTarget) return;
    desiredPosition = FocusTarget->Position() + offset;
    Glide(desiredPosition);
    if (callback && Vec3::Distance(gameObject->Position(), desiredPosition) <= 2.0f) {
        SmallFn<void(bool)> arrived = std::move(callback);  // cleared before the call, which may focus again
        arrived(true);
    }
    if (IsFocusForDuration && world->time.time >= static_cast<double>(lastFocusedTime) + focusDuration) {
        IsFocusTarget = false;
        IsFocusForDuration = false;
        FocusTarget = nullptr;
    }
}

void CameraFollow::Glide(Vec3 toward) {
    Vec3 p = gameObject->Position();
    gameObject->SetPosition(p + (toward - p) * Mathf::Clamp01(smoothSpeed * world->time.deltaTime));
}

Camera* CameraFollow::Cam() const {
    if (Camera* c = GetComponent<Camera>()) return c;
    return world->mainCamera;
}

void CameraFollow::Zoom(float fieldOfView, float fovSeconds, Vec3 pivotLocal, float pivotSeconds) {
    Tweens& tweens = world->GetTweens();
    if (Camera* cam = Cam()) {
        tweens.KillAll(cam->gameObject, false);
        tweens.FieldOfView(cam, fieldOfView, fovSeconds).SetEase(Ease::Linear);
    }
    // The pivot moves, never the player: with no pivot the rig follows the player itself.
    if (target && !target->GetComponent<PlayerController>()) {
        tweens.KillAll(target, false);
        tweens.LocalMove(target, pivotLocal, pivotSeconds).SetEase(Ease::Linear);
    }
}

void CameraFollow::DoZoomIn(Vec3 focusLocalPos) {
    Zoom(35, 0.4f, focusLocalPos, 0.2f);
    IsCamZoomIn = true;
}

// Stops a zoom-in still running, which would otherwise finish after this and leave the camera
// zoomed in.
void CameraFollow::DoZoomOut() {
    Zoom(60, 0.3f, {0, 0, 3.2f}, 0.6f);
    IsCamZoomIn = false;
}

}  // namespace orc
