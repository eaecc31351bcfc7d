#include "cash/cash.hpp"

#include "cash/cash_manager.hpp"
#include "platform/world.hpp"

namespace orc {

void Cash::Awake() { rest_ = gameObject->Position(); }

CashFlight Cash::Flight() const {
    if (manager_) return manager_->FlightOf(index_);
    CashFlight f;
    f.point1 = f.lastPos = rest_;
    return f;
}

void Cash::OnDisable() {
    const Vec3 start = manager_ ? manager_->Land(index_) : rest_;
    gameObject->SetPositionAndRotation(start, Quat::Identity());
}

}  // namespace orc
