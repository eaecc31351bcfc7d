#include "dining/dining_manager.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/area_load.hpp"
#include "core/camera_rig.hpp"
#include "core/data.hpp"
#include "core/game_manager.hpp"
#include "dining/chair.hpp"
#include "dining/customer.hpp"
#include "dining/supervisor.hpp"
#include "dining/table.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "kitchen/order.hpp"
#include "platform/animator.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"

namespace orc {
namespace {
constexpr float kSeatSearchDelay = 2.0f;
constexpr float kQueueSpread = 0.25f;  // sideways shift of each queue spot, at most
constexpr float kFixedOrderFocusSeconds = 5.5f;

// A missing entry counts as unpaid, so it still weighs in the total: with 4 entries of which 2 are
// paid and 1 is missing, PaidShare gives 0.5.
bool IsPaid(const std::optional<UnlockPriceData>& u) { return u && u->paidAmount >= u->unlockPrice; }

// Cash left on a stool keeps it from being offered until the amount is back to zero.
bool IsFreeStool(const Chair* c) { return c && c->Unloked && !c->IsUsing && c->CashAmount <= 0; }

// Paid-in-full entries of `entries` over their number; -1 when there are none.
float PaidShare(const ObjectArray<UnlockPriceData>& entries) {
    if (!entries || entries->empty()) return -1.0f;
    const auto paid = std::count_if(entries->begin(), entries->end(), IsPaid);
    return static_cast<float>(paid) / static_cast<float>(entries->size());
}
}  // namespace

// The counter is zeroed before LoadData, because tables that load unlocked raise it again. The
// largest table sets the room for waitingCusts, as one search collects at most one table's group.
void DiningManager::Awake() {
    if (GameManager::inst) GameManager::inst->diningManager = this;
    world->GetSaves().Add(this);
    TablesUnlocked = 0;
    std::size_t seats = 0;
    for (const Table* t : diningTables) seats = std::max(seats, t ? t->chairs.size() : 0);
    waitingCusts.reserve(seats);
    queueCustomers.reserve(static_cast<std::size_t>(std::max(customersToSpawn, 0)));
    LoadData();
}

void DiningManager::Start() { SpawnCustomersOnStart(); }

void DiningManager::OnDestroy() {
    world->GetSaves().Remove(this);
    // The shared pointer is cleared only while it still names this manager, so a manager that has
    // since taken its place stays registered.
    if (GameManager::inst && GameManager::inst->diningManager == this) GameManager::inst->diningManager = nullptr;
    TablesUnlocked = 0;
}

// --- Record ----------------------------------------------------------------------------------

void DiningManager::LoadData() {
    std::optional<DiningData> loaded;
    switch (LoadAreaRecord(*this, diningSo.datName, "dining", defaultsWritten_, loaded,
                           [this] { ClearDefaultProgress(), SaveData(); }, [this] { LoadData(); })) {
        case AreaLoad::Waiting:
        case AreaLoad::Failed:
            return;
        case AreaLoad::Loaded:
            // The hiring zone lets go of the entry in the record about to be replaced.
            staff.DetachRecord();
            diningSo.diningData = std::move(*loaded);
            break;
        case AreaLoad::KeepDefaults:
            break;
    }
    StartTables();
}

void DiningManager::ClearDefaultProgress() {
    DiningData& rec = diningSo.diningData;
    rec.SpawnCustomerRegularly = false;
    for (ObjectArray<UnlockPriceData>* list : {&rec.tablesUnlockPrice, &rec.barUnlockPrices}) {
        if (!*list) continue;
        for (auto& entry : **list) {
            if (entry) entry->paidAmount = 0;
        }
    }
    staff.ClearProgress();
}

void DiningManager::StartTables() {
    DiningData& rec = diningSo.diningData;
    if (rec.tablesUnlockPrice) {
        auto& entries = *rec.tablesUnlockPrice;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i >= diningTables.size()) {
                LogWarning("dining record has {} tables, the scene {}=>", entries.size(), diningTables.size());
                break;
            }
            if (!entries[i]) {
                LogWarning("tablesUnlockPrice[{}] is null=>", i);
                continue;
            }
            if (diningTables[i]) diningTables[i]->LoadStart(*entries[i]);
        }
    }
    if (diningBar) diningBar->LoadStart(rec.barUnlockPrices, rec.unlockBarOnce);
    staff.Load();
}

