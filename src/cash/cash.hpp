#pragma once
// One flying cash bundle of the pool: rises on a high arc from its start and comes down on its
// end within 0.5 s; toward the player the end follows the player while it flies.
#include "platform/behaviour.hpp"

namespace orc {

class Cash : public Behaviour {
public:
    static constexpr float moveSpeed = 2.0f;  // flight progress per second: a flight lasts 0.5 s

    Vec3 point1;    // start of the flight
    Vec3 midPoint;  // control point of the arc
    Vec3 endP;      // end of the flight; an offset from the player's position when the target is the player
    Vec3 lastPos;   // position in the previous frame
    float t = 0;    // flight progress, 0 to 1
    bool isPlayerTarget = false;

    // Starts one flight (restarting a running one from the new start).
    void LoadEnable(Vec3 startPoint, Vec3 endPoint, bool targetIsPlayer);

    void Awake() override;
    void Update() override;
    // An idle bundle waits at its last start, unrotated.
    void OnDisable() override;

private:
    Vec3 here_;  // where the flight last put the bundle
};

}  // namespace orc
