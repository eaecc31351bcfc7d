#pragma once
// The kitchen's area manager: holds the makers, loads the kitchen record at creation and writes it
// with every save of the game (SaveSet: the pause's among them), looks up the makers' level
// ladders, keeps the order catalogue (what customers may order and how a customer's order is
// chosen) and the list of placed orders, and answers the farm workers' and waiters' questions about
// which makers can take or give items. It also owns the waiters, through their roster (staff):
// their hiring zones, rest spots and template, the hire, the restore of hired waiters at load,
// their level-ups and the offer of work to idle ones; the staff operations here forward to it.
//
// The list of open orders is kept here alone, and so is the order board that shows it: an order
// placed counts up its line, each item served counts it down (ItemServed), and a completed order
// leaves the list, its claims and the waiters' trips in one step.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/item_counts.hpp"
#include "core/item_name.hpp"
#include "core/item_source_base.hpp"
#include "core/save_records.hpp"
#include "core/worker_upgrade.hpp"
#include "core/worker_upgrade_so.hpp"
#include "kitchen/kitchen_so.hpp"
#include "kitchen/maker_lvlup_so.hpp"
#include "kitchen/order.hpp"
#include "platform/behaviour.hpp"
#include "platform/save_set.hpp"
#include "platform/small_fn.hpp"
#include "staff/staff_roster.hpp"

namespace orc {

class ItemMaker;
class ItemReceiver;
class Waiter;

class KitchenManager : public Behaviour, public SavedFile {
public:
    static constexpr int kMaxMakers = 4;  // ordersPercentsByItems holds one entry per maker

    KitchenSo kitchenSo;                   // this run's copy of the kitchen asset
    std::vector<ItemMaker*> itemMakers;    // fixed order: decides ties in the order choice and which maker is first
    std::vector<int> orderProb;            // per maker, its weight in the order choice
    int maxRandNumOrder = 0;               // total weight of the orderable makers + 1
    std::vector<MakerLvlupSo> makersLvlupSo;  // per maker, index Id - 1
    ItemMaker* LvlupMaker = nullptr;       // the maker whose level-up panel is open
    std::vector<GameObject*> binPoints;    // where staff throw unwanted items away
    // The kitchen's staff: the waiters' roster (their zones, ladders, rest spots, template and
    // members), read with the kitchen's content.
    AreaStaff staff;
    std::vector<ItemName> ItemsCanOrder;   // the order catalogue, in the order items joined it
    std::vector<OrderPtr> AllOrders;       // placed and not fully served, in placing order
    std::vector<OrderPtr> AssignedOrders;  // claimed by a waiter
    std::array<float, kMaxMakers> ordersPercentsByItems{};  // work space of the order choice, per maker

    // The current kitchen record; makers hold pointers into it, so it is replaced only by LoadData.
    KitchenData& GetKitchenData() { return kitchenSo.kitchenData; }

    void Awake() override;
    void OnDestroy() override;

    // Reads the kitchen file. A missing file (first start) clears the defaults' payments and
    // levels, writes them, and reads again 1 s later; a loaded record replaces the defaults whole
    // and sets up every maker with its entry.
    void LoadData();
    // Writes the record, with every maker's stocks as they are now.
    // Writes the area's record to its file; false (logged) when it could not be written.
    bool SaveData();
    // The area's file in the game's save (written before the settings).
    bool WriteSave() override { return SaveData(); }
    // The tutorial's refresh of every maker's unlock zone, in maker order.
    void DoStartMakers();
    // Every maker shows or hides its level-up zone for the tutorial step.
    void UpgradeTrigToShow();

    // Ladders (ids and levels from 1). A level beyond its ladder reads the nearest end rung.
    const WorkerUpgrade& GetMakerSpeed(int id, int lvl) const;
    const WorkerUpgrade& GetMakerCap(int id, int lvl) const;
    // Price of raising the speed of the maker at 0-based makerIndex from `lvl` to `lvl` + 1;
    // kNoPrice when there is no such rung.
    int MakerLvlupPrice(int makerIndex, int lvl) const;
    // Maker `id`'s level ladders (from 1); null for a maker without them.
    const MakerLvlupSo* Ladders(int id) const;
    // Remaining unlock price of maker `makerId` (from 1); kNoPrice for a maker the record lacks.
    int MakerUnlockPrice(int makerId) const;
    static constexpr int kNoPrice = 0x7fffffff;  // nothing to buy there: never affordable
    bool IsAnyMakerUnlocked() const;
    // The kitchen's completion, 0..1: the mean of the makers' reached levels and the waiters'.
    float CalculatePercent() const;

