#include "staff/staff_roster.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "core/event_name.hpp"
#include "core/analytics_sender.hpp"
#include "core/camera_rig.hpp"
#include "core/game_manager.hpp"
#include "core/hud.hpp"
#include "core/tutorial_step.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "staff/unlock_npc.hpp"

namespace orc {
namespace {
int LevelIn(const Array<std::int32_t>* levels, std::size_t i) {
    return levels && *levels && i < (*levels)->size() ? (**levels)[i] : 0;
}

bool IsPaid(const UnlockPriceData* e) { return e && e->paidAmount >= e->unlockPrice; }

thread_local std::vector<StaffRoster*> registered;
}  // namespace

// --- Record --------------------------------------------------------------------------------------

StaffRecord StaffRecord::Many(ObjectArray<UnlockPriceData>& entries, Array<std::int32_t>& speedLevels, Array<std::int32_t>& capLevels) {
    StaffRecord r;
    r.entries_ = &entries;
    r.speedLevels_ = &speedLevels;
    r.capLevels_ = &capLevels;
    return r;
}

StaffRecord StaffRecord::One(std::optional<UnlockPriceData>& entry, std::int32_t& speedLevel, std::int32_t& capLevel) {
    StaffRecord r;
    r.entry_ = &entry;
    r.speedLevel_ = &speedLevel;
    r.capLevel_ = &capLevel;
    return r;
}

std::size_t StaffRecord::Count() const {
    if (entry_) return entry_->has_value() ? 1 : 0;
    return entries_ && *entries_ ? (*entries_)->size() : 0;
}

bool StaffRecord::LevelsMatchEntries() const {
    if (entry_) return true;
    const std::size_t n = Count();
    auto size = [](const Array<std::int32_t>* l) { return l && *l ? (*l)->size() : 0; };
    return size(speedLevels_) == n && size(capLevels_) == n;
}

UnlockPriceData* StaffRecord::Entry(std::size_t i) const {
    if (entry_) return i == 0 && entry_->has_value() ? &**entry_ : nullptr;
    if (!entries_ || !*entries_ || i >= (*entries_)->size()) return nullptr;
    auto& e = (**entries_)[i];
    return e ? &*e : nullptr;
}

int StaffRecord::Level(std::size_t i, bool speed) const {
    if (entry_) return i == 0 ? *(speed ? speedLevel_ : capLevel_) : 0;
    return LevelIn(speed ? speedLevels_ : capLevels_, i);
}

void StaffRecord::GrantLevelOne(std::size_t i) {
    if (entry_) {
        if (i != 0) return;
        *speedLevel_ = std::max(*speedLevel_, 1);
        *capLevel_ = std::max(*capLevel_, 1);
        return;
    }
    if (!speedLevels_ || !capLevels_) return;
    orc::GrantLevelOne(*speedLevels_, i);
    orc::GrantLevelOne(*capLevels_, i);
}

int StaffRecord::RaiseLevel(std::size_t i, bool speed) {
    if (entry_) return i == 0 ? ++*(speed ? speedLevel_ : capLevel_) : -1;
    Array<std::int32_t>* levels = speed ? speedLevels_ : capLevels_;
    if (!levels || !*levels || i >= (*levels)->size()) return -1;
    return ++(**levels)[i];
}

void StaffRecord::ClearProgress() {
    for (std::size_t i = 0; i < Count(); ++i) {
        if (UnlockPriceData* e = Entry(i)) e->paidAmount = 0;
    }
    if (entry_) {
        *speedLevel_ = 0;
        *capLevel_ = 0;
        return;
    }
    for (Array<std::int32_t>* levels : {speedLevels_, capLevels_}) {
        if (levels && *levels) std::fill((*levels)->begin(), (*levels)->end(), 0);
    }
}

// --- Roster --------------------------------------------------------------------------------------

StaffRoster::StaffRoster(Behaviour& owner, const StaffKind& k, StaffRecord record) : kind(k), owner_(&owner), record_(record) {
    registered.push_back(this);
}

StaffRoster::~StaffRoster() { std::erase(registered, this); }

StaffRoster* StaffRoster::Find(NpcType type) {
    for (StaffRoster* r : registered) {
        if (r->kind.type == type) return r;
    }
    return nullptr;
}


void StaffRoster::DetachRecord() {
    for (UnlockNPC* z : unlocks) {
        if (z) z->DetachRecord();
    }
}

void StaffRoster::Load() {
    for (UnlockNPC* z : unlocks) {
        if (z) z->roster = this;
    }
    for (std::size_t i = 0; i < record_.Count(); ++i) {
        UnlockPriceData* entry = record_.Entry(i);
        if (!entry) continue;
        if (i < unlocks.size() && unlocks[i]) unlocks[i]->LoadStart(*entry);
        if (!IsPaid(entry)) continue;
        const int id = static_cast<int>(i) + 1;
        if (record_.Level(i, true) < 1 || record_.Level(i, false) < 1) {
            // Earlier versions saved a hire's payment before its levels: such a member is hired.
            if (record_.Single()) LogWarning("{} paid for at level 0, brought to level 1=>", kind.what);
            else LogWarning("{} {} paid for at level 0, brought to level 1=>", kind.what, id);
            record_.GrantLevelOne(i);
        }
        // A load run once more keeps the members it made the first time.
        if (Member(id)) continue;
        Make(id, Speed(id, record_.Level(i, true)), Cap(id, record_.Level(i, false)), true);
    }
    if (!members.empty()) OfferWorkAfter(kind.workAfterLoad);
}

LabourAI* StaffRoster::Make(int id, float speed, int cap, bool restored) {
    const std::string kindName(ToString(kind.type));
    const std::string name = record_.Single() ? kindName : kindName + " " + std::to_string(id);
    LabourAI* member = LabourAI::MakeStaff<LabourAI>(*owner_->gameObject, memberTemplate, spawnPoint, name);
    if (!member) return nullptr;
    if (member->Kind() != kind.type) {
        LogError("staff template makes a member of another kind=> {} {}", memberTemplate, kind.what);
        owner_->world->Destroy(member->gameObject);
        return nullptr;
    }
    member->Join(*this, id, speed, cap, restored);
    members.push_back(member);
    return member;
}

bool StaffRoster::GrantHireLevels(int id) {
    if (id < 1 || static_cast<std::size_t>(id) > record_.Count()) {
        LogError("no such {} in the record=> {}", kind.what, id);
        return false;
    }
    record_.GrantLevelOne(static_cast<std::size_t>(id - 1));
    return true;
}

bool StaffRoster::Hire(int id) {
    if (Member(id)) {
        // A second member of one number would take the first one's levels and never its own.
        LogWarning("staff member already hired=> {} {}", kind.what, id);
        return false;
    }
    if (!GrantHireLevels(id)) return false;
    // A hire reaches the disk in its frame, as its payment does.
    owner_->world->GetSaves().SaveAtFrameEnd();
    const auto i = static_cast<std::size_t>(id - 1);
    if (!Make(id, Speed(id, record_.Level(i, true)), Cap(id, record_.Level(i, false)), false)) return false;
    OfferWorkAfter(kind.workAfterHire);
    return true;
}

void StaffRoster::HireAtZone(int id) {
    if (!Hire(id)) return;
    if (kind.rowsOnPanel && Hud::inst) Hud::inst->MapStaffRows();
    if (kind.firstHireStep >= 0 && id == 1) TutorialStep::Report(kind.firstHireStep);
    // The kind's first member, which on the first hire is the one just made.
    if (CameraRig* rig = GameManager::camFollow; kind.shownOnHire && rig && !members.empty())
        rig->MoveOnOtherTarget(members.front()->gameObject, kShowMemberSeconds);
}

void StaffRoster::Lvlup(int id, bool speed) {
    const int level = id >= 1 ? record_.RaiseLevel(static_cast<std::size_t>(id - 1), speed) : -1;
    if (level < 0) {
        LogError("no such {} in the record=> {}", kind.what, id);
        return;
    }
    owner_->world->GetSaves().SaveAtFrameEnd();
    if (LabourAI* m = Member(id)) {
        if (speed) m->SetSpeed(Speed(id, level), true);
        else m->SetCap(Cap(id, level), true);
    }
    if (kind.levelEvents)
        ReportDesignEvent(EventName("Map1:Labour:", ToString(kind.type), speed ? ":Speed" : ":Capacity", level));
}

void StaffRoster::OfferWorkAfter(float seconds) {
    if (seconds < 0 || kind.assignCall.empty()) return;
    owner_->Invoke(kind.assignCall, seconds, [this] { AssignWork(); });
}

void StaffRoster::AssignWork() {
    if (!kind.assignCall.empty()) owner_->CancelInvoke(kind.assignCall);
    for (LabourAI* m : members) {
        if (m && m->Avail()) m->AssignWork();
    }
}

void StaffRoster::RefreshZones() {
    for (UnlockNPC* z : unlocks) {
        if (z) z->LoadStart();
    }
}

LabourAI* StaffRoster::At(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < members.size() ? members[static_cast<std::size_t>(index)] : nullptr;
}

LabourAI* StaffRoster::Member(int id) const {
    auto it = std::find_if(members.begin(), members.end(), [id](const LabourAI* m) { return m && m->Id == id; });
    return it == members.end() ? nullptr : *it;
}

UnlockPriceData* StaffRoster::Entry(int id) const { return id >= 1 ? record_.Entry(static_cast<std::size_t>(id - 1)) : nullptr; }

UnlockNPC* StaffRoster::Zone(int id) const {
    const auto i = static_cast<std::size_t>(id - 1);
    return id >= 1 && i < unlocks.size() ? unlocks[i] : nullptr;
}

int StaffRoster::Level(int id, bool speed) const { return id >= 1 ? record_.Level(static_cast<std::size_t>(id - 1), speed) : 0; }

bool StaffRoster::Hired(int id) const { return IsPaid(Entry(id)) || Level(id, true) > 0; }

int StaffRoster::UnlockPrice(int id) const {
    const UnlockPriceData* e = Entry(id);
    if (!e) {
        LogError("no such {} in the record=> {}", kind.what, id);
        return kNoPrice;
    }
    return e->unlockPrice - e->paidAmount;
}

const std::vector<WorkerUpgrade>* StaffRoster::Ladder(int id, bool speed) const {
    const auto i = static_cast<std::size_t>(id - 1);
    if (id < 1 || i >= ladders.size()) return nullptr;
    return speed ? &ladders[i].speedUpgrades : &ladders[i].capacityUpgrades;
}

float StaffRoster::Speed(int id, int level) const {
    const std::vector<WorkerUpgrade>* ladder = Ladder(id, true);
    return ladder ? WorkerUpgradeSo::TargetAt(*ladder, level, kind.noLadderSpeed) : kind.noLadderSpeed;
}

int StaffRoster::Cap(int id, int level) const {
    const std::vector<WorkerUpgrade>* ladder = Ladder(id, false);
    const auto fallback = static_cast<float>(kind.noLadderCap);
    return static_cast<int>(ladder ? WorkerUpgradeSo::TargetAt(*ladder, level, fallback) : fallback);
}

bool StaffRoster::AddLevelShare(long long& reached, long long& most) const {
    if (!kind.inProgress || record_.Count() == 0) return false;
    for (std::size_t i = 0; i < record_.Count(); ++i) {
        const int id = static_cast<int>(i) + 1;
        long long m = 1;
        for (bool speed : {true, false}) {
            if (const std::vector<WorkerUpgrade>* l = Ladder(id, speed)) m += static_cast<long long>(l->size());
        }
        const long long s = record_.Level(i, true), c = record_.Level(i, false);
        const bool counts = kind.reachedOnceHired ? IsPaid(record_.Entry(i)) : (s > 0 || c > 0);
        // Levels beyond the ladders (a save from other content) count as their top.
        if (counts) reached += std::clamp(s + c + 1, 0LL, m);
        most += m;
    }
    return true;
}

// --- Area ----------------------------------------------------------------------------------------

StaffRoster& AreaStaff::Add(Behaviour& owner, const StaffKind& kind, StaffRecord record) {
    return rosters_.emplace_back(owner, kind, record);
}

StaffRoster* AreaStaff::Of(NpcType type) {
    for (StaffRoster& r : rosters_) {
        if (r.kind.type == type) return &r;
    }
    return nullptr;
}

const StaffRoster* AreaStaff::Of(NpcType type) const { return const_cast<AreaStaff*>(this)->Of(type); }

void AreaStaff::Load() {
    for (StaffRoster& r : rosters_) r.Load();
}

void AreaStaff::DetachRecord() {
    for (StaffRoster& r : rosters_) r.DetachRecord();
}

void AreaStaff::ClearProgress() {
    for (StaffRoster& r : rosters_) r.ClearProgress();
}

bool AreaStaff::Share(float& share) const {
    long long reached = 0, most = 0;
    bool any = false;
    for (const StaffRoster& r : rosters_) any = r.AddLevelShare(reached, most) || any;
    if (!any || most <= 0) return false;
    share = static_cast<float>(reached) / static_cast<float>(most);
    return true;
}

}  // namespace orc
