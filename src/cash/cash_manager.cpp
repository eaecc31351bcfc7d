#include "cash/cash_manager.hpp"

#include <algorithm>

#include "platform/log.hpp"
#include "platform/portable.hpp"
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

void CashManager::Awake() { inst = this; }

void CashManager::OnDestroy() {
    if (inst == this) inst = nullptr;
    for (Cash* c : moveableCashes) c->manager_ = nullptr;
}

void CashManager::Start() { BuildPool(); }

void CashManager::BuildPool() {
    if (!moveableCashes.empty()) return;
    if (!world->HasTemplate(cashTemplate)) {
        LogError("Cash template not found=> {}", cashTemplate);
        return;
    }
    moveableCashes.reserve(kPoolSize);
    for (int i = 0; i < kPoolSize; ++i) {
        GameObject* copy = world->Instantiate(cashTemplate, gameObject);
        Cash* cash = copy ? copy->GetComponent<Cash>() : nullptr;
        if (!cash) {
            LogError("Cash template has no Cash=> {}", cashTemplate);
            if (copy) world->Destroy(copy);
            for (Cash* c : moveableCashes) c->manager_ = nullptr;
            moveableCashes.clear();
            return;
        }
        const auto k = static_cast<std::size_t>(i);
        Flights& f = flights_;
        f.startX[k] = f.lastX[k] = f.atX[k] = cash->rest_.x;
        f.startY[k] = f.lastY[k] = f.atY[k] = cash->rest_.y;
        f.startZ[k] = f.lastZ[k] = f.atZ[k] = cash->rest_.z;
        f.bundle[k] = copy;
        cash->manager_ = this;
        cash->index_ = i;
        copy->SetActive(false);
        moveableCashes.push_back(cash);
    }
}

void CashManager::SendCash(Vec3 startPos, Vec3 endPos, bool isPlayer) {
    if (moveableCashes.empty()) {
        // Money still moves; only its picture is missing. Said once.
        if (!poolWarned_) LogWarning("Cash pool is empty, no bundle flies=>");
        poolWarned_ = true;
        return;
    }
    if (currCashNum >= static_cast<int>(moveableCashes.size()) || currCashNum < 0) currCashNum = 0;
    Launch(currCashNum, startPos, endPos, isPlayer);
    ++currCashNum;
}

// Starts one flight (restarting a running one from the new start).
void CashManager::Launch(int bundle, Vec3 startPoint, Vec3 endPoint, bool targetIsPlayer) {
    const auto k = static_cast<std::size_t>(bundle);
    Flights& f = flights_;
    GameObject& object = *f.bundle[k];
    object.SetPosition(startPoint);
    Random& rnd = world->GetRandom();
    const auto r = static_cast<float>(rnd.Range(0, kSpreadMax));
    const float angle = static_cast<float>(rnd.Range(0, 360)) * Mathf::Deg2Rad;
    const auto rise = static_cast<float>(rnd.Range(kRiseMin, kRiseMax));
    f.toPlayer[k] = targetIsPlayer ? 1 : 0;
    f.startX[k] = f.lastX[k] = f.atX[k] = startPoint.x;
    f.startY[k] = f.lastY[k] = f.atY[k] = startPoint.y;
    f.startZ[k] = f.lastZ[k] = f.atZ[k] = startPoint.z;
    f.endX[k] = endPoint.x;
    f.endY[k] = endPoint.y;
    f.endZ[k] = endPoint.z;
    f.midX[k] = endPoint.x + r * Mathf::Cos(angle);
    f.midY[k] = startPoint.y + rise;
    f.midZ[k] = endPoint.z + r * Mathf::Sin(angle);
    f.t[k] = 0;
    f.SetFlying(k, true);
    object.SetActive(true);
    object.Follow(&f, static_cast<std::uint32_t>(bundle));
}

Vec3 CashManager::Land(int bundle) {
    const auto k = static_cast<std::size_t>(bundle);
    Flights& f = flights_;
    f.SetFlying(k, false);
    f.turned[k] = 0;
    f.atX[k] = f.startX[k];
    f.atY[k] = f.startY[k];
    f.atZ[k] = f.startZ[k];
    return {f.startX[k], f.startY[k], f.startZ[k]};
}

CashFlight CashManager::FlightOf(int bundle) const {
    const auto k = static_cast<std::size_t>(bundle);
    const Flights& f = flights_;
    CashFlight out;
    out.point1 = {f.startX[k], f.startY[k], f.startZ[k]};
    out.midPoint = {f.midX[k], f.midY[k], f.midZ[k]};
    out.endP = {f.endX[k], f.endY[k], f.endZ[k]};
    out.lastPos = {f.lastX[k], f.lastY[k], f.lastZ[k]};
    out.t = f.t[k];
    out.isPlayerTarget = f.toPlayer[k] != 0;
    out.flying = f.flying[k] != 0;
    return out;
}

void CashManager::Flights::SetFlying(std::size_t k, bool on) {
    if ((flying[k] != 0) == on) return;
    flying[k] = on ? 1 : 0;
    const int change = on ? 1 : -1;
    flyingCount += change;
    flyingIn[k / kGroup] += change;
}

