#include "core/unlockable_station.hpp"

#include <algorithm>

#include "core/base_class.hpp"
#include "core/tutorial_step.hpp"
#include "platform/log.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"

namespace orc {

int UnlockableStation::TutorialIndex() { return TutorialStep::Index(); }

void UnlockableStation::PayCash(int amount) {
    if (!unlockData_) {
        LogWarning("{} has no unlock record=> {}", StationKind(), gameObject->name);
        return;
    }
    if (PayTowardUnlock(amount)) OnPaidInFull();
}

Vec3 UnlockableStation::NearestPosition(const std::vector<GameObject*>& points, Vec3 from) {
    Vec3 best = from;
    float bestDistance = 0;
    bool found = false;
    for (const GameObject* p : points) {
        if (!p) continue;
        float d = Vec3::Distance(p->Position(), from);
        // The flag lets the first non-null point win at whatever distance, so bestDistance needs
        // no huge starting value.
        if (!found || d < bestDistance) {
            best = p->Position();
            bestDistance = d;
            found = true;
        }
    }
    return best;
}

void UnlockableStation::OnUnlcok() {
    // An action may add actions (a station that unlocks another); walk by index.
    for (std::size_t i = 0; i < OnUnlockActList.size(); ++i) {
        if (OnUnlockActList[i]) OnUnlockActList[i]();
    }
}

bool UnlockableStation::AnyDependencyLocked() const {
    for (const UnlockableStation* d : dependentToUnlock) {
        if (d && !d->Unlocked) return true;
    }
    return false;
}

void UnlockableStation::RecheckUnlockDependency() {
    // While a dependency is locked the zone is left as it is, not hidden.
    if (AnyDependencyLocked()) return;
    SetZoneActive(GatePassed());
}

void UnlockableStation::SetZoneActive(bool on) {
    if (unlockTrig) unlockTrig->SetActive(on);
}

void UnlockableStation::ShowPriceAndFill() {
    if (!unlockData_) return;
    if (unlockTxt) unlockTxt->SetText("$" + BaseClass::IntToComaString(CashToUnlock()));
    // A price of 0 would divide by zero, so the bar then keeps its fill; 30 paid of 120 gives
    // 0.25.
    if (unlockBar && unlockData_->unlockPrice > 0)
        unlockBar->fillAmount = static_cast<float>(unlockData_->paidAmount) / static_cast<float>(unlockData_->unlockPrice);
}

void UnlockableStation::ShowZoneAtLoad() {
    const bool gate = GatePassed();
    if (gate) WaitForLockedDependencies();
    SetZoneActive(gate && !AnyDependencyLocked());
}

void UnlockableStation::MakeRoomForDependencies() {
    waitingOn_.reserve(dependentToUnlock.size());
    for (UnlockableStation* d : dependentToUnlock) {
        if (d) d->OnUnlockActList.reserve(d->OnUnlockActList.capacity() + 1);
    }
}

void UnlockableStation::WaitForLockedDependencies() {
    for (UnlockableStation* d : dependentToUnlock) {
        if (!d || d->Unlocked || std::find(waitingOn_.begin(), waitingOn_.end(), d) != waitingOn_.end()) continue;
        waitingOn_.push_back(d);
        // The action holds a bare this, so the station has to outlive the dependency's list.
        d->OnUnlockActList.emplace_back([this] { RecheckUnlockDependency(); });
    }
}

void UnlockableStation::RefreshUnlockZone(Action hideModel) {
    if (!unlockData_) return;
    if (IsPaid()) {
        SetZoneActive(false);
        return;
    }
    ShowPriceAndFill();
    if (hideModel) hideModel();
    // Registered even while the gate is closed, unlike at load; the recheck tests the gate itself
    // when a dependency unlocks.
    WaitForLockedDependencies();
    RecheckUnlockDependency();
}

bool UnlockableStation::AddPayment(int amount) {
    if (!unlockData_) return false;
    unlockData_->paidAmount += amount;
    if (unlockTxt) unlockTxt->SetText("$" + BaseClass::IntToComaString(CashToUnlock()));
    // The old tween heads for the previous ratio and would compete with the one TweenFill starts
    // next.
    fillTween_.Kill();
    return IsPaid();
}

void UnlockableStation::TweenFill(Action onFilled) {
    if (!unlockData_) return;
    float f = unlockData_->unlockPrice > 0
                  ? static_cast<float>(unlockData_->paidAmount) / static_cast<float>(unlockData_->unlockPrice)
                  : 1.0f;
    // Without a bar the sequence keeps its timing.
    fillTween_ = unlockBar ? world->GetTweens().Fill(unlockBar, f, 0.3f) : world->GetTweens().Wait(gameObject, 0.3f);
    if (onFilled) fillTween_.OnComplete(std::move(onFilled));
}

bool UnlockableStation::PayTowardUnlock(int amount) {
    if (!unlockData_) return false;
    if (unlockStarted_) {
        // Money paid during the sequence still counts, so paidAmount can exceed the price.
        // AddPayment is bypassed because it would kill the fill tween on whose end the unlock
        // sequence may hang.
        unlockData_->paidAmount += amount;
        return false;
    }
    if (!AddPayment(amount)) {
        TweenFill();
        return false;
    }
    unlockStarted_ = true;
    // A purchase reaches the disk at the end of its frame, with the money it took.
    world->GetSaves().SaveAtFrameEnd();
    return true;
}

void UnlockableStation::TweenUnlockGrowth(GameObject* model, Action onGrown) {
    constexpr float kUnlockScaleTime = 0.5f;
    Tweens& tweens = world->GetTweens();
    if (unlockTrig) tweens.Scale(unlockTrig, Vec3::Zero(), kUnlockScaleTime);
    TweenHandle grow = model ? tweens.Scale(model, Vec3::One(), kUnlockScaleTime) : tweens.Wait(gameObject, kUnlockScaleTime);
    grow.OnComplete(std::move(onGrown));
}

}  // namespace orc
