#include "core/facing.hpp"

#include "platform/game_object.hpp"

namespace orc {
void Facing::Face(GameObject& object, Vec3 forward) {
    const GameObject* parent = object.Parent();
    const Quat parentRotation = parent ? parent->Rotation() : Quat::Identity();
    if (known_ && object_ == &object && parent_ == parent && SameBits(forward_, forward) &&
        SameBits(parentRotation_, parentRotation) && SameBits(given_, object.LocalRotation()))
        return;
    object.SetForward(forward);
    known_ = true;
    object_ = &object;
    parent_ = parent;
    forward_ = forward;
    parentRotation_ = parentRotation;
    given_ = object.LocalRotation();
}

}  // namespace orc
