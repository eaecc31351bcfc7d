#pragma once
// The camera rig, on the main camera's object. After all movement of a frame it glides the
// camera toward a fixed offset from what it follows: normally the pivot riding with the player,
// for a while another object (a focus until released, or for a time: CameraRig, what the rest of
// the game asks of the rig). It also zooms in and out for the upgrade panels.
#include "core/camera_rig.hpp"

namespace orc {

class Camera;

class CameraFollow : public CameraRig {
public:
    GameObject* target = nullptr;  // the pivot; the player itself when the scene sets none
    float smoothSpeed = 0.125f;    // each frame the camera closes smoothSpeed x frame time of the way
    Vec3 offset;                   // camera position relative to what it follows
    Vec3 desiredPosition;
    bool IsCamZoomIn = false;

    void DoZoomIn(Vec3 focusLocalPos);
    void DoZoomOut();

    void LateUpdate() override;

private:
    void Glide(Vec3 toward);
    Camera* Cam() const;
    void Zoom(float fieldOfView, float fovSeconds, Vec3 pivotLocal, float pivotSeconds);
};

}  // namespace orc
