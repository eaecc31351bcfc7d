#pragma once
// The camera rig, on the main camera's object. After all movement of a frame it glides the
// camera toward a fixed offset from what it follows: normally the pivot riding with the player,
// for a while another object (a focus until released, or for a time). It also zooms in and out
// for the upgrade panels.
#include "platform/behaviour.hpp"
#include "platform/small_fn.hpp"

namespace orc {

class Camera;

class CameraFollow : public Behaviour {
public:
    GameObject* target = nullptr;       // the pivot; the player itself when the scene sets none
    GameObject* FocusTarget = nullptr;  // followed instead while IsFocusTarget
    bool IsFocusTarget = false;
    bool IsFocusForDuration = false;  // the focus ends by itself focusDuration after lastFocusedTime
    float focusDuration = 1;          // seconds
    float lastFocusedTime = -1000;    // game seconds
    float smoothSpeed = 0.125f;       // each frame the camera closes smoothSpeed x frame time of the way
    Vec3 offset;                      // camera position relative to what it follows
    Vec3 desiredPosition;
    bool IsCamZoomIn = false;
    SmallFn<void(bool)> callback;  // told once whether the focus reached its object

    // Focus until released (ResetVfx of the GameManager); `act` hears true on arrival, or false
    // if another such focus replaces this one first.
    void MoveOnOtherTarget(GameObject* targetTrans, SmallFn<void(bool)> act);
    // Focus for `duration` seconds.
    void MoveOnOtherTarget(GameObject* targetTrans, float duration);
    void DoZoomIn(Vec3 focusLocalPos);
    void DoZoomOut();
    // Back to following the pivot (what ResetVfx does to the rig).
    void EndFocus() { IsFocusTarget = false; }

    void LateUpdate() override;

private:
    void Glide(Vec3 toward);
    Camera* Cam() const;
    void Zoom(float fieldOfView, float fovSeconds, Vec3 pivotLocal, float pivotSeconds);
};

}  // namespace orc