bool CashManager::Flights::ForwardOf(std::uint32_t place, Vec3& forward) const {
    if (!turned[place]) return false;
    forward = {fwdX[place], fwdY[place], fwdZ[place]};
    return true;
}

namespace {

// All ones where `on`, else zero: a mask for Pick.
std::uint32_t MaskOf(bool on) { return 0u - static_cast<std::uint32_t>(on); }

// `a` where `mask` is all ones, `b` where it is zero, bit for bit. A choice made of bits rather
// than a branch lets the compiler run a loop of them on whole groups of entries.
float Pick(std::uint32_t mask, float a, float b) {
    const auto ua = BitCast<std::uint32_t>(a), ub = BitCast<std::uint32_t>(b);
    return BitCast<float>((ua & mask) | (ub & ~mask));
}

}  // namespace

// One frame of entry i: worked out whether it flies or not, then kept or taken by Pick, so that a
// loop of these runs on whole groups; an entry not flying keeps its values. The sums and products
// are those of the curve point u^2 p0 + 2ut pMid + t^2 p2, in that order, so each bundle lands on
// the same bits however many fly with it.
[[gnu::always_inline]] inline void CashManager::Flights::StepOne(int i, float step, std::int32_t playerThere, Vec3 player) {
    const std::uint32_t fly = MaskOf(flying[i] != 0);
    // Mathf::Clamp01's steps (a NaN and -0 come out as they go in).
    const float ti = Pick(fly, std::min(std::max(t[i] + step, 0.0f), 1.0f), t[i]);
    // Toward the player the top of the arc stays halfway between start and player.
    const std::uint32_t follow = MaskOf((flying[i] & toPlayer[i] & playerThere) != 0);
    const float mx = Pick(follow, (startX[i] + player.x) * 0.5f, midX[i]);
    const float mz = Pick(follow, (startZ[i] + player.z) * 0.5f, midZ[i]);
    const float ex = Pick(follow, player.x + endX[i], endX[i]);
    const float ey = Pick(follow, player.y + endY[i], endY[i]);
    const float ez = Pick(follow, player.z + endZ[i], endZ[i]);
    const float u = 1.0f - ti;
    const float a = u * u, b = 2.0f * u * ti, c = ti * ti;
    const float px = a * startX[i] + b * mx + c * ex;
    const float py = a * startY[i] + b * midY[i] + c * ey;
    const float pz = a * startZ[i] + b * mz + c * ez;
    // Facing along the way flown: the same turn as looking at a point ahead on it.
    const float dx = px - atX[i], dy = py - atY[i], dz = pz - atZ[i];
    const std::uint32_t turn = fly & MaskOf(dx * dx + dy * dy + dz * dz > 1e-12f);
    t[i] = ti;
    midX[i] = mx;
    midZ[i] = mz;
    lastX[i] = Pick(fly, atX[i], lastX[i]);
    lastY[i] = Pick(fly, atY[i], lastY[i]);
    lastZ[i] = Pick(fly, atZ[i], lastZ[i]);
    atX[i] = Pick(fly, px, atX[i]);
    atY[i] = Pick(fly, py, atY[i]);
    atZ[i] = Pick(fly, pz, atZ[i]);
    fwdX[i] = Pick(turn, dx, fwdX[i]);
    fwdY[i] = Pick(turn, dy, fwdY[i]);
    fwdZ[i] = Pick(turn, dz, fwdZ[i]);
    turned[i] |= static_cast<std::int32_t>(turn & 1u);
}

void CashManager::Flights::Advance(float step, bool hasPlayer, Vec3 player) {
    const std::int32_t playerThere = hasPlayer ? 1 : 0;
    if (flyingCount > kGroup) {
        for (int i = 0; i < kCount; ++i) StepOne(i, step, playerThere, player);
        return;
    }
    // A few in the air: those alone.
    for (int group = 0; group < kCount / kGroup; ++group) {
        if (flyingIn[group] == 0) continue;
        for (int i = group * kGroup, end = i + kGroup; i < end; ++i) {
            if (flying[i]) StepOne(i, step, playerThere, player);
        }
    }
}

void CashManager::LateUpdate() {
    if (flights_.flyingCount == 0) return;
    const PlayerController* player = PlayerController::inst;
    flights_.Advance(world->time.deltaTime * Cash::moveSpeed, player != nullptr,
                     player ? player->gameObject->Position() : Vec3{});
    Flights& f = flights_;
    for (int group = 0; group < Flights::kCount / Flights::kGroup; ++group) {
        if (f.flyingIn[group] == 0) continue;
        for (int i = group * Flights::kGroup, end = i + Flights::kGroup; i < end; ++i) {
            if (!f.flying[i]) continue;
            GameObject* b = f.bundle[i];
            if (b->Follows(&f, static_cast<std::uint32_t>(i))) b->PlaceMoved();
            else b->Follow(&f, static_cast<std::uint32_t>(i));
            // Landed: switched off, it rests at its start (Cash::OnDisable, Land).
            if (f.t[i] >= 1) b->SetActive(false);
        }
    }
}

}  // namespace orc
