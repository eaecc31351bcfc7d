#pragma once
// What the game asks of the camera rig on the main camera's object: to look at another object
// instead of the player, until released or for a time. CameraFollow (player/) is the rig: it
// glides toward what this says to follow and zooms for the upgrade panels.
#include "platform/behaviour.hpp"
#include "platform/small_fn.hpp"

namespace orc {

class CameraRig : public Behaviour {
public:
    GameObject* FocusTarget = nullptr;  // followed instead while IsFocusTarget
    bool IsFocusTarget = false;
    bool IsFocusForDuration = false;  // the focus ends by itself focusDuration after lastFocusedTime
    float focusDuration = 1;          // seconds
    float lastFocusedTime = -1000;    // game seconds
    SmallFn<void(bool)> callback;     // told once whether the focus reached its object

    // Focus until released (ResetVfx of the GameManager); `act` hears true on arrival, or false
    // if another such focus replaces this one first.
    void MoveOnOtherTarget(GameObject* targetTrans, SmallFn<void(bool)> act);
    // Focus for `duration` seconds.
    void MoveOnOtherTarget(GameObject* targetTrans, float duration);
    // Back to following the pivot (what ResetVfx does to the rig).
    void EndFocus() { IsFocusTarget = false; }
};

}  // namespace orc
