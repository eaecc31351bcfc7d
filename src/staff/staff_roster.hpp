#pragma once
// The staff of one kind in one owner: their hiring zones and the record entries that say who is
// hired, their level ladders and levels, their rest spots, the template and spawn point they are
// made from, and the members made. The area manager that owns the kind keeps its roster in its
// AreaStaff and loads it with its record; the staff operations the managers offer (UnlockWorker,
// LvlupCharSpeed, AssignWorkToWaiters, ...) forward here, and so does a hiring zone.
//
// What sets one kind apart from another is data (StaffKind) and the member's own class (its
// Join, its trips): hiring, levels, restoring at load and offering work are written once.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/item_name.hpp"
#include "core/save_records.hpp"
#include "core/worker_upgrade_so.hpp"
#include "staff/labour_ai.hpp"
#include "staff/wait_point.hpp"

namespace orc {

class Behaviour;
class Fields;
class GameObject;
class UnlockNPC;

// What one kind of staff does differently, fixed by the area that has it.
struct StaffKind {
    NpcType type = NpcType::Worker;  // its name names the members ("Worker 1") and design events ("Map1:Labour:Worker:Speed2")
    std::string_view what;        // the kind in log lines ("farm worker")
    std::string_view assignCall;  // the delayed offer of work, by name ("AssignWorkToWorkers")
    float workAfterHire = -1;     // seconds from a hire to the offer of work; below 0, none
    float workAfterLoad = -1;     // seconds from a load that restored members to the offer; below 0, none
    bool levelEvents = true;      // a level bought sends its design event
    bool shownOnHire = true;      // a hire at a zone shows the kind's first member for 1.5 s
    bool rowsOnPanel = true;      // a hire rebuilds the staff tabs
    int firstHireStep = -1;       // the tutorial step member 1's hire at its zone completes; below 0, none
    bool inProgress = true;       // the members' levels count in the area's completion
    bool reachedOnceHired = false;  // ... from the hire on (else once either level is above 0)
    float noLadderSpeed = 5;      // metres per second of a member without a ladder
    int noLadderCap = 3;          // and what it carries
};

// Where the owner's record keeps the kind's progress: an entry and two levels per member
// (workers, waiters), or the one member's entry and levels (the supervisor). It points at the
// record's fields, which stay where they are when a load replaces the record's contents.
class StaffRecord {
public:
    StaffRecord() = default;
    static StaffRecord Many(ObjectArray<UnlockPriceData>& entries, Array<std::int32_t>& speedLevels, Array<std::int32_t>& capLevels);
    static StaffRecord One(std::optional<UnlockPriceData>& entry, std::int32_t& speedLevel, std::int32_t& capLevel);

    bool Single() const { return entry_ != nullptr; }
    // Every entry has its speed and capacity level (a single member always has).
    bool LevelsMatchEntries() const;
    // Entries held, a null one included (it names no member).
    std::size_t Count() const;
    // Entry i, null for a null entry or past the end.
    UnlockPriceData* Entry(std::size_t i) const;
    // Member i's level, 0 where the record holds none.
    int Level(std::size_t i, bool speed) const;
    // Both levels of member i at least 1 (arrays too short grow, the others at 0).
    void GrantLevelOne(std::size_t i);
    // One level more for member i: the new level, or -1 when the record has no such level.
    int RaiseLevel(std::size_t i, bool speed);
    // A first start: nothing paid, nobody hired.
    void ClearProgress();

private:
    ObjectArray<UnlockPriceData>* entries_ = nullptr;
    std::optional<UnlockPriceData>* entry_ = nullptr;
    Array<std::int32_t>* speedLevels_ = nullptr;
    Array<std::int32_t>* capLevels_ = nullptr;
    std::int32_t* speedLevel_ = nullptr;
    std::int32_t* capLevel_ = nullptr;
};

class StaffRoster {
public:
    static constexpr int kNoPrice = 0x7fffffff;  // nothing to buy there: never affordable
    static constexpr float kShowMemberSeconds = 1.5f;

    StaffRoster(Behaviour& owner, const StaffKind& kind, StaffRecord record);
    ~StaffRoster();
    StaffRoster(const StaffRoster&) = delete;
    StaffRoster& operator=(const StaffRoster&) = delete;

    // The world's roster of kind `type`, whichever area has it; null when none has. Rosters are
    // registered while they live, class-wide and per thread like the managers' `inst`.
    static StaffRoster* Find(NpcType type);

    StaffKind kind;
    std::vector<UnlockNPC*> unlocks;         // the hiring zones, index member id - 1
    std::vector<WorkerUpgradeSo> ladders;    // per member, index id - 1; none: the kind's defaults
    std::string memberTemplate;              // what members are made from
    GameObject* spawnPoint = nullptr;        // where a member is made
    std::vector<WaitPoint> waitPoints;       // the kind's rest spots; fixed once read
    std::vector<LabourAI*> members;          // the members made, in the order they were made