// --- Supervisor --------------------------------------------------------------------------------

void DiningManager::UnlockSupervisor() {
    if (StaffRoster* r = Supervisors()) r->Hire(1);
}

void DiningManager::LvlupCharSpeed() {
    if (StaffRoster* r = Supervisors()) r->LvlupSpeed(1);
}

void DiningManager::LvlupCharCap() {
    if (StaffRoster* r = Supervisors()) r->LvlupCap(1);
}

UnlockNPC* DiningManager::SupervisorZone() const {
    const StaffRoster* r = Supervisors();
    return r ? r->Zone(1) : nullptr;
}

Supervisor* DiningManager::GetSupervisor() const {
    const StaffRoster* r = Supervisors();
    return r ? r->Get<Supervisor>(0) : nullptr;
}

GameObject* DiningManager::SupervisorObject() const {
    const Supervisor* s = GetSupervisor();
    return s ? s->gameObject : nullptr;
}

bool DiningManager::SaveData() { return Data::SaveData(diningSo.datName, diningSo.diningData); }

// --- Customer flow ---------------------------------------------------------------------------

void DiningManager::SpawnCustomersOnStart() {
    GameObject* parent = world->CreateObject("CustomersParent");
    customers.clear();
    customers.reserve(static_cast<std::size_t>(std::max(customersToSpawn, 0)));
    // A customer holds one order a visit, and its table or a waiter may still hold the last one
    // while the next is placed: room for two each, made before the first visit.
    OrderStorage::Prepare(2 * static_cast<std::size_t>(std::max(customersToSpawn, 0)));
    // With no templates the pool stays empty. A template that fails is skipped without a
    // replacement, so the pool can be smaller than customersToSpawn and the numbers in the names
    // can have gaps.
    for (int i = 0; i < customersToSpawn && !customerTemplates.empty(); ++i) {
        const int pick = world->GetRandom().Range(0, static_cast<int>(customerTemplates.size()));
        const std::string& name = customerTemplates[static_cast<std::size_t>(pick)];
        GameObject* obj = world->Instantiate(name, parent);
        Customer* c = obj ? obj->GetComponent<Customer>() : nullptr;
        if (!c) {
            LogError("customer template '{}' makes no Customer=>", name);
            if (obj) world->Destroy(obj);
            continue;
        }
        obj->name = "Customer " + std::to_string(i);
        obj->SetActive(false);
        customers.push_back(c);
    }
    // The head of the queue must be known before the flow starts, since StartCustomersIn can send
    // the first customer at once.
    if (queuePoint) newCustomerPoint = queuePoint->Position();
    StartCustomersIn();
}

// Asks whether a seat is unlocked, not whether it is free; a bar with a single unlocked stool is
// enough.
bool DiningManager::AnySeatExists() const {
    for (const Table* t : diningTables) {
        if (t && t->Unlocked) return true;
    }
    if (!diningBar) return false;
    if (diningBar->Unlocked) return true;
    return std::any_of(diningBar->chairs.begin(), diningBar->chairs.end(), [](const Chair* c) { return c && c->Unloked; });
}

// A failed condition leaves customerStartComeIn false, so a later call can still start the cycle.
// Once it is true, further calls return at once, which keeps this method from starting a second
// chain of timers.
void DiningManager::StartCustomersIn() {
    if (customerStartComeIn || !diningSo.diningData.SpawnCustomerRegularly) return;
    if (!AnySeatExists()) return;
    const KitchenManager* kitchen = GameManager::KitchenManager();
    if (!kitchen || !kitchen->IsAnyMakerUnlocked()) return;
    const FarmManager* farm = GameManager::FarmManager();
    if (!farm || !farm->IsAnySourceUnlocked()) return;
    customerStartComeIn = true;
    SendCustomerInQueue();
}

// Skips the seat, kitchen and farm checks of StartCustomersIn and does not look at
// customerStartComeIn before sending.
void DiningManager::StartCustomersInUnlock() {
    if (!diningSo.diningData.SpawnCustomerRegularly) return;
    customerStartComeIn = true;
    SendCustomerInQueue();
}

