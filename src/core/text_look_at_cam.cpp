/*
 * Turns the label along the camera's forward direction each late step; without a camera it keeps
 * its rotation.
 */
#include "core/text_look_at_cam.hpp"

#include "core/game_manager.hpp"
#include "platform/game_object.hpp"

namespace orc {

void TextLookAtCam::LateUpdate() {
    if (GameObject* cam = GameManager::camTrans) facing_.Face(*gameObject, Facing::ForwardOf(*cam));
}

}  // namespace orc
