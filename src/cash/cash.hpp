#pragma once
// One flying cash bundle of the pool: rises on a high arc from its start and comes down on its
// end within 0.5 s; toward the player the end follows the player while it flies. The flights
// live in the manager's arrays and are all advanced in one loop there (CashManager); a bundle's
// object follows its flight's place (GameObject::Follow), so a frame writes nothing to it.
#include "platform/behaviour.hpp"

namespace orc {

class CashManager;

// One bundle's flight, as the manager's arrays hold it.
struct CashFlight {
    Vec3 point1;    // start of the flight
    Vec3 midPoint;  // control point of the arc
    Vec3 endP;      // end of the flight; an offset from the player's position when the target is the player
    Vec3 lastPos;   // position in the previous frame
    float t = 0;    // flight progress, 0 to 1
    bool isPlayerTarget = false;
    bool flying = false;
};

class Cash : public Behaviour {
public:
    static constexpr float moveSpeed = 2.0f;  // flight progress per second: a flight lasts 0.5 s

    // The bundle's flight (a still one at its place while no manager holds the bundle).
    CashFlight Flight() const;

    void Awake() override;
    // An idle bundle waits at its last start, unrotated; one switched off in flight lands there.
    void OnDisable() override;

private:
    friend class CashManager;
    CashManager* manager_ = nullptr;  // the one whose arrays hold its flight, at `index_`
    int index_ = -1;
    Vec3 rest_;  // where it was made: its start until a flight
};

}  // namespace orc
