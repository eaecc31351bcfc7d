#pragma once
// The sway of the carried column: it leans out while the player turns, leans back while the
// player runs straight, and settles with a small overshoot when the player stops. Lives on the
// player's object. The lean runs after the frame's tweens (LateUpdate), so a lean that starts
// while the column is still settling wins over the settle tweens frame by frame.
#include <array>
#include <vector>

#include "platform/behaviour.hpp"
#include "platform/math.hpp"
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

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    // The lean turns of the first items of the column, worked out from their Euler angles once:
    // the angles depend only on the item's number and the kind of lean.
    struct LeanTurns {
        static constexpr std::size_t kKept = 32;  // taller columns work out the rest each frame
        std::array<Quat, kKept> turns;
        std::size_t known = 0;  // turns[0 .. known) are worked out
    };

    // Moves every swaying item 5 % of the way to its lean; `target` gives the local position
    // (from the item's number i, c = i clamped to 0..100, and its current position) and the
    // local Euler angles, which for one kind of lean depend on i alone (kept in `kept`).
    template <class Target>
    void Lean(LeanTurns& kept, Target&& target);
    void KillSettle();

    LeanTurns clockwiseTurns_, counterTurns_, backTurns_;
    struct Settle {
        TweenHandle steps[9];  // x, z and rotation chains, three steps each
    };
    std::vector<Settle> settles_;
};

}  // namespace orc
