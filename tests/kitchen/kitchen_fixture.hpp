#pragma once
// A kitchen built from a few lines of content, on top of a real farm (FarmWorld): the makers a
// test describes, their default record, ladders and weights, bin points, and a chef on every maker
// whose clips raise the hand-item events. Maker "<Made>Maker" stands at (5 * index, 0, -5); its
// chef's making clip lasts 1 s at speed 1 and raises "EnableHandItem" at 0.2 and
// "DisableHandItem" at 0.8 of it, so an item lands at 0.8 of makingTime.
//
//   KitchenSetup setup;
//   setup.makers = {{"AppleGlass", {"Apple"}}, {"MixedGlass", {"Apple", "Grape"}}};
//   KitchenWorld kw(setup);
//   kw.WriteSave(KitchenWorld::Record(setup));   // as a previous run left it; else a first start
//   World& w = kw.Build();
//
// Each waiter entry has a hiring zone "WaiterHiring<id>" at (20, 0, 5 * (id - 1)); waiters are made
// from "KitchenWaiter" at "WaiterSpawn" (0, 0, -12) and rest at "WaiterRest/Rest<k>" (2 * k, 0, -12).
#include <string>
#include <string_view>
#include <vector>

#include "core/save_records.hpp"
#include "farm/farm_fixture.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/engine.hpp"

namespace orc::test {

struct MakerSetup {
    std::string made = "AppleGlass";
    std::vector<std::string> with = {"Apple"};  // ingredients
    int price = 100;
    int paid = 0;
    int speedLvl = 0, capLvl = 0;
    int stock = 0;                  // finished items
    std::vector<int> stocks;        // per ingredient; empty: zeros
    std::vector<std::string> deps;  // names of other makers ("AppleGlassMaker")
    int gate = 1;                   // showUnlockAfterTutIndex; 1 is passed at the tutorial's first step
    bool chef = true;
    std::vector<float> bakedGrid = {2, 2};
    std::vector<float> pickedGrid = {2, 2};
};

struct KitchenSetup {
    FarmSetup farm;                           // no sources unless the test adds them
    std::vector<MakerSetup> makers;
    std::vector<int> orderProb;              // empty: 10 per maker
    std::vector<float> speeds = {6, 5, 4, 3, 2};  // every maker's speed ladder, seconds per item
    std::vector<int> caps = {3, 4, 5, 6, 8};      // every maker's capacity ladder
    std::vector<EntrySetup> waiters;          // hiring entries of the default record
    bool waiterLadders = true;               // each waiter entry has its ladders (speeds 2..6, capacities 1..5)
    int waiterGate = 1;                      // showUnlockAfterTutIndex of every waiter hiring zone
    int waiterRestSpots = -1;                // -1: one more than waiter entries
};

// A locked maker of `made` from `with`, at the setup's defaults otherwise.
MakerSetup Maker(std::string made, std::vector<std::string> with);
// The four makers of the game, locked.
inline MakerSetup AppleGlassMaker() { return Maker("AppleGlass", {"Apple"}); }
inline MakerSetup GrapeGlassMaker() { return Maker("GrapeGlass", {"Grape"}); }
inline MakerSetup MixedGlassMaker() { return Maker("MixedGlass", {"Apple", "Grape"}); }
inline MakerSetup MixedBowlMaker() { return Maker("MixedBowl", {"Apple", "Grape"}); }
// A kitchen of these makers, at the setup's defaults otherwise.
KitchenSetup With(std::vector<MakerSetup> makers);
// A maker record that a previous run left unlocked at levels 1, with the given stocks.
MakerSetup Bought(MakerSetup m, int stock = 0, std::vector<int> stocks = {});

class KitchenWorld {
public:
    static constexpr const char* kSaveName = "KitchenTest";

    explicit KitchenWorld(const KitchenSetup& setup);

    FarmWorld fw;
    KitchenSetup setup;

    World& Build();
    World& Relaunch() { return Build(); }
    World& world() { return fw.world(); }

    KitchenManager& kitchen();
    UnlockNPC& WaiterHiring(int id);
    ItemMaker& Maker(std::string_view name);
    ItemMaker& Maker(std::size_t index) { return *kitchen().itemMakers.at(index); }
    static std::string MakerName(const MakerSetup& m) { return m.made + "Maker"; }

    // The default record of the setup, as the kitchen asset holds it.
    static KitchenData Record(const KitchenSetup& setup);
    std::string SavePath() const;
    bool SaveExists() const;
    void WriteSave(const KitchenData& record);
    KitchenData ReadSave() const;

    // Pays the whole remaining price and plays the unlock sequence to its end.
    void Buy(std::string_view name);
    // Models at full size (shown), and at scale zero (hidden), of a grid.
    static int Shown(const std::vector<Item*>& models);
    static int Hidden(const std::vector<Item*>& models);
};

}  // namespace orc::test
