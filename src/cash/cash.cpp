#include "cash/cash.hpp"

#include "core/base_class.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"

namespace orc {
namespace {
// The arc's top lies this many metres above the start (a whole number drawn in [min, max)).
constexpr int kRiseMin = 6;
constexpr int kRiseMax = 10;
// Toward a fixed end the top lies up to this far from the end (a whole number drawn in [0, max)).
constexpr int kSpreadMax = 3;
}  // namespace

void Cash::Awake() { here_ = point1 = gameObject->Position(); }

void Cash::LoadEnable(Vec3 startPoint, Vec3 endPoint, bool targetIsPlayer) {
    isPlayerTarget = targetIsPlayer;
    gameObject->SetPosition(startPoint);
    point1 = startPoint;
    endP = endPoint;
    Random& rnd = world->GetRandom();
    const auto r = static_cast<float>(rnd.Range(0, kSpreadMax));
    const float angle = static_cast<float>(rnd.Range(0, 360)) * Mathf::Deg2Rad;
    const auto rise = static_cast<float>(rnd.Range(kRiseMin, kRiseMax));
    midPoint = {endP.x + r * Mathf::Cos(angle), startPoint.y + rise, endP.z + r * Mathf::Sin(angle)};
    t = 0;
    lastPos = startPoint;
    here_ = startPoint;
    gameObject->SetActive(true);
}

void Cash::Update() {
    t = Mathf::Clamp01(t + world->time.deltaTime * moveSpeed);
    // Only the flight moves a bundle, so where it was is where the last step put it.
    lastPos = here_;
    Vec3 end = endP;
    PlayerController* player = PlayerController::inst;
    if (isPlayerTarget && player) {
        const Vec3 p = player->gameObject->Position();
        midPoint.x = (point1.x + p.x) * 0.5f;
        midPoint.z = (point1.z + p.z) * 0.5f;
        end = p + endP;
    }
    const Vec3 pos = BaseClass::QuadraticBezierPoint(t, point1, midPoint, end);
    gameObject->SetPositionWhenRead(pos);
    here_ = pos;
    // Facing along the way flown: the same turn as looking at a point ahead on it.
    const Vec3 dir = pos - lastPos;
    if (dir.SqrMagnitude() > 1e-12f) gameObject->SetForwardWhenRead(dir);
    if (t >= 1) gameObject->SetActive(false);
}

void Cash::OnDisable() {
    gameObject->SetPosition(point1);
    here_ = point1;
    gameObject->SetRotation(Quat::Identity());
}

}  // namespace orc
