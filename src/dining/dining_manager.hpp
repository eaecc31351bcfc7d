#pragma once
// The dining area's manager: loads and saves the dining record and starts the dining tables (and
// the bar) from it, owns the pool of customers, runs the spawn cycle that sends customers into
// the queue, lays the queue out and decides which waiting customers get which seats. It also
// answers the small questions of the other areas: unlocked tables, remaining table prices, tables
// holding cash, eating speed, map progress.
//
// The bar is held as a Table that may be missing (no stool is then ever offered). The supervisor
// is the one member of the area's staff roster (staff): hired at its zone and made from its
// template at its spawn point (sprSpawnPoint), at the levels of the record.
#include <span>
#include <string>
#include <vector>

#include "core/item_name.hpp"
#include "core/save_records.hpp"
#include "dining/dining_so.hpp"
#include "platform/behaviour.hpp"
#include "platform/save_set.hpp"
#include "platform/math.hpp"
#include "staff/staff_roster.hpp"

namespace orc {

struct AnimClip;
class Chair;
class Customer;
class Supervisor;
class Table;
class UnlockNPC;

class DiningManager : public Behaviour, public SavedFile {
public:
    DiningSo diningSo;  // this run's copy of the dining asset
    std::vector<Table*> diningTables;  // in table order (the order free tables are offered); entry i has record entry i
    // Tables unlocked so far, raised by each table that loads unlocked or finishes its unlock.
    // Class-wide like the other registrations (inline with a constant initialiser, see
    // GameManager::inst); counted afresh for each world.
    static inline thread_local int TablesUnlocked = 0;
    Table* diningBar = nullptr;  // the bar, when the scene has one
    float minSpawnTime = 2.5f;   // seconds between two runs of the spawn cycle, at least
    float maxSpawnTime = 5.0f;   // and at most
    std::vector<const AnimClip*> eatingClips;  // by an item's eatClipVal
    float eatingDuration = 4.0f;  // seconds one served item takes to eat
    std::vector<std::string> customerTemplates;
    GameObject* spawnP1 = nullptr;  // where a customer sent into the queue appears
    GameObject* queuePoint = nullptr;  // the head of the queue
    Vec3 customerOffset{0, 0, -1.2f};  // from one queue spot to the next
    Vec3 newCustomerPoint;             // the next free queue spot
    int maxInQueue = 7;
    GameObject* firstCustSpawnPoint = nullptr;  // where the tutorial's customer appears
    GameObject* spawnP2 = nullptr;              // the exit
    int customersToSpawn = 30;
    std::vector<Customer*> customers;       // the pool
    std::vector<Customer*> queueCustomers;  // in arrival order, until seated
    bool customerStartComeIn = false;       // StartCustomersIn has started the spawn cycle
    bool resetingQueuePoses = false;
    std::vector<Customer*> waitingCusts;    // working list of one seat search
    // The dining area's staff: the supervisor's roster (its zone, ladders, template and start,
    // rest and drop point), read with the area's content when it has a supervisor.
    AreaStaff staff;

    // The record in use; tables hold pointers into it, so it is replaced only by LoadData.
    DiningData& GetDiningData() { return diningSo.diningData; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Reads the dining file. A missing file (first start) clears the defaults' payments and
    // levels, writes them, and reads again 1 s later; a loaded record replaces the defaults whole
    // and starts every table with its entry.
    void LoadData();
    // Writes the area's record to its file; false (logged) when it could not be written.
    bool SaveData();
    // The area's file in the game's save (written before the settings).
    bool WriteSave() override { return SaveData(); }

    // Builds the pool, sets the head of the queue and starts the flow when allowed.
    void SpawnCustomersOnStart();
    // Starts the spawn cycle once, when customers are allowed and there is something to sit at,
    // something to make and something to make it from.
    void StartCustomersIn();
    // One more spawn cycle, when customers are allowed (a table finished its unlock).
    void StartCustomersInUnlock();
    // One run of the spawn cycle; it always schedules the next.
    void SendCustomerInQueue();
    void ResetCustomersPosesInQueue();
    // Seats the first free table's group, or a stool's customer, from the queue.
    void SeekForSeat();
    // The same, run when `customer` reached its queue spot; a customer left waiting does not
    // search again by itself.
    void SeekForSeat(Customer* customer);
    // Runs SeekForSeat 2 s from now; a second call within that time pushes it back.
    void SeekForSeatWithDelay();
    // The tutorial's customer, straight to a seat of the first available table.
    void SpawnCustomerWithFixedOrder(ItemName orderItem, bool setFocus);
    // The tutorial's refresh of every table's, the bar's and the supervisor's unlock zones.
    void DoStartDinings();

    // Queries.
    // Replaces `out` with the first seat of every table holding cash (standing for the table),
    // then every stool holding cash, in seat order.
    void TablesHaveCash(std::vector<Chair*>& out) const;
    // Remaining unlock price of table `tableId` (from 1); kNoPrice for a table the record lacks.
    int DiningTableUnlockPrice(int tableId) const;
    static constexpr int kNoPrice = 0x7fffffff;  // nothing to buy there: never affordable
    // Playback speed of eating clip `eatVal` so that one item takes eatingDuration.
    float GetEatSpeed(int eatVal) const;
    // The dining area's completion, 0..1: the mean of the bar's and the tables' paid shares.
    float CalculatePercent() const;
    bool IsChairAvail() const;
    bool IsTableAvail() const;
    Vec3 GetCustomerEndPoint() const;

    // Staff.
    // The supervisor's zone completed: levels 1, the supervisor made at the first rungs.
    void UnlockSupervisor();
    // One level more of the supervisor's speed or capacity, announced.
    void LvlupCharSpeed();
    void LvlupCharCap();
    // The supervisor's roster (null for an area without one), its hiring zone, the hired
    // supervisor and its object; null before the hire.
    StaffRoster* Supervisors() { return staff.Of(NpcType::Supervisor); }
    const StaffRoster* Supervisors() const { return staff.Of(NpcType::Supervisor); }
    UnlockNPC* SupervisorZone() const;
    Supervisor* GetSupervisor() const;
    GameObject* SupervisorObject() const;

    // Points around `center` drawn with the world's generator; the queue layout uses the X form.
    Vec3 RandomInCircleX(Vec3 center, float radius);
    Vec3 RandomInCircleZ(Vec3 center, float radius);
    Vec3 RandomInCircleXZ(Vec3 center, float radius);

private:
    void ClearDefaultProgress();
    void StartTables();
    void ScheduleNextSpawn();
    Customer* FreeCustomer() const;
    bool AnySeatExists() const;
    bool SeatGroupAtFreeTable();
    bool SeatCustomerAtStool();
    void AdvanceQueuePoint();

    bool defaultsWritten_ = false;  // this run began without a dining file
    unsigned layoutRun_ = 0;        // counts queue layouts, so that one can tell another ran inside it
};

}  // namespace orc