    // The start of a load: every zone with its entry; members paid for and not made yet are made,
    // at their saved levels (a member paid for at level 0 is brought to level 1).
    void Load();
    // Lets go of the record's entries, before a load replaces them.
    void DetachRecord();
    // A first start: nothing paid, nobody hired.
    void ClearProgress() { record_.ClearProgress(); }

    // The hire of member `id` (from 1): its levels at least 1 and saved in this frame, the member
    // made at spawnPoint, and work offered when the kind's delay has passed. False, logged, for a
    // member hired already or one the record does not hold.
    bool Hire(int id);
    // The same as the end of its zone's purchase: then the staff tabs, the tutorial and the
    // camera, as the kind has them.
    void HireAtZone(int id);
    // The levels a hire gives, written when the price is paid so that the save of that frame holds
    // the hire whole. False, logged, for an id the record lacks.
    bool GrantHireLevels(int id);
    // One level more of member `id`'s speed or capacity, applied (announced) and saved.
    void LvlupSpeed(int id) { Lvlup(id, true); }
    void LvlupCap(int id) { Lvlup(id, false); }

    // Offers work to every member free for it, in the order they were made; cancels a pending
    // delayed offer.
    void AssignWork();
    // The tutorial's refresh of every hiring zone, in order.
    void RefreshZones();
    // The first rest spot not in use, or null.
    WaitPoint* AvailWaitPoint() { return FirstFree(waitPoints); }

    int Count() const { return static_cast<int>(members.size()); }
    // Entries the record holds: the members there are to hire.
    std::size_t Entries() const { return record_.Count(); }
    bool Single() const { return record_.Single(); }
    bool LevelsMatchEntries() const { return record_.LevelsMatchEntries(); }
    // The member at 0-based `index` of members, or the one whose Id is `id`; null when none.
    LabourAI* At(int index) const;
    LabourAI* Member(int id) const;
    template <class T>
    T* Get(int index) const;

    // Member `id`'s record entry, its hiring zone, its level, whether it is hired (paid in full or
    // at a level above 0), what its hire still costs (kNoPrice, logged, when the record lacks it).
    UnlockPriceData* Entry(int id) const;
    UnlockNPC* Zone(int id) const;
    int Level(int id, bool speed) const;
    bool Hired(int id) const;
    int UnlockPrice(int id) const;
    // Member `id`'s ladder (null without one), and the value of its rung `level` - 1 clamped to it.
    const std::vector<WorkerUpgrade>* Ladder(int id, bool speed) const;
    float Speed(int id, int level) const;
    int Cap(int id, int level) const;
    // Adds the kind's reached and reachable levels (hire counting 1) to a completion; false when
    // the kind does not count in it or has no entries.
    bool AddLevelShare(long long& reached, long long& most) const;

private:
    void Lvlup(int id, bool speed);
    LabourAI* Make(int id, float speed, int cap, bool restored);
    void OfferWorkAfter(float seconds);

    Behaviour* owner_;
    StaffRecord record_;
};

template <class T>
T* StaffRoster::Get(int index) const {
    LabourAI* m = At(index);
    return m && m->Kind() == T::kKind ? static_cast<T*>(m) : nullptr;
}

// The kinds of staff of one area, each its own roster, loaded, cleared and counted together.
class AreaStaff {
public:
    // A roster of a new kind (content reading); rosters keep their place.
    StaffRoster& Add(Behaviour& owner, const StaffKind& kind, StaffRecord record);
    // The roster of kind `type`; null when the area has none.
    StaffRoster* Of(NpcType type);
    const StaffRoster* Of(NpcType type) const;
    std::deque<StaffRoster>& All() { return rosters_; }
    const std::deque<StaffRoster>& All() const { return rosters_; }

    void Load();
    void DetachRecord();
    void ClearProgress();
    // The staff part of the area's completion: reached over reachable levels of the kinds that
    // count; false when none does.
    bool Share(float& share) const;

private:
    std::deque<StaffRoster> rosters_;
};

// Where content names a roster's parts; a key left empty is not read.
struct StaffKeys {
    std::string_view unlocks;     // the hiring zones: an array, or one zone for a single member
    std::string_view memberTemplate;
    std::string_view spawnPoint;
    std::string_view waitPoints;  // the rest spots: at least one per member
    std::string_view ladders;     // one ladder per member, or one for a single member; none may be given
    std::string_view record;      // the record's asset key, named in errors about its entries
};

// Reads a roster's parts from content and checks them against the record: one zone per entry,
// entries numbered from 1, zones that hire the kind, a template, and as many ladders (or none)
// and at least as many rest spots as entries.
void ReadStaffRoster(StaffRoster& r, const Fields& f, const StaffKeys& keys);

}  // namespace orc

