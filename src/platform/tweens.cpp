#include "platform/tweens.hpp"

#include <tweeny/easing.h>

#include <bit>
#include <cmath>

#include "platform/camera.hpp"
#include "platform/game_object.hpp"
#include "platform/widgets.hpp"

namespace orc {
namespace {
// Overshoots and settles: a sine of period 0.3 under a decaying power of two.
float ElasticOut(float t) {
    if (t <= 0.00001f) return 0.0f;
    if (t >= 0.999f) return 1.0f;
    constexpr float period = 0.3f;
    constexpr float shift = period / 4;
    return Mathf::Exp2(-10 * t) * Mathf::Sin((t - shift) * (2 * Mathf::PI) / period) + 1.0f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    using namespace tweeny;
    switch (ease) {
        case Ease::Linear: return easing::linear.run(t, 0.0f, 1.0f);
        case Ease::InQuad: return easing::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuad: return easing::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad: return easing::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::InCubic: return easing::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::OutCubic: return easing::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCubic: return easing::cubicInOut.run(t, 0.0f, 1.0f);
        // tweeny's own curves, but with the engine's sine and power of two, not the C library's.
        case Ease::InSine: return 1.0f - Mathf::Cos(t * Mathf::PI / 2);
        case Ease::OutSine: return Mathf::Sin(t * Mathf::PI / 2);
        case Ease::InOutSine: return -0.5f * (Mathf::Cos(t * Mathf::PI) - 1.0f) + 0.0f;  // + 0: no -0 at the start
        case Ease::InBack: return easing::backIn.run(t, 0.0f, 1.0f);
        case Ease::OutBack: return easing::backOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBack: return easing::backInOut.run(t, 0.0f, 1.0f);
        case Ease::OutBounce: return easing::bounceOut.run(t, 0.0f, 1.0f);
        case Ease::OutElastic: return ElasticOut(t);
    }
    return t;
}

bool TweenHandle::IsActive() const { return tweens_ && tweens_->Get(slot_, gen_) != nullptr; }

TweenHandle& TweenHandle::SetEase(Ease e) {
    if (auto* t = tweens_ ? tweens_->Get(slot_, gen_) : nullptr) t->ease = e;
    return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto* t = tweens_ ? tweens_->Get(slot_, gen_) : nullptr) t->delay = seconds;
    return *this;
}
TweenHandle& TweenHandle::SetUnscaled() {
    if (auto* t = tweens_ ? tweens_->Get(slot_, gen_) : nullptr) t->unscaled = true;
    return *this;
}
TweenHandle& TweenHandle::OnComplete(Action fn) {
    if (auto* t = tweens_ ? tweens_->Get(slot_, gen_) : nullptr) t->onComplete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::After(TweenHandle previous) {
    auto* t = tweens_ ? tweens_->Get(slot_, gen_) : nullptr;
    if (!t) return *this;
    if (previous.IsActive()) {
        tweens_->SetState(*t, slot_, Tweens::State::Waiting);
        t->prevSlot = previous.slot_;
        t->prevGen = previous.gen_;
    }
    return *this;
}
void TweenHandle::Kill(bool complete) {
    if (tweens_ && tweens_->Get(slot_, gen_)) tweens_->Finish(slot_, complete);
}

// Returns null for a default handle's generation 0 as well, because Add gives out generations from
// 1.
Tweens::Tween* Tweens::Get(std::uint32_t slot, std::uint32_t gen) {
    if (slot >= used_) return nullptr;
    Tween& t = slots_[slot];
    return t.state != State::Free && t.gen == gen ? &t : nullptr;
}

namespace {
constexpr std::uint32_t kSlotsPerWord = 64;
}  // namespace

Tweens::Tweens() {
    slots_.resize(kPreparedSlots);
    free_.reserve(kPreparedSlots);
    running_.resize(kPreparedSlots / kSlotsPerWord);
}

void Tweens::SetState(Tween& t, std::uint32_t slot, State state) {
    t.state = state;
    const std::uint64_t bit = std::uint64_t{1} << (slot % kSlotsPerWord);
    std::uint64_t& word = running_[slot / kSlotsPerWord];
    word = state == State::Running ? word | bit : word & ~bit;
}

TweenHandle Tweens::Add(Kind kind, GameObject* obj, float duration) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = used_++;
        if (slot == slots_.size()) slots_.emplace_back();
        if (slot / kSlotsPerWord == running_.size()) running_.push_back(0);
        if (free_.capacity() < used_) free_.reserve(2 * std::size_t{used_});  // a free list never outgrows the slots
    }
    Tween& t = slots_[slot];
    std::uint32_t gen = t.gen + 1;
    t = Tween{};
    t.gen = gen;
    t.kind = kind;
    SetState(t, slot, State::Running);
    t.obj = obj;
    t.duration = std::fmax(0.0f, duration);
    ++active_;
    return TweenHandle(this, slot, gen);
}