// The customer found is not marked as taken here. It stays eligible until its currWork changes, so
// callers must give it work before the next lookup.
Customer* DiningManager::FreeCustomer() const {
    for (Customer* c : customers) {
        if (c->currWork == CustomerWork::None) return c;
    }
    return nullptr;
}

void DiningManager::SendCustomerInQueue() {
    // A full queue, a layout in progress or a missing spawn point only skips this turn; the next
    // one is scheduled regardless.
    if (static_cast<int>(queueCustomers.size()) < maxInQueue && !resetingQueuePoses && spawnP1) {
        if (Customer* c = FreeCustomer()) {
            GameObject* obj = c->gameObject;
            obj->SetPosition(spawnP1->Position());
            obj->SetRotation(spawnP1->Rotation());
            obj->SetActive(true);
            c->GoInQueue(newCustomerPoint);
            // The spot moves on after it has been handed out, so the next arrival stands behind
            // this one.
            AdvanceQueuePoint();
            queueCustomers.push_back(c);
        }
    }
    ScheduleNextSpawn();
}

// A fresh delay is drawn for each turn, from 2.5 to 5 seconds with the default limits.
void DiningManager::ScheduleNextSpawn() {
    const float delay = world->GetRandom().Range(minSpawnTime, maxSpawnTime);
    Invoke("SendCustomerInQueue", delay, [this] { SendCustomerInQueue(); });
}

// Each spot is derived from the previous one, so sideways shifts add up. With the default offset,
// spots from a head at z 0 lie at z 0, -1.2 and -2.4, and the third can be up to 0.5 away from the
// head in x.
void DiningManager::AdvanceQueuePoint() { newCustomerPoint = RandomInCircleX(newCustomerPoint + customerOffset, kQueueSpread); }

void DiningManager::ResetCustomersPosesInQueue() {
    // A customer already at its new spot searches for a seat at once, and a search that seats
    // someone lays the queue out again from the start. That inner layout is then the whole of
    // it: this one stops, since the list it walks and the spot it counts have changed under it.
    const unsigned layout = ++layoutRun_;
    // Holds back SendCustomerInQueue while newCustomerPoint is being recounted from the head.
    resetingQueuePoses = true;
    if (queuePoint) newCustomerPoint = queuePoint->Position();
    for (std::size_t i = 0; i < queueCustomers.size(); ++i) {
        Customer* c = queueCustomers[i];
        // A customer with other work takes up no spot, so those behind it close the gap.
        if (c->currWork != CustomerWork::InQueue && c->currWork != CustomerWork::GoingInQueue) continue;
        c->GoInQueue(newCustomerPoint);
        // The flag is not touched on this way out: the inner layout that ran to its end has
        // already cleared it.
        if (layoutRun_ != layout) return;
        AdvanceQueuePoint();
    }
    resetingQueuePoses = false;
}

Vec3 DiningManager::RandomInCircleX(Vec3 center, float radius) {
    const float u = world->GetRandom().Range(0.0f, 1.0f);
    return {center.x + Mathf::Sin(u * 360.0f * Mathf::Deg2Rad) * radius, center.y, center.z};
}

Vec3 DiningManager::RandomInCircleZ(Vec3 center, float radius) {
    const float v = world->GetRandom().Range(0.5f, 0.9f);
    return {center.x, center.y, center.z + Mathf::Cos(v * 360.0f * Mathf::Deg2Rad) * radius};
}

Vec3 DiningManager::RandomInCircleXZ(Vec3 center, float radius) {
    const float a = world->GetRandom().Range(0.0f, 1.0f) * 360.0f * Mathf::Deg2Rad;
    return {center.x + Mathf::Sin(a) * radius, center.y, center.z + Mathf::Cos(a) * radius};
}

// --- Seats -----------------------------------------------------------------------------------

void DiningManager::SeekForSeat() {
    if (SeatGroupAtFreeTable()) return;
    SeatCustomerAtStool();
}

void DiningManager::SeekForSeat(Customer* customer) {
    SeekForSeat();
    // The search may have seated this very customer, so its work is checked again before it is
    // marked as left waiting.
    if (customer && customer->currWork == CustomerWork::InQueue) customer->waitingQueue = true;
}