    // Maker queries for staff.
    // The makers with room for an ingredient, in maker order, as the farm workers see them. The
    // forms taking `out` refill the caller's list (whose storage is then reused: no allocation).
    std::vector<ItemReceiver*> MakersCanReceive() const;
    void MakersCanReceive(std::vector<ItemReceiver*>& out) const;
    bool AnyMakerCanReceive() const;
    // The same makers, the largest ingredient shortage first; equal shortages keep maker order.
    std::vector<ItemReceiver*> MakersCanReceiveAss() const;
    void MakersCanReceiveAss(std::vector<ItemReceiver*>& out) const;
    std::vector<ItemMaker*> MakersCanSend() const;
    bool AnyMakerCanSend() const;
    // True when an unlocked maker with finished stock makes a kind that is a key of receiveItem.
    bool AvailSourceToSend(const ItemCounts& receiveItem) const;
    // Answers through `action`, exactly once and before returning: a random one of the unlocked
    // makers of `key` with finished stock, at its sendingPoint, or (false, zero, null).
    void GetItemSource(ItemName key, ItemSourceAction action);
    Vec3 NearestBinPoint(Vec3 transPos) const;
    Vec3 AvailBinPoint();  // a random bin point (for scene controls)

    // Order catalogue.
    void AddItemCanOrder(ItemMaker* maker);
    void CalculateItemsCanOrder();
    void SetProbVals();
    // What a newly seated customer orders, steering the outstanding orders toward orderProb;
    // None means nothing can be ordered.
    ItemName RandItemCanOrder();
    // The weighted draw behind RandItemCanOrder; the top value of the draw yields None.
    ItemName RandItemCanOrder_Old();
    bool IsOrderable(std::size_t makerIndex) const;

    // Orders.
    // A new order: open, on the order board, and offered to the waiters.
    void AddNewPlacedOrder(OrderPtr order);
    // One item of `order` served (at a table or a seat alike): counted, off the order board, and
    // once the order is complete out of the open orders.
    void ItemServed(const OrderPtr& order);
    // A completed order leaves the open orders and the claims; every waiter is told.
    void RemoveServedOrder(const OrderPtr& order);

    // Offers work to every available waiter, in hiring order (so earlier hires choose first);
    // cancels a pending delayed offer.
    void AssignWorkToWaiters() {
        if (StaffRoster* r = Waiters()) r->AssignWork();
    }

    // Staff operations; waiter ids from 1.
    // Hires waiter `id`: levels 1 and 1, made at the spawn point, walking to a free rest spot;
    // work is offered 0.5 s later.
    void UnlockWaiter(int id) { if (StaffRoster* r = Waiters()) r->Hire(id); }
    // Raise waiter `id`'s speed or capacity level by one and apply the new rung.
    void LvlupCharSpeed(int id) { if (StaffRoster* r = Waiters()) r->LvlupSpeed(id); }
    void LvlupCharCap(int id) { if (StaffRoster* r = Waiters()) r->LvlupCap(id); }
    // The tutorial's refresh of every hiring zone, in order.
    void DoStartWaiters() {
        if (StaffRoster* r = Waiters()) r->RefreshZones();
    }
    // The waiter at 0-based `index` of the hired ones (the hiring zone shows the first); null
    // outside.
    Waiter* GetWaiterByIndex(int index) const;
    int GetWaiterCount() const { return Waiters() ? Waiters()->Count() : 0; }
    // The waiters' roster; null for a kitchen built without one.
    StaffRoster* Waiters() { return staff.Of(NpcType::Waiter); }
    const StaffRoster* Waiters() const { return staff.Of(NpcType::Waiter); }
    // The first rest spot of the waiters not in use, or null.
    WaitPoint* AvailWaitPoint() { return Waiters() ? Waiters()->AvailWaitPoint() : nullptr; }
    // The maker of `madeItem`, or null (for scene controls).
    ItemMaker* GetMakerByMadeName(ItemName madeItem) const { return FindMaker(madeItem); }
    // Starts every unlocked, idle maker (for scene controls).
    void BakeNow();

private:
    ItemMaker* FindMaker(ItemName madeItem) const;
    void ClearDefaultProgress();
    // Sets up every maker with its record entry; false, with the reason, at the first entry that
    // cannot be (the makers after it keep their scene state).
    bool StartMakers(std::string& error);
    void DetachMakers();

    bool defaultsWritten_ = false;  // this run began without a kitchen file
};

}  // namespace orc
