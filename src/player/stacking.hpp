#pragma once
// The sway of the carried column: it leans out while the player turns, leans back while the
// player runs straight, and settles with a small overshoot when the player stops. Lives on the
// player's object. The lean runs after the frame's tweens (LateUpdate), so a lean that starts
// while the column is still settling wins over the settle tweens frame by frame.
#include <vector>

#include "platform/behaviour.hpp"
#include "platform/tweens.hpp"

namespace orc {

class PlayerController;

class Stacking : public Behaviour {
public:
    PlayerController* player = nullptr;  // on the same object; found at the first frame when not set
    bool isTiltStoping = false;  // the settle tweens have started and the player has not moved since
    float lastRotAngle = 0;      // the player's heading in the previous frame, degrees
    Vec2 input;                  // the stick, copied each frame; x holds the lean side while turning
    float change = 0;            // heading change since the previous frame, degrees

    void TiltHoldings(bool isClockWise);
    void BackTilt();
    void StopTiltHoldings();

    void Start() override;
    void LateUpdate() override;

private:
    // Moves every swaying item 5 % of the way to its lean; `target` gives the local position
    // (from the item's number i, c = i clamped to 0..100, and its current position) and the
    // local Euler angles.
    template <class Target>
    void Lean(Target&& target);
    void KillSettle();

    struct Settle {
        TweenHandle steps[9];  // x, z and rotation chains, three steps each
    };
    std::vector<Settle> settles_;
};

}  // namespace orc