bool DiningManager::SeatGroupAtFreeTable() {
    Table* table = nullptr;
    for (Table* t : diningTables) {
        // A table qualifies only when all its chairs are available and no cash lies on it. Just
        // the first such table is tried: if it has 4 seats and 3 customers wait, nobody sits at a
        // table in this search and a stool is tried instead.
        if (t && !t->chairs.empty() && t->AvailChairsCount() == static_cast<int>(t->chairs.size()) && !t->HaveCash()) {
            table = t;
            break;
        }
    }
    if (!table) return false;
    const std::size_t seats = table->chairs.size();
    waitingCusts.clear();
    for (Customer* c : queueCustomers) {
        if (waitingCusts.size() == seats) break;
        // Customers still walking to their spot are passed over without ending the search, so a
        // group need not stand in consecutive places.
        if (c->currWork == CustomerWork::InQueue) waitingCusts.push_back(c);
    }
    // A table is filled by one whole group or not at all.
    if (waitingCusts.size() != seats) return false;
    table->ChairsUsed = static_cast<int>(seats);
    for (std::size_t i = 0; i < seats; ++i) {
        Customer* c = waitingCusts[i];
        Chair* seat = table->chairs[i];
        // Each member gets the complete group list, itself included, before it starts walking.
        c->SetGroupMembers(waitingCusts);
        seat->IsUsing = true;
        seat->MyCustomer = c;
        c->MoveTowardChair(seat);
        queueCustomers.erase(std::find(queueCustomers.begin(), queueCustomers.end(), c));
    }
    // This has to come last. The layout can start another search that clears and refills
    // waitingCusts, and by now the seats are marked and the group has left the queue.
    ResetCustomersPosesInQueue();
    return true;
}

// Takes the first free stool and the first customer standing in the queue; if either is lacking,
// nothing is changed.
bool DiningManager::SeatCustomerAtStool() {
    if (!diningBar) return false;
    auto stool = std::find_if(diningBar->chairs.begin(), diningBar->chairs.end(), IsFreeStool);
    auto waiting = std::find_if(queueCustomers.begin(), queueCustomers.end(),
                                [](const Customer* c) { return c->currWork == CustomerWork::InQueue; });
    if (stool == diningBar->chairs.end() || waiting == queueCustomers.end()) return false;
    Customer* c = *waiting;
    diningBar->ChairsUsed += 1;
    (*stool)->IsUsing = true;
    (*stool)->MyCustomer = c;
    // The iterator waiting is used again below, so this call must not add to or remove from
    // queueCustomers.
    c->MoveTowardChair(*stool);
    if (GameManager::inst) GameManager::inst->tally.SeatedAtBar();
    queueCustomers.erase(waiting);
    ResetCustomersPosesInQueue();
    return true;
}

void DiningManager::SeekForSeatWithDelay() {
    // Cancelling first leaves one pending search at most: calls at 0 s and 1.5 s lead to a single
    // search at 3.5 s.
    CancelInvoke("SeekForSeat");
    Invoke("SeekForSeat", kSeatSearchDelay, [this] { SeekForSeat(); });
}

// Takes an idle customer from the pool past the queue, so no layout is needed. Without an idle
// customer or an available table with chairs it returns before changing anything.
void DiningManager::SpawnCustomerWithFixedOrder(ItemName orderItem, bool setFocus) {
    Customer* c = FreeCustomer();
    if (!c) return;
    auto table = std::find_if(diningTables.begin(), diningTables.end(), [](const Table* t) { return t && t->AvailTable(); });
    if (table == diningTables.end() || (*table)->chairs.empty()) return;
    Table* t = *table;
    t->ChairsUsed += 1;
    Chair* seat = t->chairs[static_cast<std::size_t>(world->GetRandom().Range(0, static_cast<int>(t->chairs.size())))];
    seat->IsUsing = true;
    seat->MyCustomer = c;
    GameObject* obj = c->gameObject;
    // Without a spawn point the customer starts from wherever it last stood.
    if (firstCustSpawnPoint) {
        obj->SetPosition(firstCustSpawnPoint->Position());
        obj->SetRotation(firstCustSpawnPoint->Rotation());
    }
    obj->SetActive(true);
    c->MoveTowardChair(orderItem, seat);
    if (setFocus) {
        if (CameraRig* cam = GameManager::camFollow) {
            cam->FocusTarget = obj;
            cam->focusDuration = kFixedOrderFocusSeconds;
            cam->IsFocusTarget = true;
            cam->IsFocusForDuration = true;
            cam->lastFocusedTime = static_cast<float>(world->time.time);
        }
    }
}

