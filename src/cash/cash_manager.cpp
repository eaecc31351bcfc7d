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
    for (int deg = 0; deg < 360; ++deg) {
        const float angle = static_cast<float>(deg) * Mathf::Deg2Rad;
        flights_.cosOfDegree[deg] = Mathf::Cos(angle);
        flights_.sinOfDegree[deg] = Mathf::Sin(angle);
    }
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
        CashFlight& rest = flights_.idle[i];
        rest = {};
        rest.point1 = rest.lastPos = cash->rest_;
        flights_.bundle[i] = copy;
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
    Flights& f = flights_;
    GameObject& object = *f.bundle[bundle];
    Random& rnd = world->GetRandom();
    const auto r = static_cast<float>(rnd.Range(0, kSpreadMax));
    const int degrees = rnd.Range(0, 360);
    const auto rise = static_cast<float>(rnd.Range(kRiseMin, kRiseMax));
    const bool restart = f.Flying(bundle);
    const int k = f.Enter(bundle, targetIsPlayer ? Flights::kToPlayer : Flights::kFixed);
    Flights::Lane& lane = f.lanes[f.where[bundle].lane];
    lane.startX[k] = lane.lastX[k] = lane.atX[k] = startPoint.x;
    lane.startY[k] = lane.lastY[k] = lane.atY[k] = startPoint.y;
    lane.startZ[k] = lane.lastZ[k] = lane.atZ[k] = startPoint.z;
    lane.endX[k] = endPoint.x;
    lane.endY[k] = endPoint.y;
    lane.endZ[k] = endPoint.z;
    lane.midX[k] = endPoint.x + r * f.cosOfDegree[degrees];
    lane.midY[k] = startPoint.y + rise;
    lane.midZ[k] = endPoint.z + r * f.sinOfDegree[degrees];
    lane.t[k] = 0;
    // A restarted flight keeps the facing it had until it moves; a new one has none yet.
    if (!restart) lane.turned[k] = 0;
    // Following the place puts the bundle at the start, as setting its position there would.
    object.Follow(&f, static_cast<std::uint32_t>(bundle), &f.untaken[bundle]);
    f.untaken[bundle] = 1;
    object.SetActive(true);
}

int CashManager::Flights::Enter(int b, int laneWanted) {
    Where& w = where[b];
    if (w.lane == laneWanted) return w.entry;
    Lane& to = lanes[laneWanted];
    const int k = to.count++;
    to.bundle[k] = b;
    if (w.lane != kNotFlying) {
        // Moving lanes mid-flight: the facing comes along.
        to.Copy(k, lanes[w.lane], w.entry);
        Leave(b);
    }
    ++flyingCount;
    w = {laneWanted, k};
    return k;
}

void CashManager::Flights::Leave(int b) {
    Where& w = where[b];
    Lane& lane = lanes[w.lane];
    const int last = --lane.count;
    if (w.entry != last) {
        lane.Copy(w.entry, lane, last);
        where[lane.bundle[w.entry]].entry = w.entry;
    }
    w = {};
    --flyingCount;
}

void CashManager::Flights::Lane::Copy(int to, const Lane& source, int from) {
    t[to] = source.t[from];
    startX[to] = source.startX[from], startY[to] = source.startY[from], startZ[to] = source.startZ[from];
    midX[to] = source.midX[from], midY[to] = source.midY[from], midZ[to] = source.midZ[from];
    endX[to] = source.endX[from], endY[to] = source.endY[from], endZ[to] = source.endZ[from];
    atX[to] = source.atX[from], atY[to] = source.atY[from], atZ[to] = source.atZ[from];
    lastX[to] = source.lastX[from], lastY[to] = source.lastY[from], lastZ[to] = source.lastZ[from];
    fwdX[to] = source.fwdX[from], fwdY[to] = source.fwdY[from], fwdZ[to] = source.fwdZ[from];
    turned[to] = source.turned[from];
    bundle[to] = source.bundle[from];
}

Vec3 CashManager::Land(int bundle) {
    Flights& f = flights_;
    if (!f.Flying(bundle)) return f.idle[bundle].point1;
    // The flight as its lane holds it, kept still where it was.
    CashFlight& rest = f.idle[bundle];
    rest = FlightOf(bundle);
    rest.flying = false;
    f.Leave(bundle);
    return rest.point1;
}

CashFlight CashManager::FlightOf(int bundle) const {
    const Flights& f = flights_;
    if (!f.Flying(bundle)) return f.idle[bundle];
    const Flights::Where w = f.where[bundle];
    const Flights::Lane& lane = f.lanes[w.lane];
    const int k = w.entry;
    CashFlight out;
    out.point1 = {lane.startX[k], lane.startY[k], lane.startZ[k]};
    out.midPoint = {lane.midX[k], lane.midY[k], lane.midZ[k]};
    out.endP = {lane.endX[k], lane.endY[k], lane.endZ[k]};
    out.lastPos = {lane.lastX[k], lane.lastY[k], lane.lastZ[k]};
    out.t = lane.t[k];
    out.isPlayerTarget = w.lane == Flights::kToPlayer;
    out.flying = true;
    return out;
}

