#include "platform/behaviour.hpp"

#include "platform/world.hpp"

namespace orc {

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!awoken_ || !gameObject->ActiveInHierarchy()) return;
    if (on) world->EnableBehaviour(*this);
    else world->DisableBehaviour(*this);
}

void Behaviour::AddPendingCall(std::string_view name, int delta) {
    for (auto& [n, count] : pendingCalls_) {
        if (n == name) {
            count += delta;
            return;
        }
    }
    if (delta <= 0) return;
    // A behaviour uses a handful of names: room for them at the first, not one more at each.
    constexpr std::size_t kTypicalNames = 4;
    if (pendingCalls_.capacity() == 0) pendingCalls_.reserve(kTypicalNames);
    pendingCalls_.emplace_back(name, delta);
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

bool Behaviour::IsInvoking(std::string_view name) const {
    for (const auto& [n, count] : pendingCalls_) {
        if (n == name) return count > 0;
    }
    return false;
}

bool Behaviour::IsInvoking() const {
    for (const auto& [n, count] : pendingCalls_) {
        if (count > 0) return true;
    }
    return false;
}

void Behaviour::OnAnimationEvent(std::string_view eventName, Action fn) {
    animEvents_.emplace_back(eventName, std::move(fn));
}

}  // namespace orc
