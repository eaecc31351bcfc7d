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
constexpr float kLookAhead = 2.0f;
}  // namespace

void Cash::Awake() { point1 = gameObject->Position(); }

void Cash::LoadEnable(Vec3 startPoint, Vec3 endPoint, bool targetIsPlayer) {
    isPlayerTarget = targetIsPlayer;
    gameObject->SetPosition(startPoint);
    point1 = startPoint;
    endP = endPoint;
    Random& rnd = world->GetRandom();
    const auto r = static_cast<float>(rnd.Range(0, kSpreadMax));
    const float angle = static_cast<float>(rnd.Range(0, 360)) * Mathf::Deg2Rad;
    const auto rise = static_cast<float>(rnd.Range(kRiseMin, kRiseMax));
    midPoint = {endP.x + r * std::cos(angle), startPoint.y + rise, endP.z + r * std::sin(angle)};
    t = 0;
    lastPos = startPoint;
    gameObject->SetActive(true);
}

void Cash::Update() {
    t = Mathf::Clamp01(t + world->time.deltaTime * moveSpeed);
    lastPos = gameObject->Position();
    Vec3 end = endP;
    PlayerController* player = PlayerController::inst;
    if (isPlayerTarget && player) {
        const Vec3 p = player->gameObject->Position();
        midPoint.x = (point1.x + p.x) * 0.5f;
        midPoint.z = (point1.z + p.z) * 0.5f;
        end = p + endP;
    }
    const Vec3 pos = BaseClass::QuadraticBezierPoint(t, point1, midPoint, end);
    gameObject->SetPosition(pos);
    const Vec3 dir = (pos - lastPos).Normalized();
    if (dir.SqrMagnitude() > 0) gameObject->LookAt(pos + dir * kLookAhead);
    if (t >= 1) gameObject->SetActive(false);
}

void Cash::OnDisable() {
    gameObject->SetPosition(point1);
    gameObject->SetRotation(Quat::Identity());
}

}  // namespace orc
