#include "kitchen/kitchen_manager.hpp"

#include <algorithm>

#include "core/area_load.hpp"
#include "core/data.hpp"
#include "core/game_manager.hpp"
#include "core/hud.hpp"
#include "core/unlockable_station.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/waiter.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"

namespace orc {
namespace {

// An entry with a price of 0 counts as paid from the start; a missing entry never does.
bool IsPaid(const std::optional<UnlockPriceData>& u) { return u && u->paidAmount >= u->unlockPrice; }

// Rung `lvl` - 1 of a ladder; a level outside it (a save from other content) reads its nearest end.
const WorkerUpgrade& Rung(const std::vector<WorkerUpgrade>& ladder, int lvl) {
    // Static because the function returns a reference, which must outlive the call when the ladder
    // is empty.
    static const WorkerUpgrade none{};
    if (ladder.empty()) return none;
    // In a ladder of 5 rungs, level 1 reads index 0 and level 5 index 4; level 0 also reads index
    // 0, and level 9 reads index 4.
    return ladder[static_cast<std::size_t>(std::clamp(lvl, 1, static_cast<int>(ladder.size())) - 1)];
}

// The one test used by both passes of GetItemSource. The passes must agree on which makers
// qualify, or the random pick would not match the count.
bool Gives(const ItemMaker* m, ItemName key) { return m && m->Unlocked && m->madeItem == key && m->BakedStock > 0; }

}  // namespace

void KitchenManager::Awake() {
    if (GameManager::inst) GameManager::inst->kitchenManager = this;
    world->GetSaves().Add(this);
    constexpr std::size_t kOpenOrdersRoom = 64;  // more than one order per customer of the pool
    AllOrders.reserve(kOpenOrdersRoom);
    AssignedOrders.reserve(kOpenOrdersRoom);
    ItemsCanOrder.reserve(kItemKindCount);
    LoadData();
}

void KitchenManager::OnDestroy() {
    world->GetSaves().Remove(this);
    // The pointer is cleared only while it still names this object, so a manager that has since
    // taken its place stays registered.
    if (GameManager::inst && GameManager::inst->kitchenManager == this) GameManager::inst->kitchenManager = nullptr;
}

void KitchenManager::LoadData() {
    std::optional<KitchenData> loaded;
    switch (LoadAreaRecord(*this, kitchenSo.datName, "kitchen", defaultsWritten_, loaded,
                           [this] { ClearDefaultProgress(), SaveData(); }, [this] { LoadData(); })) {
        case AreaLoad::Waiting:
        case AreaLoad::Failed:
            return;
        case AreaLoad::Loaded:
            // The makers and hiring zones may hold pointers into the old record (a second
            // load): let go first.
            DetachMakers();
            staff.DetachRecord();
            kitchenSo.kitchenData = std::move(*loaded);
            break;
        case AreaLoad::KeepDefaults:
            break;
    }
    std::string error;
    if (StartMakers(error)) SetProbVals();
    else LogError("=> " + error);
    staff.Load();
}

// Gives each maker its record entry and stops at the first entry it can't use, with the reason in
// error. Makers handled before that entry stay started. A record without makersData is no error,
// as there is nothing to start.
bool KitchenManager::StartMakers(std::string& error) {
    KitchenData& rec = kitchenSo.kitchenData;
    if (!rec.makersData) return true;
    for (std::size_t i = 0; i < rec.makersData->size(); ++i) {
        auto& entry = (*rec.makersData)[i];
        const std::string at = "makersData[" + std::to_string(i) + "]";
        if (!entry) {
            error = at + " is null";
            return false;
        }
        ItemMaker* maker = FindMaker(entry->madeItem);
        if (!maker) {
            error = at + ": no maker makes " + std::string(ToString(entry->madeItem));
            return false;
        }
        if (!entry->unlockData) {
            error = at + ": the entry has no unlockData";
            return false;
        }
        // The id comes from the entry's position in the record, not from the maker's place in
        // itemMakers. It also selects the ladders, so these have to follow the record's order.
        const int id = static_cast<int>(i) + 1;
        if (!Ladders(id)) {
            error = at + ": maker " + std::to_string(id) + " has no level ladders";
            return false;
        }
        const std::size_t ingredients = entry->madeWithItems ? entry->madeWithItems->size() : 0;
        // Only a bought maker builds its ingredient grids, so only then does the count matter.
        // Three ingredients with two grid parents is an error; two ingredients with three parents
        // is accepted here.
        if (IsPaid(entry->unlockData) && ingredients > maker->pickedParents.size()) {
            error = at + ": " + std::to_string(ingredients) + " ingredients for a maker with " +
                    std::to_string(maker->pickedParents.size()) + " ingredient grids";
            return false;
        }
        maker->LoadStart(*entry, id);
    }
    return true;
}

void KitchenManager::DetachMakers() {
    for (ItemMaker* m : itemMakers) {
        if (m) m->DetachRecord();
    }
}

void KitchenManager::ClearDefaultProgress() {
    KitchenData& rec = kitchenSo.kitchenData;
    if (rec.makersData) {
        for (auto& entry : *rec.makersData) {
            if (!entry) continue;
            if (entry->unlockData) entry->unlockData->paidAmount = 0;
            entry->speedLvl = 0;
            entry->capLvl = 0;
        }
    }
    staff.ClearProgress();
}

// Brings the stocks in the record up to date from the makers, then writes it out. Levels and
// payments need no copying, because they are changed directly in the record. The result is that of
// the write.
bool KitchenManager::SaveData() {
    KitchenData& rec = kitchenSo.kitchenData;
    if (rec.makersData) {
        for (auto& entry : *rec.makersData) {
            if (!entry) continue;
            const ItemMaker* maker = FindMaker(entry->madeItem);
            // An entry no maker makes keeps what it holds; the rest of the record is still written.
            if (!maker) continue;
            const std::size_t ingredients = entry->madeWithItems ? entry->madeWithItems->size() : 0;
            // A maker not yet bought holds no stocks: its entry is written with zeros.
            // Assigned in place: the game saves often, and a save allocates nothing.
            auto& stocks = entry->madeWithItemsStocks;
            // The optional is filled only when it is empty, so later saves reuse the vector and
            // its storage.
            if (!stocks) stocks.emplace();
            // An empty stock list is how a maker without ingredient stocks is recognised;
            // StocksToSave is called only when there are stocks to report.
            if (maker->pickedItemsStocks.empty()) {
                entry->madeItemStock = maker->BakedStock;
                stocks->assign(ingredients, 0);
            } else {
                maker->StocksToSave(*stocks, entry->madeItemStock);
            }
        }
    }
    return Data::SaveData(kitchenSo.datName, rec);
}

void KitchenManager::DoStartMakers() {
    for (ItemMaker* m : itemMakers) {
        if (!m) continue;
        // The first maker without an entry ends the whole refresh, so the makers after it are not
        // refreshed in this call.
        if (!m->UnlockData()) {
            LogError("=> maker " + m->gameObject->name + " has no record entry");
            return;
        }
        m->LoadStart();
    }
}

void KitchenManager::UpgradeTrigToShow() {
    for (ItemMaker* m : itemMakers) {
        if (m) m->UpgradeTrigToShow();
    }
}

const MakerLvlupSo* KitchenManager::Ladders(int id) const {
    // The test for id >= 1 comes first, because a negative id cast to size_t would turn into a
    // huge number. Id 1 reads slot 0, and an id past the last ladder gives null.
    return id >= 1 && static_cast<std::size_t>(id) <= makersLvlupSo.size() ? &makersLvlupSo[static_cast<std::size_t>(id - 1)]
                                                                          : nullptr;
}

const WorkerUpgrade& KitchenManager::GetMakerSpeed(int id, int lvl) const {
    // A named static, not a temporary, so that the conditional below yields a reference to a
    // living vector. The returned rung may point into that vector and would dangle if a copy were
    // made.
    static const std::vector<WorkerUpgrade> none;
    const MakerLvlupSo* l = Ladders(id);
    return Rung(l ? l->bakingUpgrades : none, lvl);
}

const WorkerUpgrade& KitchenManager::GetMakerCap(int id, int lvl) const {
    static const std::vector<WorkerUpgrade> none;
    const MakerLvlupSo* l = Ladders(id);
    return Rung(l ? l->capacityUpgrades : none, lvl);
}

// Takes an index from 0, unlike the id from 1 used by its neighbours, and adds 1 to find the
// ladder.
int KitchenManager::MakerLvlupPrice(int makerIndex, int lvl) const {
    const MakerLvlupSo* l = Ladders(makerIndex + 1);
    if (!l || lvl < 0 || static_cast<std::size_t>(lvl) >= l->bakingUpgrades.size()) return kNoPrice;
    // The level reached so far is also the index of the next rung: at level 2 this is element 2,
    // the rung that Rung reads for level 3. At the top level there is no such element and the test
    // above returns kNoPrice.
    return l->bakingUpgrades[static_cast<std::size_t>(lvl)].price;
}

int KitchenManager::MakerUnlockPrice(int makerId) const {
    const KitchenData& rec = kitchenSo.kitchenData;
    const auto i = static_cast<std::size_t>(makerId - 1);
    // The tests run from left to right and each protects the next: the id before the index is
    // used, the array before its size, the entry before its unlockData.
    if (makerId < 1 || !rec.makersData || i >= rec.makersData->size() || !(*rec.makersData)[i] ||
        !(*rec.makersData)[i]->unlockData)
        return kNoPrice;
    const UnlockPriceData& u = *(*rec.makersData)[i]->unlockData;
    // What is still to pay: a price of 500 with 120 paid gives 380.
    return u.unlockPrice - u.paidAmount;
}

bool KitchenManager::IsAnyMakerUnlocked() const {
    return std::any_of(itemMakers.begin(), itemMakers.end(), [](const ItemMaker* m) { return m && m->Unlocked; });
}

float KitchenManager::CalculatePercent() const {
    const KitchenData& rec = kitchenSo.kitchenData;
    float sum = 0;
    int parts = 0;
    // A part with nothing in it is left out (it would divide by zero); a kitchen with neither
    // counts as complete.
    long long makerScore = 0, makerTotal = 0;
    for (std::size_t i = 0; i < itemMakers.size(); ++i) {
        const MakerLvlupSo* l = Ladders(static_cast<int>(i) + 1);
        long long most = 1;
        if (l) most += static_cast<long long>(l->bakingUpgrades.size() + l->capacityUpgrades.size());
        makerTotal += most;
        const auto* entry = rec.makersData && i < rec.makersData->size() && (*rec.makersData)[i] ? &*(*rec.makersData)[i] : nullptr;
        // Levels beyond the ladders (a save from other content) count as its top.
        if (entry && (entry->speedLvl > 0 || entry->capLvl >= 1))
            makerScore += std::clamp(static_cast<long long>(entry->speedLvl) + entry->capLvl + 1, 0LL, most);
    }
    if (makerTotal > 0) {
        sum += static_cast<float>(makerScore) / static_cast<float>(makerTotal);
        ++parts;
    }
    float waiters = 0;
    if (staff.Share(waiters)) {
        sum += waiters;
        ++parts;
    }
    return parts == 0 ? 1.0f : sum / static_cast<float>(parts);
}

// Replaces the contents of out but keeps its storage, so a caller that holds on to its list does
// not allocate on each call.
void KitchenManager::MakersCanReceive(std::vector<ItemReceiver*>& out) const {
    out.clear();
    out.reserve(itemMakers.size());  // once per list: every maker may have room
    for (ItemMaker* m : itemMakers) {
        if (m && m->CanReceive()) out.push_back(m);
    }
}

bool KitchenManager::AnyMakerCanReceive() const {
    return std::any_of(itemMakers.begin(), itemMakers.end(), [](const ItemMaker* m) { return m && m->CanReceive(); });
}

std::vector<ItemReceiver*> KitchenManager::MakersCanReceive() const {
    std::vector<ItemReceiver*> out;
    MakersCanReceive(out);
    return out;
}

void KitchenManager::MakersCanReceiveAss(std::vector<ItemReceiver*>& out) const {
    // Each maker goes after every one with a shortage at least as large: a stable sort by
    // shortage, in place (std::stable_sort would take a buffer from the heap).
    out.clear();
    out.reserve(itemMakers.size());
    for (ItemMaker* m : itemMakers) {
        if (!m || !m->CanReceive()) continue;
        const int shortage = m->MinReceivedItem();
        // The search stops at the first maker with a strictly smaller shortage, so equal ones keep
        // their order. Shortages of 4, 7 and 4 in itemMakers order come out as 7, the first 4,
        // then the second 4.
        auto at = std::find_if(out.begin(), out.end(), [shortage](const ItemReceiver* o) { return o->MinReceivedItem() < shortage; });
        out.insert(at, m);
    }
}

std::vector<ItemReceiver*> KitchenManager::MakersCanReceiveAss() const {
    std::vector<ItemReceiver*> out;
    MakersCanReceiveAss(out);
    return out;
}

bool KitchenManager::AnyMakerCanSend() const {
    return std::any_of(itemMakers.begin(), itemMakers.end(), [](const ItemMaker* m) { return m && m->CanSend(); });
}

std::vector<ItemMaker*> KitchenManager::MakersCanSend() const {
    std::vector<ItemMaker*> out;
    for (ItemMaker* m : itemMakers) {
        if (m && m->CanSend()) out.push_back(m);
    }
    return out;
}

bool KitchenManager::AvailSourceToSend(const ItemCounts& receiveItem) const {
    return std::any_of(itemMakers.begin(), itemMakers.end(), [&](const ItemMaker* m) {
        return m && m->Unlocked && m->BakedStock > 0 && receiveItem.count(m->madeItem) > 0;
    });
}

// Picks at random among the makers that have the item ready, in two passes so that no list is
// built. The action is called exactly once, with false, a zero position and null when no maker
// qualifies.
void KitchenManager::GetItemSource(ItemName key, ItemSourceAction action) {
    int count = static_cast<int>(std::count_if(itemMakers.begin(), itemMakers.end(), [key](const ItemMaker* m) { return Gives(m, key); }));
    if (count > 0) {
        int pick = world->GetRandom().Range(0, count);
        for (ItemMaker* m : itemMakers) {
            // The kind test comes first, so only qualifying makers use up the pick. With 3 of them
            // and a pick of 1, the first lowers it to 0 and is skipped, and the second is taken.
            if (!Gives(m, key) || pick-- > 0) continue;
            GameObject* at = m->sendingPoint ? m->sendingPoint : m->gameObject;
            action(true, at->Position(), m);
            return;
        }
    }
    action(false, Vec3::Zero(), nullptr);
}

Vec3 KitchenManager::NearestBinPoint(Vec3 transPos) const { return UnlockableStation::NearestPosition(binPoints, transPos); }

// Chooses any bin at random, where NearestBinPoint goes by distance. With no bins, or a null one
// drawn, the kitchen's own position is used.
Vec3 KitchenManager::AvailBinPoint() {
    if (binPoints.empty()) return gameObject->Position();
    GameObject* p = binPoints[static_cast<std::size_t>(world->GetRandom().Range(0, static_cast<int>(binPoints.size())))];
    return p ? p->Position() : gameObject->Position();
}

ItemMaker* KitchenManager::FindMaker(ItemName madeItem) const {
    for (ItemMaker* m : itemMakers) {
        if (m && m->madeItem == madeItem) return m;
    }
    return nullptr;
}

// The single rule for whether a maker takes part in the order draw: in range, bought, and with its
// item already in the order catalogue. The draw and the bands both go through it.
bool KitchenManager::IsOrderable(std::size_t makerIndex) const {
    const ItemMaker* m = makerIndex < itemMakers.size() ? itemMakers[makerIndex] : nullptr;
    return m && m->Unlocked && m->AddInProb;
}

// Adds the maker's item to the order catalogue at most once. It leaves the bands as they are, so
// SetProbVals has to run afterwards, as CalculateItemsCanOrder does.
void KitchenManager::AddItemCanOrder(ItemMaker* maker) {
    if (!maker) return;
    if (std::find(ItemsCanOrder.begin(), ItemsCanOrder.end(), maker->madeItem) != ItemsCanOrder.end()) return;
    // An item joins once a source of one of its ingredients exists; until then
    // CalculateItemsCanOrder tries again whenever a farm source is bought.
    const orc::FarmManager* farm = GameManager::FarmManager();
    // Without a farm, or with no source for the ingredients, nothing is changed, so a later call
    // can try again from the start.
    if (!farm || !farm->AvailSourceToSend(maker->MadeWithDict())) return;
    maker->AddInProb = true;
    if (Hud::inst) Hud::inst->AddNewOrderUI(maker->madeItem);
    ItemsCanOrder.push_back(maker->madeItem);
}

void KitchenManager::CalculateItemsCanOrder() {
    for (ItemMaker* m : itemMakers) {
        if (m && m->Unlocked) AddItemCanOrder(m);
    }
    SetProbVals();
}

// Lays the orderable makers' weights end to end as bands of whole numbers. With weights 50, 30 and
// 20 and the second maker not orderable, the first gets 0 to 49 and the third 50 to 69. Makers
// left out keep their old band, which is harmless because the roll tests IsOrderable again.
void KitchenManager::SetProbVals() {
    int t = 0;
    for (std::size_t i = 0; i < itemMakers.size() && i < orderProb.size(); ++i) {
        if (!IsOrderable(i)) continue;
        itemMakers[i]->MinProb = t;
        itemMakers[i]->MaxProb = t + orderProb[i] - 1;
        t += orderProb[i];
        maxRandNumOrder = t + 1;
    }
}

// Picks the item whose share of the open orders lies furthest below its weight, so that the mix of
// orders drifts towards the weights. Only when each orderable maker is above its weight does it
// fall back to a plain weighted roll.
ItemName KitchenManager::RandItemCanOrder() {
    if (itemMakers.empty()) return ItemName::None;
    int outstanding = 0;
    for (const OrderPtr& o : AllOrders) {
        if (o) outstanding += o->OutstandingQty();
    }
    int orderable = 0;
    for (std::size_t i = 0; i < itemMakers.size(); ++i) orderable += IsOrderable(i) ? 1 : 0;
    // Returning here when nothing is outstanding also keeps the division below from dividing by
    // zero.
    if (outstanding <= 0 || orderable <= 1) return itemMakers[0]->madeItem;

    // The loops below index three arrays side by side, so they stop at the shortest.
    const std::size_t n = std::min({itemMakers.size(), orderProb.size(), ordersPercentsByItems.size()});
    for (std::size_t i = 0; i < n; ++i) {
        int forItem = 0;
        for (const OrderPtr& o : AllOrders) {
            if (o && o->OrderName == itemMakers[i]->madeItem) forItem += o->OutstandingQty();
        }
        // Turns the item's share into the scale of the weights. With 10 items outstanding, 6, 3
        // and 1 by maker, and maxRandNumOrder at 101, the values are 60.6, 30.3 and 10.1. Against
        // weights 50, 30 and 20 only the third is below its weight, by 9.9, and is chosen.
        ordersPercentsByItems[i] = static_cast<float>(forItem) / static_cast<float>(outstanding) * static_cast<float>(maxRandNumOrder);
    }
    // From the last maker down with >=, so among equal deficits the first maker wins.
    float best = 0;
    int chosen = -1;
    // The decrement sits in the test because k is unsigned: it runs from n - 1 down to 0 and ends
    // without wrapping round inside the loop, also when n is 0.
    for (std::size_t k = n; k-- > 0;) {
        const auto weight = static_cast<float>(orderProb[k]);
        if (!IsOrderable(k) || ordersPercentsByItems[k] > weight) continue;
        float deficit = weight - ordersPercentsByItems[k];
        if (deficit >= best) {
            best = deficit;
            chosen = static_cast<int>(k);
        }
    }
    if (chosen >= 0) return itemMakers[static_cast<std::size_t>(chosen)]->madeItem;
    return RandItemCanOrder_Old();
}

// One roll over the bands set by SetProbVals. The result is None when the roll falls in no band,
// as happens when no maker is orderable, so callers have to expect it.
ItemName KitchenManager::RandItemCanOrder_Old() {
    int r = world->GetRandom().Range(0, maxRandNumOrder);
    for (std::size_t i = 0; i < itemMakers.size(); ++i) {
        if (IsOrderable(i) && itemMakers[i]->MinProb <= r && r <= itemMakers[i]->MaxProb) return itemMakers[i]->madeItem;
    }
    return ItemName::None;
}

void KitchenManager::AddNewPlacedOrder(OrderPtr order) {
    if (!order) return;
    if (Hud::inst) Hud::inst->UpdateOrder(order->OrderName, order->Qty);
    AllOrders.push_back(std::move(order));
    AssignWorkToWaiters();
}

void KitchenManager::ItemServed(const OrderPtr& order) {
    if (!order) return;
    order->ServedQty += 1;
    if (!order->Outstanding()) RemoveServedOrder(order);
    if (Hud::inst) Hud::inst->UpdateOrder(order->OrderName, -1);
}

void KitchenManager::RemoveServedOrder(const OrderPtr& order) {
    auto it = std::find(AllOrders.begin(), AllOrders.end(), order);
    if (it != AllOrders.end()) AllOrders.erase(it);
    if (order && !order->Outstanding()) std::erase(AssignedOrders, order);
    if (StaffRoster* r = Waiters()) {
        for (int i = 0; i < r->Count(); ++i) {
            if (Waiter* w = r->Get<Waiter>(i)) w->RemoveServedOrder();
        }
    }
}

// --- Staff ---------------------------------------------------------------------------------------

Waiter* KitchenManager::GetWaiterByIndex(int index) const {
    const StaffRoster* r = Waiters();
    return r ? r->Get<Waiter>(index) : nullptr;
}

void KitchenManager::BakeNow() {
    for (ItemMaker* m : itemMakers) {
        // Makers already in a cycle are left alone, so a call at any moment does not restart the
        // item being made.
        if (m && m->Unlocked && !m->Making) m->StartBaking();
    }
}

}  // namespace orc
