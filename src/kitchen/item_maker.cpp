#include "kitchen/item_maker.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/event_name.hpp"
#include "core/analytics_sender.hpp"
#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "core/save_records.hpp"
#include "core/tutorial_step.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/animator.hpp"
#include "platform/log.hpp"
#include "platform/tweens.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"

namespace orc {
namespace {
constexpr float kUseIngredientTime = 0.15f;
constexpr float kShowModelTime = 0.1f;
constexpr float kVfxTime = 1.0f;
constexpr float kReplanAfterUnlock = 1.0f;
// The level-up zone belongs to the part of the game after the tutorial's first maker upgrade.
constexpr int kUpgradeTrigAfterTutIndex = 17;

template <class... More>
EventName MakerEventName(int id, const More&... what) {
    return EventName("Map1:Kitchen:Maker:", id, what...);
}
}  // namespace

bool ItemMaker::CanSend() const { return Unlocked && BakedStock > 0; }

// A running cycle has already used its ingredients, so saving the bare counts before delivery
// would lose them. They are handed back if each store has room, else the product counts as made.
// With capacity 4, {3, 1} is saved as {4, 2}, while {4, 1} stays and 2 made items become 3.
// Without ingredients the first case holds and nothing is added.
void ItemMaker::StocksToSave(std::vector<int>& ingredients, int& made) const {
    ingredients.assign(pickedItemsStocks.begin(), pickedItemsStocks.end());
    made = BakedStock;
    if (!Making || !deliveryPending_) return;
    const bool roomInStores = std::all_of(ingredients.begin(), ingredients.end(), [this](int n) { return n < stockCapacity; });
    if (roomInStores) {
        for (int& n : ingredients) ++n;
    } else {
        made = std::min(made + 1, stockCapacity);
    }
}

// Tests the total, so one full store does not close the maker: two kinds at capacity 4 accept
// until 8 items are in.
bool ItemMaker::CanReceive() const {
    return Unlocked && TotalPickedItems < stockCapacity * static_cast<int>(itemMadeWith.size());
}

bool ItemMaker::CanReceive(const std::vector<Item*>& items) const {
    if (!Unlocked) return false;
    // The player asks this every physics step in the zone: answer without building a list.
    for (const Item* item : items) {
        if (item && TakesIngredient(item->itemName)) return true;
    }
    return false;
}

std::vector<ItemName> ItemMaker::CanReceiveItems() const {
    std::vector<ItemName> kinds;
    CanReceiveItems(kinds);
    return kinds;
}

void ItemMaker::CanReceiveItems(std::vector<ItemName>& out) const {
    out.clear();
    for (std::size_t i = 0; i < itemMadeWith.size() && i < pickedItemsStocks.size(); ++i) {
        if (pickedItemsStocks[i] < stockCapacity) out.push_back(itemMadeWith[i]);
    }
}

bool ItemMaker::TakesIngredient(ItemName kind) const {
    const int i = IngredientIndex(kind);
    return i >= 0 && pickedItemsStocks[static_cast<std::size_t>(i)] < stockCapacity;
}

// Returns the member map itself, which Worker counts down while picking; the next call rebuilds it
// from the stocks. Capacity 4 with 1 in stock gives a need of 3, and full kinds are left out.
ItemCounts& ItemMaker::CanReceiveItemsDic() {
    itemsNeeded.clear();  // fixed storage: refilled without allocating
    for (std::size_t i = 0; i < itemMadeWith.size() && i < pickedItemsStocks.size(); ++i) {
        int shortage = stockCapacity - pickedItemsStocks[i];
        if (shortage > 0) itemsNeeded[itemMadeWith[i]] = shortage;
    }
    return itemsNeeded;
}

// Gives the shortage of the scarcest ingredient: with capacity 4 and stocks {3, 1} the result is
// 3.
int ItemMaker::MinReceivedItem() const {
    // A maker without ingredients is never short of any.
    if (pickedItemsStocks.empty()) return 0;
    return stockCapacity - *std::min_element(pickedItemsStocks.begin(), pickedItemsStocks.end());
}

ItemCounts ItemMaker::MadeWithDict() const {
    ItemCounts kinds;
    for (ItemName kind : itemMadeWith) kinds[kind] = 1;
    return kinds;
}

Vec3 ItemMaker::NearestPosToPlayer(Vec3 playerPos) const { return NearestPosition(playerTargetPoints, playerPos); }

Vec3 ItemMaker::WorkerDropPosition() const { return receivePoint ? receivePoint->Position() : gameObject->Position(); }

void ItemMaker::ReceiveItem(ItemName kind) {
    int found = IngredientIndex(kind);
    if (found < 0) {
        LogWarning("Maker does not take this item=> {} {}", gameObject->name, ToString(kind));
        return;
    }
    auto i = static_cast<std::size_t>(found);
    int& stock = pickedItemsStocks[i];
    if (stock >= stockCapacity) {
        LogWarning("Maker has no room for this item=> {} {}", gameObject->name, ToString(kind));
        return;
    }
    // The stock before the increment is the index of the first hidden slot: with 2 in store, slot
    // 2 shows the third item.
    ShowModel(PickedModel(i, stock), true, kShowModelTime, false);
    ++TotalPickedItems;
    ++stock;
    if (!Making) StartBaking();
}

bool ItemMaker::SendItem() {
    if (BakedStock < 1) return false;
    // Lowered first, so the count is now the index of the last shown slot: from 3 items, slot 2 is
    // hidden.
    --BakedStock;
    if (static_cast<std::size_t>(BakedStock) < bakedItems.size())
        ShowModel(bakedItems[static_cast<std::size_t>(BakedStock)], false, kShowModelTime, false);
    // A maker that stopped because it was full has room again.
    if (!Making) StartBaking();
    return true;
}

bool ItemMaker::CanBakeNow() const {
    if (BakedStock >= stockCapacity) return false;
    for (int stock : pickedItemsStocks) {
        if (stock < 1) return false;
    }
    return true;
}

// A missing ingredient makes the farm plan again, while a maker full of finished items just
// returns and waits for SendItem to make room.
void ItemMaker::StartBaking() {
    if (BakedStock >= stockCapacity) return;
    for (int stock : pickedItemsStocks) {
        if (stock < 1) {
            AskFarmToReplan();
            return;
        }
    }
    BeginCycle(true);
}

// Update's follow-on start: the caller has checked CanBakeNow, and IdleVal keeps its value.
void ItemMaker::StartBakingNow() { BeginCycle(false); }

void ItemMaker::BeginCycle(bool resetIdle) {
    if (anim) {
        // Fits the clip to the cycle: a clip of length 3 with a making time of 2 gives a speed of
        // 1.5.
        if (makingClip && makingTime > 0) anim->SetFloat("MakingSpeed", makingClip->length / makingTime);
        anim->SetTrigger("Making");
        if (resetIdle) anim->SetFloat("IdleVal", 0);
    }
    CurrBakingTime = 0;
    Making = true;
    deliveryPending_ = true;
    // Callers make sure there is at least one of each, or a stock would go below zero. After the
    // decrement the count is the slot to hide: 3 becomes 2, and slot 2 disappears.
    for (std::size_t i = 0; i < pickedItemsStocks.size(); ++i) {
        int& stock = pickedItemsStocks[i];
        --stock;
        --TotalPickedItems;
        ShowModel(PickedModel(i, stock), false, kUseIngredientTime, false);
    }
    // Comes last, so that a plan made inside the call reads the lowered stocks and finds the cycle
    // running.
    AskFarmToReplan();
}

void ItemMaker::AddNewBakedItem() {
    // One item per cycle: a hand-item event without a running delivery (a clip replayed by the
    // art, or a cycle already delivered at its end) must not create an item from nothing.
    if (!deliveryPending_) return;
    deliveryPending_ = false;
    if (!bakedItems.empty()) {
        auto i = static_cast<std::size_t>(std::clamp(BakedStock, 0, static_cast<int>(bakedItems.size()) - 1));
        ShowModel(bakedItems[i], true, kShowModelTime, true);
    }
    ++BakedStock;
    if (GameManager::inst) GameManager::inst->tally.Made(madeItem);
    if (orc::KitchenManager* kitchen = GameManager::KitchenManager()) kitchen->AssignWorkToWaiters();
}

void ItemMaker::Update() {
    if (!Making || !Unlocked) return;
    CurrBakingTime += world->time.deltaTime;
    if (CurrBakingTime < makingTime) return;
    // The chef's event normally adds the item well before the end. When it has not (a speed
    // level-up shortened the running cycle below the clip's event time, or no chef plays), the
    // item is added now: the next cycle restarts the clip and that event would never come.
    if (deliveryPending_) AddNewBakedItem();
    // Checked after the delivery, so the new item counts against capacity: 3 of 4 becomes 4 and
    // the maker stops until there is room. Making stays true until here, so a SendItem set off by
    // the delivery does not start a second cycle.
    bool canBake = CanBakeNow();
    Making = false;
    if (canBake) StartBakingNow();
}

void ItemMaker::Awake() {
    if (!anim) anim = gameObject->GetComponentInChildren<Animator>(true);
    std::string error;
    if (!ResolveMakingClip(error)) LogError("Maker's making clip not found=> " + error);
}

bool ItemMaker::ResolveMakingClip(std::string& error) {
    if (makingClip || makingClipName.empty()) return true;
    if (!anim || !anim->controller) {
        error = gameObject->name + " has no chef animator with a controller for '" + makingClipName + "'";
        return false;
    }
    makingClip = anim->controller->Find(makingClipName);
    if (!makingClip) error = "'" + makingClipName + "' is not a clip of " + anim->controller->name + " (" + gameObject->name + ")";
    return makingClip != nullptr;
}

void ItemMaker::LoadStart(FoodMakerData& makerData, int id) {
    SoData = &makerData;
    Id = id;
    MakeRoomForGrids();
    SetUnlockData(makerData.unlockData ? &*makerData.unlockData : nullptr);
    UpgradeTrigToShow();
    if (!IsPaid()) {
        ShowPriceAndFill();
        SetBodyScale(0);
        ShowZoneAtLoad();
        return;
    }
    MarkUnlockStarted();
    SetZoneActive(false);
    SetBodyScale(1);
    if (makerData.speedLvl < 1 || makerData.capLvl < 1) {
        // Earlier versions saved a purchase before the levels it grants: such a maker is bought.
        LogWarning("Maker paid for at level 0, brought to level 1=> {}", gameObject->name);
        GrantUnlockLevels();
    }
    ApplyLevels();
    const std::vector<int> saved = makerData.madeWithItemsStocks.value_or(std::vector<int>{});
    // A hand-edited or foreign file may hold counts outside what the grids can show.
    for (std::size_t i = 0; i < pickedItemsStocks.size(); ++i)
        pickedItemsStocks[i] = i < saved.size() ? std::clamp(saved[i], 0, stockCapacity) : 0;
    TotalPickedItems = 0;
    for (int stock : pickedItemsStocks) TotalPickedItems += stock;
    BakedStock = std::clamp(makerData.madeItemStock, 0, stockCapacity);
    SpawnBakedItems();
    SpawnPickedItems();
    if (orc::KitchenManager* kitchen = GameManager::KitchenManager()) kitchen->AddItemCanOrder(this);
    Unlocked = true;
    OnUnlcok();
    StartBaking();
}

void ItemMaker::LoadStart() {
    UpgradeTrigToShow();
    RefreshUnlockZone([this] { SetBodyScale(0); });
}

void ItemMaker::OnPaidInFull() {
    // The levels come with the payment, in the save of its frame: the unlock that follows only
    // shows the purchase, and a kill while it plays must not leave a maker paid for at level 0.
    GrantUnlockLevels();
    if (Id == 2) TutorialStep::Report(TutSteps::Maker2Bought);
    else if (Id == 1) TutorialStep::Report(TutSteps::Maker1Bought);
    TweenFill([this] { UnlockStage1(); });
}

void ItemMaker::UnlockStage1() {
    if (PlayerController* player = PlayerController::inst)
        player->MoveOnPos(NearestPosToPlayer(player->gameObject->Position()));
    TweenUnlockGrowth(itemToAnim, [this] { UnlockStage2(); });
    ReportDesignEvent(MakerEventName(UnlockData()->id, ":Unlock"));
}

void ItemMaker::GrantUnlockLevels() {
    if (!SoData) return;
    SoData->speedLvl = std::max(SoData->speedLvl, 1);
    SoData->capLvl = std::max(SoData->capLvl, 1);
}

void ItemMaker::UnlockStage2() {
    // The levels were granted with the payment (and may have been raised since): applied as they are.
    ApplyLevels();
    std::fill(pickedItemsStocks.begin(), pickedItemsStocks.end(), 0);
    TotalPickedItems = 0;
    BakedStock = std::clamp(BakedStock, 0, stockCapacity);
    SpawnBakedItems();
    SpawnPickedItems();
    Unlocked = true;
    if (orc::KitchenManager* kitchen = GameManager::KitchenManager()) kitchen->AddItemCanOrder(this);
    Invoke("AssignWorkToWorkers", kReplanAfterUnlock, [this] { AskFarmToReplan(); });
    OnUnlcok();
}

void ItemMaker::ApplyLevels() {
    if (orc::KitchenManager* kitchen = GameManager::KitchenManager()) {
        makingTime = kitchen->GetMakerSpeed(Id, SoData->speedLvl).targetVal;
        stockCapacity = static_cast<int>(kitchen->GetMakerCap(Id, SoData->capLvl).targetVal);
    }
    if (SoData->madeWithItems) itemMadeWith.assign(SoData->madeWithItems->begin(), SoData->madeWithItems->end());
    else itemMadeWith.clear();
    pickedItemsStocks.assign(itemMadeWith.size(), 0);
}

void ItemMaker::UpgradeTrigToShow() {
    if (upgradeTrig) upgradeTrig->SetActive(TutorialIndex() > kUpgradeTrigAfterTutIndex);
}

void ItemMaker::LvlupSpeed() {
    if (!SoData) return;
    if (orc::KitchenManager* kitchen = GameManager::KitchenManager())
        makingTime = kitchen->GetMakerSpeed(Id, SoData->speedLvl).targetVal;
    if (speedVfx && !speedVfx->ActiveSelf()) {
        speedVfx->SetActive(true);
        Invoke("DisableSpeedVfx", kVfxTime, [this] { DisableSpeedVfx(); });
    }
    int recordId = SoData->unlockData ? SoData->unlockData->id : Id;
    ReportDesignEvent(MakerEventName(recordId, ":Speed:", SoData->speedLvl));
}

void ItemMaker::LvlupCap() {
    if (!SoData) return;
    if (capVfx && !capVfx->ActiveSelf()) {
        capVfx->SetActive(true);
        Invoke("DisableCapacityVfx", kVfxTime, [this] { DisableCapacityVfx(); });
    }
    orc::KitchenManager* kitchen = GameManager::KitchenManager();
    int newCap = kitchen ? static_cast<int>(kitchen->GetMakerCap(Id, SoData->capLvl).targetVal) : stockCapacity;
    ReportDesignEvent(MakerEventName(Id, ":Capacity:", SoData->capLvl));
    // Capacities never fall along a ladder (checked with the content), and grids never shrink.
    newCap = std::max(newCap, stockCapacity);
    // The old slots keep their models (and so their places); only the new ones are added, hidden.
    for (std::size_t i = 0; i < pickedItems.size(); ++i) {
        while (static_cast<int>(pickedItems[i].size()) < newCap)
            pickedItems[i].push_back(SpawnModel(itemMadeWith[i], PickedParent(i), false));
        LayoutGrid(pickedItems[i], pickedGridSize);
    }
    while (static_cast<int>(bakedItems.size()) < newCap) bakedItems.push_back(SpawnModel(madeItem, bakedItemParent, false));
    LayoutGrid(bakedItems, bakedGridSize);
    stockCapacity = newCap;
    if (!Making) StartBaking();
}

void ItemMaker::DisableSpeedVfx() {
    if (speedVfx) speedVfx->SetActive(false);
}

void ItemMaker::DisableCapacityVfx() {
    if (capVfx) capVfx->SetActive(false);
}

void ItemMaker::DetachRecord() {
    SoData = nullptr;
    SetUnlockData(nullptr);
}

void ItemMaker::MakeRoomForGrids() {
    const std::size_t kinds = SoData && SoData->madeWithItems ? SoData->madeWithItems->size() : 0;
    const std::size_t room = GridRoom();
    itemMadeWith.reserve(kinds);
    pickedItemsStocks.reserve(kinds);
    bakedItems.reserve(room);
    pickedItems.reserve(kinds);
    spareRows_.reserve(kinds);
    while (spareRows_.size() + pickedItems.size() < kinds) {
        spareRows_.emplace_back();
        spareRows_.back().reserve(room);
    }
    // The grids' models hang below their parents: room there too.
    if (bakedItemParent) bakedItemParent->ReserveChildren(bakedItemParent->Children().size() + room);
    for (std::size_t i = 0; i < kinds; ++i) {
        if (GameObject* p = PickedParent(i)) p->ReserveChildren(p->Children().size() + room);
    }
}

// Gives the slots to reserve, so that LvlupCap can add models without the vectors reallocating.
// Capacity 4 with a ladder top of 12 gives 12, and a top of 1000 gives 256; this bounds the
// reservation, not the capacity. The minimum is taken in float, so the cast to int stays in range.
std::size_t ItemMaker::GridRoom() const {
    constexpr int kMostRoom = 256;
    int top = std::clamp(stockCapacity, 0, kMostRoom);
    if (const orc::KitchenManager* kitchen = GameManager::KitchenManager()) {
        const float ladderTop = kitchen->GetMakerCap(Id, std::numeric_limits<int>::max()).targetVal;
        if (ladderTop > static_cast<float>(top))
            top = static_cast<int>(std::min(ladderTop, static_cast<float>(kMostRoom)));
    }
    return static_cast<std::size_t>(top);
}

void ItemMaker::SpawnBakedItems() {
    for (Item* model : bakedItems) orc::FarmManager::ReturnItem(model);
    bakedItems.clear();
    bakedItems.reserve(GridRoom());
    for (int k = 0; k < stockCapacity; ++k) bakedItems.push_back(SpawnModel(madeItem, bakedItemParent, k < BakedStock));
    LayoutGrid(bakedItems, bakedGridSize);
}

void ItemMaker::SpawnPickedItems() {
    for (auto& row : pickedItems) {
        for (Item* model : row) orc::FarmManager::ReturnItem(model);
    }
    // Emptied rows are kept, and rows made at load come before new ones.
    for (auto& row : pickedItems) row.clear();
    while (pickedItems.size() > itemMadeWith.size()) {
        spareRows_.push_back(std::move(pickedItems.back()));
        pickedItems.pop_back();
    }
    while (pickedItems.size() < itemMadeWith.size()) {
        if (spareRows_.empty()) {
            pickedItems.emplace_back();
            continue;
        }
        pickedItems.push_back(std::move(spareRows_.back()));
        spareRows_.pop_back();
    }
    const std::size_t room = GridRoom();
    for (std::size_t i = 0; i < itemMadeWith.size(); ++i) {
        pickedItems[i].reserve(room);
        for (int k = 0; k < stockCapacity; ++k)
            pickedItems[i].push_back(SpawnModel(itemMadeWith[i], PickedParent(i), k < pickedItemsStocks[i]));
        LayoutGrid(pickedItems[i], pickedGridSize);
    }
}

// A hidden slot has its model at scale zero, ready for ShowModel to grow. The result is null
// without a farm or when no item comes back; LayoutGrid and ShowModel skip such slots.
Item* ItemMaker::SpawnModel(ItemName kind, GameObject* parent, bool shown) {
    orc::FarmManager* farm = GameManager::FarmManager();
    Item* item = farm ? farm->InstantiateItem(kind, parent ? parent : gameObject) : nullptr;
    if (!item) {
        LogError("Maker cannot make a model of this item=> {} {}", gameObject->name, ToString(kind));
        return nullptr;
    }
    item->gameObject->SetLocalScale(shown ? Vec3::One() : Vec3::Zero());
    return item;
}

void ItemMaker::LayoutGrid(const std::vector<Item*>& models, Vec2 gridSize) {
    // A part column or row still takes a place of its own.
    const int columns = std::max(1, static_cast<int>(std::ceil(gridSize.x)));
    const int rows = std::max(1, static_cast<int>(std::ceil(gridSize.y)));
    for (std::size_t k = 0; k < models.size(); ++k) {
        Item* model = models[k];
        if (!model) continue;
        // Fills columns, then rows, then layers. In a grid of 2 by 3, model 7 gets column 1 (7 %
        // 2), row 0 (3 % 3) and layer 1 (7 / 6).
        const int n = static_cast<int>(k);
        const int c = n % columns;
        const int r = (n / columns) % rows;
        const int l = n / (columns * rows);
        model->gameObject->SetLocalPosition(
            {static_cast<float>(c) * model->xOffset, static_cast<float>(l) * model->yOffset, static_cast<float>(r) * model->xOffset});
    }
}

void ItemMaker::ShowModel(Item* model, bool shown, float duration, bool completeRunning) {
    if (!model) return;
    Tweens& tweens = world->GetTweens();
    // Ends a tween still running on the model, or an old hide and a new show would fight over its
    // scale.
    tweens.KillAll(model->gameObject, completeRunning);
    tweens.Scale(model->gameObject, shown ? Vec3::One() : Vec3::Zero(), duration);
}

int ItemMaker::IngredientIndex(ItemName kind) const {
    for (std::size_t i = 0; i < itemMadeWith.size() && i < pickedItemsStocks.size(); ++i) {
        if (itemMadeWith[i] == kind) return static_cast<int>(i);
    }
    return -1;
}

void ItemMaker::AskFarmToReplan() {
    if (orc::FarmManager* farm = GameManager::FarmManager()) farm->AssignWorkToWorkers();
}

// Gives null for a slot outside the grid, which ShowModel accepts, so a stock can change without a
// model to show for it.
Item* ItemMaker::PickedModel(std::size_t i, int slot) const {
    if (i >= pickedItems.size() || slot < 0 || static_cast<std::size_t>(slot) >= pickedItems[i].size()) return nullptr;
    return pickedItems[i][static_cast<std::size_t>(slot)];
}

GameObject* ItemMaker::PickedParent(std::size_t i) const {
    return i < pickedParents.size() && pickedParents[i] ? pickedParents[i] : gameObject;
}

void ItemMaker::SetBodyScale(float s) {
    if (itemToAnim) itemToAnim->SetLocalScale(Vec3::One() * s);
}

}  // namespace orc
