#pragma once
// Turns an object to look along a direction (a label or a speech bubble facing the camera) and
// remembers what the turn was worked out from. The object's own turn follows from the direction
// and its parent's turn alone; while those and the turn last given stay as they were, bit for bit,
// turning again would write the same bits, so it is skipped. A camera that only slides along keeps
// its direction, and the labels it passes cost a comparison each.
#include "platform/game_object.hpp"
#include "platform/math.hpp"

namespace orc {

class Facing {
public:
    // The same as object.SetForward(forward). Inline: in most frames nothing has changed.
    void Face(GameObject& object, Vec3 forward) {
        const GameObject* parent = object.Parent();
        const Quat parentRotation = parent ? parent->Rotation() : Quat::Identity();
        if (known_ && object_ == &object && parent_ == parent && SameBits(forward_, forward) &&
            SameBits(parentRotation_, parentRotation) && SameBits(given_, object.LocalRotation()))
            return;
        FaceAgain(object, forward, parentRotation);
    }
    // The same as viewer.Forward(). Every label and bubble of a frame asks for the camera's way,
    // which follows from its turn alone: the last answer is kept with the turn it came from and
    // given again while the turn holds the same bits.
    static Vec3 ForwardOf(const GameObject& viewer);

private:
    void FaceAgain(GameObject& object, Vec3 forward, Quat parentRotation);

    bool known_ = false;
    const GameObject* object_ = nullptr;
    const GameObject* parent_ = nullptr;
    Vec3 forward_;
    Quat parentRotation_;
    Quat given_;  // the object's local turn as set by the last Face
};

}  // namespace orc
