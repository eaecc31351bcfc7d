/*
 * Turns an object only when something the turn depends on has changed. Each Facing remembers a
 * single object, so alternating one between two objects redoes the turn each time.
 */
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

void Facing::Face(GameObject& object, Vec3 forward) {
    const GameObject* parent = object.Parent();
    const Quat parentRotation = parent ? parent->Rotation() : Quat::Identity();
    // The parent's turn counts because the direction is in world space while the stored turn is
    // local; given_ reveals a turn made elsewhere.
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
