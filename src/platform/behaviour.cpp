#include "platform/behaviour.hpp"

#include "platform/world.hpp"

namespace orc {

void Behaviour::SetStepsIdle(unsigned char steps, bool idle) {
    const auto now = static_cast<unsigned char>(idle ? idleSteps_ | steps : idleSteps_ & ~steps);
    if (now == idleSteps_) return;
    idleSteps_ = now;
    if (world) world->RefreshRuns(*this);
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is already stored, so a switch made before Awake or under an inactive object is
    // remembered without telling the world.
    if (!awoken_ || !gameObject->ActiveInHierarchy()) return;
    if (on) world->EnableBehaviour(*this);
    else world->DisableBehaviour(*this);
}

const Behaviour::PendingName* Behaviour::FindPending(std::string_view name) const {
    for (const PendingName& p : pendingCalls_) {
        if (p.count > 0 && p.name == name) return &p;
    }
    for (const PendingName& p : morePendingCalls_) {
        if (p.count > 0 && p.name == name) return &p;
    }
    return nullptr;
}

Behaviour::PendingName* Behaviour::FindPending(std::string_view name) {
    return const_cast<PendingName*>(std::as_const(*this).FindPending(name));
}

void Behaviour::AddPendingCall(std::string_view name, int delta) {
    if (PendingName* p = FindPending(name)) {
        // Two calls of one name share an entry: its count goes 1, 2, then back to 1 and 0, and at
        // 0 the place is free.
        p->count += delta;
        return;
    }
    // Lowering a name that has nothing pending is dropped, so no entry starts out negative.
    if (delta <= 0) return;
    // A name with nothing pending is the same as no name: its place takes the new one.
    for (PendingName& p : pendingCalls_) {
        if (p.count <= 0) {
            p = {name, delta};
            return;
        }
    }
    for (PendingName& p : morePendingCalls_) {
        if (p.count <= 0) {
            p = {name, delta};
            return;
        }
    }
    morePendingCalls_.push_back({name, delta});
}

void Behaviour::Invoke(std::string_view name, float delay, Action fn) {
    world->GetTimers().Schedule(this, name, world->time.time, delay, 0.0, std::move(fn), false);
}

void Behaviour::InvokeRepeating(std::string_view name, float firstDelay, float interval, Action fn) {
    // A repeat interval of zero or less would run forever within one frame; such a call runs once.
    world->GetTimers().Schedule(this, name, world->time.time, firstDelay, interval > 0 ? interval : 0.0,
                                std::move(fn), false);
}

void Behaviour::InvokeRealtime(std::string_view name, float delay, Action fn) {
    world->GetTimers().Schedule(this, name, world->time.unscaledTime, delay, 0.0, std::move(fn), true);
}

void Behaviour::CancelInvoke(std::string_view name) { world->GetTimers().Cancel(this, name); }
void Behaviour::CancelInvoke() { world->GetTimers().CancelAll(this); }

bool Behaviour::IsInvoking(std::string_view name) const { return FindPending(name) != nullptr; }

bool Behaviour::IsInvoking() const {
    for (const PendingName& p : pendingCalls_) {
        if (p.count > 0) return true;
    }
    for (const PendingName& p : morePendingCalls_) {
        if (p.count > 0) return true;
    }
    return false;
}

void Behaviour::OnAnimationEvent(std::string_view eventName, Action fn) {
    // The name is kept as a view, so its text must outlive this behaviour; registering one name
    // twice keeps both handlers.
    animEvents_.emplace_back(eventName, std::move(fn));
}

}  // namespace orc