void DiningManager::DoStartDinings() {
    const DiningData& rec = diningSo.diningData;
    const std::size_t n = rec.tablesUnlockPrice ? rec.tablesUnlockPrice->size() : 0;
    for (std::size_t i = 0; i < n && i < diningTables.size(); ++i) {
        if (diningTables[i]) diningTables[i]->LoadStart();
    }
    if (diningBar) diningBar->LoadStart();
    for (StaffRoster& r : staff.All()) r.RefreshZones();
}

// --- Queries ---------------------------------------------------------------------------------

void DiningManager::TablesHaveCash(std::vector<Chair*>& out) const {
    out.clear();
    // Room for every table and stool at once, not as more of them come to hold cash.
    out.reserve(diningTables.size() + (diningBar ? diningBar->chairs.size() : 0));
    for (Table* t : diningTables) {
        // A table without chairs is left out even if it holds cash, because it has no first seat
        // to stand for it.
        if (t && t->CashAmount > 0 && !t->chairs.empty()) out.push_back(t->chairs.front());
    }
    if (!diningBar) return;
    for (Chair* c : diningBar->chairs) {
        if (c && c->CashAmount > 0) out.push_back(c);
    }
}

int DiningManager::DiningTableUnlockPrice(int tableId) const {
    const auto& entries = diningSo.diningData.tablesUnlockPrice;
    const std::size_t i = static_cast<std::size_t>(tableId - 1);
    // Table numbers start at 1, so table 3 reads entry 2. Numbers below 1 are refused before the
    // wrapped index could be used.
    if (tableId < 1 || !entries || i >= entries->size() || !(*entries)[i]) {
        LogWarning("no dining table {} in the record=>", tableId);
        return kNoPrice;
    }
    const UnlockPriceData& e = *(*entries)[i];
    // A price of 300 with 120 paid leaves 180.
    return e.unlockPrice - e.paidAmount;
}

float DiningManager::GetEatSpeed(int eatVal) const {
    const AnimClip* clip = eatVal >= 0 && static_cast<std::size_t>(eatVal) < eatingClips.size()
                               ? eatingClips[static_cast<std::size_t>(eatVal)]
                               : nullptr;
    // The negated comparison also catches a duration that is not a number, along with zero and
    // negative ones. The clip then plays at its normal speed of 1.
    if (!clip || !(eatingDuration > 0)) {
        LogWarning("no eating clip {} (of {})=>", eatVal, eatingClips.size());
        return 1.0f;
    }
    // A 6 second clip with a duration of 4 plays at 1.5 times its speed.
    return clip->length / eatingDuration;
}

float DiningManager::CalculatePercent() const {
    const DiningData& rec = diningSo.diningData;
    float bar = PaidShare(rec.barUnlockPrices);
    // With unlockBarOnce the first entry alone decides for the whole bar, giving 0 or 1. The check
    // on bar ensures that the list exists and has a first entry.
    if (rec.unlockBarOnce && bar >= 0) bar = IsPaid(rec.barUnlockPrices->front()) ? 1.0f : 0.0f;
    const float tables = PaidShare(rec.tablesUnlockPrice);
    // A part the record has no entries for is left out rather than divided by zero.
    if (bar < 0 && tables < 0) return 1.0f;
    if (bar < 0) return tables;
    if (tables < 0) return bar;
    // Both parts weigh the same however many entries they have: 1 of 4 bar entries and 3 of 4
    // tables paid give (0.25 + 0.75) * 0.5 = 0.5.
    return (bar + tables) * 0.5f;
}

bool DiningManager::IsTableAvail() const {
    return std::any_of(diningTables.begin(), diningTables.end(), [](const Table* t) { return t && t->AvailTable(); });
}

bool DiningManager::IsChairAvail() const {
    if (diningBar && std::any_of(diningBar->chairs.begin(), diningBar->chairs.end(), IsFreeStool)) return true;
    return IsTableAvail();
}

// Without an exit object customers are given the world's origin.
Vec3 DiningManager::GetCustomerEndPoint() const { return spawnP2 ? spawnP2->Position() : Vec3::Zero(); }

}  // namespace orc
