#include "core/facing.hpp"

#include "platform/game_object.hpp"

namespace orc {
Vec3 Facing::ForwardOf(const GameObject& viewer) {
    struct Kept {
        bool known = false;
        Quat turn;
        Vec3 forward;
    };
    static thread_local Kept kept;
    const Quat turn = viewer.Rotation();
    if (!kept.known || !SameBits(kept.turn, turn)) kept = {true, turn, turn * Vec3::Forward()};
    return kept.forward;
}

void Facing::FaceAgain(GameObject& object, Vec3 forward, Quat parentRotation) {
    object.SetForward(forward);
    known_ = true;
    object_ = &object;
    parent_ = object.Parent();
    forward_ = forward;
    parentRotation_ = parentRotation;
    given_ = object.LocalRotation();
}

}  // namespace orc