TweenHandle Tweens::Move(GameObject* obj, Vec3 to, float duration) {
    auto h = Add(Kind::Move, obj, duration);
    slots_[h.slot_].toV = to;
    return h;
}
TweenHandle Tweens::LocalMove(GameObject* obj, Vec3 to, float duration) {
    auto h = Add(Kind::LocalMove, obj, duration);
    slots_[h.slot_].toV = to;
    return h;
}
TweenHandle Tweens::Jump(GameObject* obj, Vec3 to, float power, int jumps, float duration) {
    auto h = Add(Kind::Jump, obj, duration);
    Tween& t = slots_[h.slot_];
    t.toV = to;
    t.jumpPower = power;
    t.jumps = jumps < 1 ? 1 : jumps;
    return h;
}
TweenHandle Tweens::LocalJump(GameObject* obj, Vec3 to, float power, int jumps, float duration) {
    // Changing the kind afterwards is fine because the start position is not read until the first
    // Apply, which then picks the local one.
    auto h = Jump(obj, to, power, jumps, duration);
    slots_[h.slot_].kind = Kind::LocalJump;
    return h;
}
TweenHandle Tweens::Scale(GameObject* obj, Vec3 to, float duration) {
    auto h = Add(Kind::Scale, obj, duration);
    slots_[h.slot_].toV = to;
    return h;
}
TweenHandle Tweens::Rotate(GameObject* obj, Quat to, float duration) {
    auto h = Add(Kind::Rotate, obj, duration);
    slots_[h.slot_].toQ = to;
    return h;
}
TweenHandle Tweens::LocalRotate(GameObject* obj, Quat to, float duration) {
    auto h = Add(Kind::LocalRotate, obj, duration);
    slots_[h.slot_].toQ = to;
    return h;
}
TweenHandle Tweens::Fill(Image* image, float to, float duration) {
    // The image's object is recorded as the target, so KillAll and IsTweening on that object find
    // this tween.
    auto h = Add(Kind::Fill, image->gameObject, duration);
    slots_[h.slot_].image = image;
    slots_[h.slot_].toF = to;
    return h;
}
TweenHandle Tweens::FieldOfView(Camera* camera, float to, float duration) {
    auto h = Add(Kind::Fov, camera->gameObject, duration);
    slots_[h.slot_].camera = camera;
    slots_[h.slot_].toF = to;
    return h;
}
TweenHandle Tweens::Value(GameObject* owner, float from, float to, float duration, SmallFn<void(float)> apply) {
    auto h = Add(Kind::Value, owner, duration);
    Tween& t = slots_[h.slot_];
    t.fromF = from;
    t.toF = to;
    t.apply = std::move(apply);
    return h;
}
TweenHandle Tweens::Wait(GameObject* owner, float duration) {
    auto h = Add(Kind::Wait, owner, duration);
    slots_[h.slot_].ease = Ease::Linear;
    return h;
}

// Captures the start value at the first Apply rather than at creation, so a delayed or chained
// tween sets out from where the target is by then. Value tweens already have their start from the
// caller.
void Tweens::Begin(Tween& t) {
    t.started = true;
    switch (t.kind) {
        case Kind::Move: case Kind::Jump: t.fromV = t.obj->Position(); break;
        case Kind::LocalMove: case Kind::LocalJump: t.fromV = t.obj->LocalPosition(); break;
        case Kind::Scale: t.fromV = t.obj->LocalScale(); break;
        case Kind::Rotate: t.fromQ = t.obj->Rotation(); break;
        case Kind::LocalRotate: t.fromQ = t.obj->LocalRotation(); break;
        case Kind::Fill: t.fromF = t.image->fillAmount; break;
        case Kind::Fov: t.fromF = t.camera->fieldOfView; break;
        case Kind::Value: case Kind::Wait: break;
    }
}

