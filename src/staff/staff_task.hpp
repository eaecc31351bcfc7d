#pragma once
// One task of a staff member (a supply trip, a delivery round, a round of cash collecting) with
// the timed steps it has scheduled. It ends as a whole: ending it cancels every call it
// scheduled, so that no step of an old task runs in the next one.
//
// Its steps are timed calls of the member itself under their operation names ("PickingItemsNow",
// "BinItNow", ...): the task only keeps the names it used. Calls the member schedules past the
// task (the supervisor's periodic look for work) are not the task's and outlive it.
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/small_fn.hpp"

namespace orc {

class Behaviour;

class StaffTask {
public:
    explicit StaffTask(Behaviour& owner) : owner_(&owner) {}

    // A step of this task after `delay` game seconds; `name` outlives the call (a literal).
    void After(std::string_view name, float delay, Action fn);
    // A step repeated every `interval` seconds from `first` on, until cancelled or the task ends.
    void Every(std::string_view name, float first, float interval, Action fn);
    // Cancels the pending calls of one step.
    void Cancel(std::string_view name);
    // Cancels every pending call of the task; what is scheduled next belongs to a new one.
    void End();
    // Some step of the task is still waiting to run.
    bool Pending() const;
    // How many tasks have ended so far (tells one task from the next).
    int Ended() const { return ended_; }

private:
    static constexpr std::size_t kMostSteps = 8;  // distinct step names of one kind of staff, at most
    // Keeps `name` among the task's steps; false (logged) when there is no room for it.
    bool Note(std::string_view name);

    Behaviour* owner_;
    std::array<std::string_view, kMostSteps> names_{};  // every step name the member's tasks used
    std::size_t named_ = 0;
    int ended_ = 0;
};

}  // namespace orc
