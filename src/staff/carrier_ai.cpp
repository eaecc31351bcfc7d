#include "staff/carrier_ai.hpp"

#include <limits>

#include "platform/log.hpp"
#include "staff/staff_roster.hpp"

namespace orc {

void CarrierAI::Join(StaffRoster& r, int id, float speed, int cap, bool restored) {
    roster = &r;
    WaitPoint* wp = r.AvailWaitPoint();
    if (!wp) LogWarning("Phir wait point nhi mila mja=>");
    StartLoading(wp, id, speed, cap, restored);
    KeepRoomFor(r.Cap(id, std::numeric_limits<int>::max()));  // the ladder's top rung
}

void CarrierAI::WalkToFreeRest() {
    // Walking, it arrives as GoingOnRest; otherwise it rests where it stands.
    if (!WalkToRest(roster ? roster->AvailWaitPoint() : nullptr)) WorkState = WorkerState::Free;
}

}  // namespace orc
