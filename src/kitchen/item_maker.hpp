#pragma once
// One kitchen machine, worked by an animated chef, that turns ingredients into one finished item
// kind. Its ingredient stock shows as small grids of models beside it, its finished stock as a
// stacked grid at its output; the models are only shown and hidden, never handed over. A maker is
// bought through its unlock zone (UnlockableStation) and levelled up from the maker panel.
//
// One making cycle consumes one of every ingredient and yields one finished item. The cycle's
// length is makingTime, but the item itself is added at the chef's "DisableHandItem" animation
// event (ChefAnim), so the count is up to date before the next cycle is decided.
#include <string>
#include <vector>

#include "core/item_receiver.hpp"
#include "core/item_source_base.hpp"
#include "platform/math.hpp"

namespace orc {

class Animator;
class Item;
struct AnimClip;
struct FoodMakerData;

class ItemMaker : public ItemSourceBase, public ItemReceiver {
public:
    std::string machineName;    // shown on the level-up panel
    std::string machineSprite;  // picture shown on the level-up panel
    int Id = 0;                 // 1-based: position of its record entry + 1; indexes the ladders
    int MinProb = 0, MaxProb = 0;  // band in the weighted order draw, written by the kitchen manager
    GameObject* itemToAnim = nullptr;  // the machine's body: scale 0 while locked
    std::vector<GameObject*> playerTargetPoints;  // where the player is pushed when the purchase completes
    FoodMakerData* SoData = nullptr;   // the entry in the kitchen record; levels, payments and stocks live there
    bool AddInProb = false;            // the made item has joined the order catalogue; never reset
    GameObject* upgradeTrig = nullptr;  // the level-up zone
    GameObject* speedVfx = nullptr;
    GameObject* capVfx = nullptr;
    Animator* anim = nullptr;                // the chef's state machine
    const AnimClip* makingClip = nullptr;    // its length sets the chef's playback speed
    std::string makingClipName;              // the clip of the chef's controller, by name
    ItemName madeItem = ItemName::Apple;
    std::vector<ItemName> itemMadeWith;      // the ingredient kinds, in a fixed order
    float makingTime = 6;                    // game seconds per finished item
    float CurrBakingTime = 0;                // game seconds since the running cycle started
    bool Making = false;
    GameObject* sendingPoint = nullptr;      // where a waiter stands to take finished items
    GameObject* bakedItemParent = nullptr;
    Vec2 bakedGridSize;                      // columns (x) and rows (y) of one layer
    std::vector<Item*> bakedItems;           // one model per output slot
    int BakedStock = 0;                      // finished items waiting
    GameObject* receivePoint = nullptr;      // where a farm worker stands to drop ingredients
    std::vector<GameObject*> pickedParents;  // one grid parent per ingredient, same index as itemMadeWith
    Vec2 pickedGridSize;
    std::vector<std::vector<Item*>> pickedItems;  // [ingredient][slot]
    int stockCapacity = 0;                   // at most this many finished items, and of each ingredient
    std::vector<int> pickedItemsStocks;      // per ingredient, received and not yet used
    int TotalPickedItems = 0;
    bool IsWorkerAssign = false;             // a farm worker is on its way; the maker only stores it
    ItemCounts itemsNeeded;     // the reused answer of CanReceiveItemsDic

    ItemMaker() { IsMakerMachine = true; }

    ItemName itemName() const override { return madeItem; }

    // Queries.
    bool CanSend() const;
    // What the save holds for this maker: the finished items and the ingredient stocks, with a
    // cycle still running counted back, so that a restart (or a kill) does not lose the item being
    // made: its ingredients go back into the stores when they have room (the cycle runs again
    // after the restart), else the item counts as made (a cycle runs only with room for it).
    void StocksToSave(std::vector<int>& ingredients, int& made) const;
    bool CanReceive() const override;
    // False while locked; else true when any item is of a kind this maker has room for.
    bool CanReceive(const std::vector<Item*>& items) const override;
    std::vector<ItemName> CanReceiveItems() const;
    // The same kinds, in the same order, into `out` (cleared first): a caller asking every frame
    // keeps one list and reuses its storage.
    void CanReceiveItems(std::vector<ItemName>& out) const;
    // Whether `kind` is among CanReceiveItems(), without building the list.
    bool TakesIngredient(ItemName kind) const override;
    // The ingredients with room and how many each still takes; the same object on every call.
    ItemCounts& CanReceiveItemsDic() override;
    int MinReceivedItem() const override;  // the largest ingredient shortage
    ItemCounts MadeWithDict() const;
    Vec3 NearestPosToPlayer(Vec3 playerPos) const;
    // What a farm worker reads of the maker it supplies.
    const std::vector<ItemName>& IngredientKinds() const override { return itemMadeWith; }
    Vec3 WorkerDropPosition() const override;  // receivePoint, or the maker itself without one
    void SetWorkerAssign(bool assigned) override { IsWorkerAssign = assigned; }

    // Actions; callers test the matching query first.
    void ReceiveItem(ItemName kind) override;
    bool SendItem() override;

    // The making cycle.
    bool CanBakeNow() const;
    void StartBaking();
    void StartBakingNow();
    void AddNewBakedItem();

    // First set-up from the kitchen record at load; the maker keeps a pointer to the entry.
    void LoadStart(FoodMakerData& makerData, int id);
    // The tutorial's refresh of the unlock zone.
    void LoadStart();
    void UpgradeTrigToShow();
    // Apply a level the panel has already written into SoData.
    void LvlupSpeed();
    void LvlupCap();
    void DisableSpeedVfx();
    void DisableCapacityVfx();

    // Finds makingClip by name among the chef's clips; false, with the reason, when it is not there.
    bool ResolveMakingClip(std::string& error);
    // Forget the record entry (the kitchen record is about to be replaced).
    void DetachRecord();

    void Awake() override;
    void Update() override;


protected:
    const char* StationKind() const override { return "Maker"; }
    // Tells the tutorial of the purchase before the bar starts filling, then plays the unlock.
    void OnPaidInFull() override;

private:
    // Steps 3 to 6 of a cycle start; resetIdle also sets the chef's "IdleVal" to 0.
    void BeginCycle(bool resetIdle);
    void UnlockStage1();
    void UnlockStage2();
    // Level 1 of speed and capacity, which buying the maker gives; a level already above stays.
    void GrantUnlockLevels();
    // Levels, ingredients and grids of an unlocked maker, from SoData.
    void ApplyLevels();
    void SpawnBakedItems();
    void SpawnPickedItems();
    // Slots a grid may come to hold: the top of the capacity ladder (capacities never fall along
    // it), at least the current capacity, bounded whatever the content says. The grids get this
    // room when they are filled, so that a capacity upgrade adds models without growing them.
    std::size_t GridRoom() const;
    // The room ApplyLevels and the grids fill, made at load: buying the maker in play then
    // grows no list.
    void MakeRoomForGrids();
    Item* SpawnModel(ItemName kind, GameObject* parent, bool shown);
    static void LayoutGrid(const std::vector<Item*>& models, Vec2 gridSize);
    void ShowModel(Item* model, bool shown, float duration, bool completeRunning);
    int IngredientIndex(ItemName kind) const;
    void AskFarmToReplan();
    Item* PickedModel(std::size_t i, int slot) const;  // null outside the grid
    GameObject* PickedParent(std::size_t i) const;
    void SetBodyScale(float s);

    bool deliveryPending_ = false;  // the running cycle has not added its item yet
    std::vector<std::vector<Item*>> spareRows_;  // ingredient rows made at load, for pickedItems
};

}  // namespace orc