void Tweens::Apply(Tween& t, float progress) {
    if (!t.started) Begin(t);
    // The end skips the ease function, so rounding in it cannot leave the target short of its
    // final value.
    float e = progress >= 1.0f ? 1.0f : Evaluate(t.ease, progress);
    switch (t.kind) {
        case Kind::Move: t.obj->SetPosition(Vec3::LerpUnclamped(t.fromV, t.toV, e)); break;
        case Kind::LocalMove: t.obj->SetLocalPosition(Vec3::LerpUnclamped(t.fromV, t.toV, e)); break;
        case Kind::Jump:
        case Kind::LocalJump: {
            Vec3 p = Vec3::LerpUnclamped(t.fromV, t.toV, e);
            if (progress < 1.0f) {
                // The hop follows raw progress while the line below it follows the ease. With 2
                // jumps, progress 0.25 gives f = 0.5 and a height of 4 * 0.5 * 0.5 = 1 times
                // jumpPower; progress 0.5 gives f = 0, back on the line between two hops.
                float f = progress * static_cast<float>(t.jumps);
                f -= std::floor(f);
                p.y += t.jumpPower * 4.0f * f * (1.0f - f);
            }
            if (t.kind == Kind::Jump) t.obj->SetPosition(p);
            else t.obj->SetLocalPosition(p);
            break;
        }
        case Kind::Scale: t.obj->SetLocalScale(Vec3::LerpUnclamped(t.fromV, t.toV, e)); break;
        case Kind::Rotate: t.obj->SetRotation(progress >= 1.0f ? t.toQ : Quat::SlerpUnclamped(t.fromQ, t.toQ, e)); break;
        case Kind::LocalRotate:
            t.obj->SetLocalRotation(progress >= 1.0f ? t.toQ : Quat::SlerpUnclamped(t.fromQ, t.toQ, e));
            break;
        case Kind::Fill: t.image->fillAmount = Mathf::LerpUnclamped(t.fromF, t.toF, e); break;
        case Kind::Fov: t.camera->fieldOfView = Mathf::LerpUnclamped(t.fromF, t.toF, e); break;
        case Kind::Value: if (t.apply) t.apply(Mathf::LerpUnclamped(t.fromF, t.toF, e)); break;
        case Kind::Wait: break;
    }
}

void Tweens::Release(Tween& t, std::uint32_t slot) {
    SetState(t, slot, State::Free);
    t.onComplete.Reset();
    t.apply.Reset();
    free_.push_back(slot);
    --active_;
}

void Tweens::Finish(std::uint32_t slot, bool complete) {
    Tween& t = slots_[slot];
    if (t.state == State::Free) return;
    std::uint32_t gen = t.gen;
    Action done;
    if (complete) {
        if (t.state == State::Waiting) SetState(t, slot, State::Running);
        Apply(t, 1.0f);
        done = std::move(t.onComplete);
    }
    Release(t, slot);
    if (done) done();  // may add tweens: `t` is not used after this
    // Followers start when this completes, and go with it when it is killed.
    for (std::uint32_t i = 0; i < used_; ++i) {
        Tween& f = slots_[i];
        if (f.state != State::Waiting || f.prevSlot != slot || f.prevGen != gen) continue;
        if (complete) {
            SetState(f, i, State::Running);
        } else {
            Finish(i, false);
        }
    }
}

void Tweens::Update(float dt, float unscaledDt) {
    if (active_ == 0) return;
    // Slots in order, each as it is when reached: one a callback sets running behind the one
    // being run waits for the next frame, one ahead of it runs now. Tweens added in slots
    // never used before start next frame.
    const std::uint32_t n = used_;
    for (std::uint32_t w = 0; w * kSlotsPerWord < n; ++w) {
        std::uint64_t ahead = ~std::uint64_t{0};  // the bits of the word not yet reached
        for (;;) {
            const std::uint64_t bits = running_[w] & ahead;
            if (bits == 0) break;
            const auto b = static_cast<std::uint32_t>(std::countr_zero(bits));
            const std::uint32_t i = w * kSlotsPerWord + b;
            if (i >= n) return;
            ahead = b + 1 == kSlotsPerWord ? 0 : ~std::uint64_t{0} << (b + 1);
            Tween& t = slots_[i];
            float step = t.unscaled ? unscaledDt : dt;
            if (step <= 0.0f) continue;
            if (t.delay > 0.0f) {
                t.delay -= step;
                if (t.delay > 0.0f) continue;
                step = -t.delay;
                t.delay = 0.0f;
            }
            t.elapsed += step;
            if (t.elapsed >= t.duration) {
                Finish(i, true);
            } else {
                Apply(t, t.elapsed / t.duration);
            }
        }
    }
}

void Tweens::KillAll(GameObject* obj, bool complete) {
    for (std::uint32_t i = 0; i < used_; ++i) {
        Tween& t = slots_[i];
        // The state is read afresh for each slot, since finishing one tween can also free its
        // followers further on.
        if (t.state != State::Free && t.obj == obj) Finish(i, complete);
    }
}

// Tweens that are delayed or waiting in a chain count too.
bool Tweens::IsTweening(const GameObject* obj) const {
    for (std::uint32_t i = 0; i < used_; ++i) {
        const Tween& t = slots_[i];
        if (t.state != State::Free && t.obj == obj) return true;
    }
    return false;
}

}  // namespace orc