// A bundle not in the air rests at its start, unturned.
Vec3 CashManager::Flights::PositionOf(std::uint32_t place) const {
    const Where w = where[place];
    if (w.lane == kNotFlying) return idle[place].point1;
    const Lane& lane = lanes[w.lane];
    return {lane.atX[w.entry], lane.atY[w.entry], lane.atZ[w.entry]};
}

bool CashManager::Flights::ForwardOf(std::uint32_t place, Vec3& forward) const {
    const Where w = where[place];
    if (w.lane == kNotFlying) return false;
    const Lane& lane = lanes[w.lane];
    if (!lane.turned[w.entry]) return false;
    forward = {lane.fwdX[w.entry], lane.fwdY[w.entry], lane.fwdZ[w.entry]};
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

// One frame of entry i. The sums and products are those of the curve point
// u^2 p0 + 2ut pMid + t^2 p2, in that order, so each bundle lands on the same bits however many fly
// with it and in whichever entry.
template <bool kFollow>
[[gnu::always_inline]] inline void CashManager::Flights::Lane::StepOne(int i, float step, Vec3 player) {
    // Mathf::Clamp01's steps (a NaN and -0 come out as they go in), picked by bits so that a loop
    // of these runs on several entries at once.
    const float moved = t[i] + step;
    const float above = Pick(MaskOf(moved < 0.0f), 0.0f, moved);
    const float ti = Pick(MaskOf(1.0f < above), 1.0f, above);
    float mx = midX[i], mz = midZ[i], ex = endX[i], ey = endY[i], ez = endZ[i];
    if constexpr (kFollow) {
        // Toward the player the top of the arc stays halfway between start and player.
        mx = (startX[i] + player.x) * 0.5f;
        mz = (startZ[i] + player.z) * 0.5f;
        ex = player.x + endX[i];
        ey = player.y + endY[i];
        ez = player.z + endZ[i];
        midX[i] = mx;
        midZ[i] = mz;
    }
    const float u = 1.0f - ti;
    const float a = u * u, b = 2.0f * u * ti, c = ti * ti;
    const float px = a * startX[i] + b * mx + c * ex;
    const float py = a * startY[i] + b * midY[i] + c * ey;
    const float pz = a * startZ[i] + b * mz + c * ez;
    // Facing along the way flown: the same turn as looking at a point ahead on it.
    const float dx = px - atX[i], dy = py - atY[i], dz = pz - atZ[i];
    const std::uint32_t turn = MaskOf(dx * dx + dy * dy + dz * dz > 1e-12f);
    t[i] = ti;
    lastX[i] = atX[i];
    lastY[i] = atY[i];
    lastZ[i] = atZ[i];
    atX[i] = px;
    atY[i] = py;
    atZ[i] = pz;
    fwdX[i] = Pick(turn, dx, fwdX[i]);
    fwdY[i] = Pick(turn, dy, fwdY[i]);
    fwdZ[i] = Pick(turn, dz, fwdZ[i]);
    turned[i] |= static_cast<std::int32_t>(turn & 1u);
}

template <bool kFollow>
void CashManager::Flights::Lane::Advance(float step, Vec3 player) {
    // Whole groups, so that the compiler runs the inner loop on several entries at once; the
    // padding past the last flight is worked out with them and never read. A lane over half full
    // is worked out whole: one loop costs less than setting up each group's.
    if (count > kCount / 2) {
        for (int i = 0; i < kCount; ++i) StepOne<kFollow>(i, step, player);
        return;
    }
    for (int first = 0; first < count; first += kGroup) {
        for (int i = first, end = first + kGroup; i < end; ++i) StepOne<kFollow>(i, step, player);
    }
}

void CashManager::LateUpdate() {
    Flights& f = flights_;
    if (f.flyingCount == 0) return;
    const float step = world->time.deltaTime * Cash::moveSpeed;
    f.lanes[Flights::kFixed].Advance<false>(step, {});
    // Without a player, a flight toward it goes on toward its end as it stands.
    if (const PlayerController* player = PlayerController::inst) {
        f.lanes[Flights::kToPlayer].Advance<true>(step, player->gameObject->Position());
    } else {
        f.lanes[Flights::kToPlayer].Advance<false>(step, {});
    }
    // Each bundle's object follows its place (told of the move only if it took the last one).
    // Landed ones are switched off after, in the pool's order (switching one off takes it out of
    // its lane).
    int landed[Flights::kCount];
    int landings = 0;
    for (Flights::Lane& lane : f.lanes) {
        for (int k = 0; k < lane.count; ++k) {
            const int i = lane.bundle[k];
            if (!f.untaken[i]) {
                GameObject* b = f.bundle[i];
                if (b->Follows(&f, static_cast<std::uint32_t>(i))) b->PlaceMoved();
                else b->Follow(&f, static_cast<std::uint32_t>(i), &f.untaken[i]);
                f.untaken[i] = 1;
            }
            if (lane.t[k] >= 1) landed[landings++] = i;
        }
    }
    if (landings == 0) return;
    std::sort(landed, landed + landings);
    // Landed: switched off, it rests at its start (Cash::OnDisable, Land).
    for (int n = 0; n < landings; ++n) f.bundle[landed[n]]->SetActive(false);
}

}  // namespace orc
