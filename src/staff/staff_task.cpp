#include "staff/staff_task.hpp"

#include <algorithm>
#include <utility>

#include "platform/behaviour.hpp"
#include "platform/log.hpp"

namespace orc {

bool StaffTask::Note(std::string_view name) {
    const auto used = names_.begin() + static_cast<std::ptrdiff_t>(named_);
    if (std::find(names_.begin(), used, name) != used) return true;
    if (named_ == names_.size()) {
        // A step the task could not end would run in the next one: refused rather than kept.
        LogError("a staff task has no room for another step=> {}", name);
        return false;
    }
    names_[named_++] = name;
    return true;
}

void StaffTask::After(std::string_view name, float delay, Action fn) {
    if (Note(name)) owner_->Invoke(name, delay, std::move(fn));
}

void StaffTask::Every(std::string_view name, float first, float interval, Action fn) {
    if (Note(name)) owner_->InvokeRepeating(name, first, interval, std::move(fn));
}

void StaffTask::Cancel(std::string_view name) { owner_->CancelInvoke(name); }

void StaffTask::End() {
    for (std::size_t i = 0; i < named_; ++i) owner_->CancelInvoke(names_[i]);
    ++ended_;
}

bool StaffTask::Pending() const {
    for (std::size_t i = 0; i < named_; ++i) {
        if (owner_->IsInvoking(names_[i])) return true;
    }
    return false;
}

}  // namespace orc
