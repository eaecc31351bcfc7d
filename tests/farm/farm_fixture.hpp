#pragma once
// A farm built from a few lines of content: the core scene (GameManager, UI), a tutorial at its
// first step, optionally a bare player, and a FarmManager with the sources and the default record
// a test describes. Each source "<Kind>Source<id>" has a model, spots, a pick zone, an unlock zone
// with label and bar, two player points and a pick point, laid out 5 m apart along x. Each worker
// entry has a hiring zone "WorkerHiring<id>" (zone tagged "UnlockNPC" with label and bar) at
// (-5, 0, 5 * (id - 1)); workers are made from the template "FarmWorker" at "WorkerSpawn"
// (-10, 0, 0) and rest at "Rest/Rest<k>" (-8, 0, 2 * k). Paths are straight lines.
//
//   FarmSetup setup;
//   setup.sources = {{"Apple", 1}, {"Apple", 2, 1, {"AppleSource1"}}};
//   setup.ports = {{"Apple", {{1, 100, 40}, {2, 200, 0}}}};
//   FarmWorld fw(setup);
//   fw.WriteSave(FarmWorld::Record(setup));   // as a previous run left it; else a first start
//   World& w = fw.Build();
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/save_records.hpp"
#include "farm/farm_manager.hpp"
#include "farm/item_source.hpp"
#include "staff/unlock_npc.hpp"
#include "platform/engine.hpp"
#include "support/test_world.hpp"

namespace orc::test {

struct SourceSetup {
    std::string kind;
    int id = 1;
    int gate = 1;                   // showUnlockAfterTutIndex; 1 is passed at the tutorial's first step
    std::vector<std::string> deps;  // names of other sources ("AppleSource1")
    int spots = 3;

    SourceSetup(std::string sourceKind, int sourceId, int sourceGate = 1, std::vector<std::string> dependencies = {})
        : kind(std::move(sourceKind)), id(sourceId), gate(sourceGate), deps(std::move(dependencies)) {}
};

struct EntrySetup {
    int id = 1;
    int price = 100;
    int paid = 0;
};

struct PortSetup {
    std::string kind;
    std::vector<EntrySetup> entries;
};

struct FarmSetup {
    std::vector<SourceSetup> sources;
    std::vector<PortSetup> ports;
    std::vector<EntrySetup> workers;        // hiring entries of the default record
    std::vector<int> speedLvl, capLvl;     // one per worker
    int speedRungs = 5, capRungs = 5;      // each worker's ladders
    int workerGate = 1;                    // showUnlockAfterTutIndex of every hiring zone
    bool chainHires = false;               // each hiring zone waits for the one before it
    int restSpots = -1;                    // rest spots of the workers; -1: one more than workers
    bool player = false;                   // a bare player at (0, 0, -8)
};

class FarmWorld {
public:
    static constexpr const char* kSaveName = "FarmTest";

    explicit FarmWorld(const FarmSetup& setup);

    TestWorld tw;
    FarmSetup setup;

    World& Build();
    World& Relaunch() { return Build(); }
    // Builds on a saved record equal to the setup's defaults, as a previous run left it.
    World& Resume() {
        WriteSave(Record(setup));
        return Build();
    }
    World& world() { return tw.world(); }

    FarmManager& farm();
    ItemSource& Source(std::string_view name);
    GameObject* Zone(std::string_view name);
    GameObject* Model(std::string_view name);
    GameObject* Spot(std::string_view name, int i);
    const std::string& Label(std::string_view name);
    float Fill(std::string_view name);

    // The default record of the setup, as the farm asset holds it.
    static InventoryData Record(const FarmSetup& setup);
    std::string SavePath() const;
    bool SaveExists() const;
    void WriteSave(const InventoryData& record);
    InventoryData ReadSave() const;

    // Pays the whole remaining price and plays the unlock sequence to its end.
    void Buy(std::string_view name);
    UnlockNPC& Hiring(int id);
    // Gives out every item of a source (StockCount ignored), at the current time.
    int GiveAll(std::string_view name);
};

}  // namespace orc::test
