#pragma once
// Turns a world-space label (a price, a counter) to face the viewer. Runs in the late step, after
// every movement of the frame, so the label never lags the camera by a frame.
#include "core/facing.hpp"
#include "platform/behaviour.hpp"

namespace orc {

class TextLookAtCam : public Behaviour {
public:
    void LateUpdate() override;

private:
    Facing facing_;
};

}  // namespace orc
