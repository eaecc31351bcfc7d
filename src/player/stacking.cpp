#include "player/stacking.hpp"

#include "core/item.hpp"
#include "platform/game_object.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"

namespace orc {
namespace {
// Each step covers 5 % of what remains, so the motion slows near the lean: after 14 frames about
// half the gap is left.
constexpr float kLeanRate = 0.05f;  // of the way to the lean, per frame
constexpr float kSettleStep = 0.5f;  // seconds per settle step
constexpr const char* kLeavingTag = "Respawn";

// Maps 0..360 to -180..180, so 350 becomes -10 and scaling it swings through the short side.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
}  // namespace

void Stacking::Awake() { settles_.reserve(PlayerController::kMostCarried); }

void Stacking::Start() {
    if (!player) player = GetComponent<PlayerController>();
}

void Stacking::LateUpdate() {
    if (!player || player->StockCount <= 0 || player->PickedItems.empty()) return;
    input = player->Input();
    float heading = player->HeadingOf(player->gameObject->LocalRotation());
    change = heading - lastRotAngle;
    // From 350 to 10 the change is -340, which counts as growth; from 10 to 350 it is 340, a
    // shrink.
    if ((change > 0 && change <= 180) || change < -180) {  // the heading grew, maybe across 360
        isTiltStoping = false;
        TiltHoldings(true);
    } else if (change < 0 || change > 180) {  // the heading shrank, maybe across 0
        isTiltStoping = false;
        TiltHoldings(false);
    } else if (input.x != 0 || input.y != 0) {
        isTiltStoping = false;
        BackTilt();
    } else if (!isTiltStoping) {
        // The flag lets the settle start once per stop; without it every idle frame would kill the
        // tweens and begin again.
        isTiltStoping = true;
        StopTiltHoldings();
    }
    lastRotAngle = heading;
}

template <class Target>
void Stacking::Lean(LeanTurns& kept, Target&& target) {
    int i = 0;
    for (Item* item : player->PickedItems) {
        GameObject* o = item->gameObject;
        // A skipped item uses up no number, so those above it lean as if it were gone.
        if (o->tag == kLeavingTag) continue;
        float fi = static_cast<float>(i);
        float c = Mathf::Clamp(fi, 0.0f, 100.0f);
        Vec3 p = o->LocalPosition();
        Vec3 euler;
        Vec3 to = target(fi, c, p, euler);
        const auto n = static_cast<std::size_t>(i);
        Quat turn;
        if (n < kept.known) {
            turn = kept.turns[n];
        } else {
            turn = Quat::Euler(euler);
            // Numbers arrive in order, so appending only at n == known leaves no gaps.
            if (n == kept.known && n < LeanTurns::kKept) kept.turns[kept.known++] = turn;
        }
        o->SetLocalPosition(Vec3::Lerp(p, to, kLeanRate));
        o->SetLocalRotation(Quat::Slerp(o->LocalRotation(), turn, kLeanRate));
        ++i;
    }
}

void Stacking::TiltHoldings(bool isClockWise) {
    float d = isClockWise ? -1.0f : 1.0f;
    input.x = d;
    Lean(isClockWise ? clockwiseTurns_ : counterTurns_, [d](float i, float c, Vec3 p, Vec3& euler) {
        euler = {-0.6f * c, 0, -0.7f * d * c};
        // The offset grows with the square of the number: item 6 moves 0.18 sideways and back,
        // item 12 moves 0.72. Height is kept.
        return Vec3{(i / 12) * 0.06f * c * d, p.y, (i / 12) * -0.06f * c};
    });
}

void Stacking::BackTilt() {
    input = {0, 0};
    Lean(backTurns_, [](float i, float c, Vec3 p, Vec3& euler) {
        euler = {-0.7f * c, 0, 0};
        return Vec3{0, p.y, (i / 12) * -0.06f * c};
    });
}

void Stacking::KillSettle() {
    for (Settle& s : settles_) {
        for (TweenHandle& h : s.steps) h.Kill(false);
    }
    settles_.clear();
}

void Stacking::StopTiltHoldings() {
    // A new settle replaces one still running rather than fighting it.
    KillSettle();
    settles_.reserve(player->PickedItems.capacity());  // one per carried item, room as the stack has
    Tweens& tweens = world->GetTweens();
    for (Item* item : player->PickedItems) {
        GameObject* o = item->gameObject;
        if (o->tag == kLeavingTag) continue;
        Vec3 p = o->LocalPosition();
        Vec3 r = o->LocalEulerAngles();
        r.x = Signed(r.x);
        r.z = Signed(r.z);
        Settle s;
        auto chain = [&](int first, float from, auto apply) {
            // An offset of 0.4 swings to -0.2, then 0.1, then 0.
            const float to[3] = {-0.5f * from, 0.25f * from, 0.0f};
            float start = from;
            for (int k = 0; k < 3; ++k) {
                s.steps[first + k] = tweens.Value(o, start, to[k], kSettleStep, [o, apply](float v) { apply(o, v); });
                if (k > 0) s.steps[first + k].After(s.steps[first + k - 1]);
                start = to[k];
            }
        };
        // Only one axis is written, because the x and z chains run at the same time and would
        // otherwise overwrite each other.
        chain(0, p.x, [](GameObject* g, float v) {
            Vec3 q = g->LocalPosition();
            q.x = v;
            g->SetLocalPosition(q);
        });
        chain(3, p.z, [](GameObject* g, float v) {
            Vec3 q = g->LocalPosition();
            q.z = v;
            g->SetLocalPosition(q);
        });
        const Vec3 angles[3] = {{-0.5f * r.x, 0, -0.5f * r.z}, {0.25f * r.x, 0, 0.25f * r.z}, {0, 0, 0}};
        for (int k = 0; k < 3; ++k) {
            s.steps[6 + k] = tweens.LocalRotate(o, Quat::Euler(angles[k]), kSettleStep);
            // Rotation uses slots 6 to 8, each waiting for the slot before it.
            if (k > 0) s.steps[6 + k].After(s.steps[5 + k]);
        }
        settles_.push_back(s);
    }
}

}  // namespace orc
