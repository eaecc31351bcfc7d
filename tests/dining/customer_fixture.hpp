#pragma once
// The shipped game with the saves a test chooses: which dining tables, makers and farm sources
// are bought, and whether customers may come. The saves are written before the world starts, as
// a previous run would have left them. Unless a test asks for the navigation mesh, paths are
// straight lines.
//
//   DiningSetup setup;
//   setup.tablesPaid = {3};            // only Table3 (4 seats) is bought
//   DiningWorld dw(setup);
//   World& w = dw.Build();            // creation steps done; the pool is made on the first frame
//   dw.dining().maxSpawnTime = 60;    // fields may be tuned before the first frame
//   w.Step();
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/item_name.hpp"
#include "core/save_records.hpp"
#include "dining/customer.hpp"
#include "dining/dining_manager.hpp"
#include "dining/dining_table.hpp"
#include "platform/engine.hpp"
#include "support/test_world.hpp"

namespace orc::test {

struct DiningSetup {
    std::vector<int> tablesPaid = {1};  // ids of the bought dining tables
    std::vector<int> makersPaid = {1};  // ids of the bought makers (1: AppleGlass)
    int appleSourcesPaid = 1;           // apple sources bought, from id 1
    bool spawnRegularly = false;        // the record's SpawnCustomerRegularly
    bool navMesh = false;               // keep the map's navigation mesh instead of straight paths
    bool firstStart = false;            // write no dining file
    // The tutorial is over, with what it buys: tables 1 and 2, makers 1 and 2, apple and grape
    // source 1 are bought besides the above, and the HUD's buttons are in.
    bool tutorialDone = false;
    std::optional<DiningData> diningRecord;  // the dining file to write instead of the one above
};

class DiningWorld {
public:
    explicit DiningWorld(DiningSetup setup);

    TestWorld tw;
    DiningSetup setup;

    World& Build();
    World& world() { return tw.world(); }
    DiningManager& dining();
    DiningTable& Table(int id);  // "DiningTables/Table<id>"
    Customer& Pool(int i) { return *dining().customers.at(static_cast<std::size_t>(i)); }

    // One run of the spawn cycle without leaving the cycle running.
    Customer* SendOne();
    // Runs frames until `done` holds or `seconds` of game time have passed; whether it held.
    template <class F>
    bool RunUntil(F done, double seconds) {
        return test::RunUntil(world(), std::move(done), seconds);
    }
    // Serves one item of `kind` at `table` as the player's serving zone would; whether it was taken.
    bool Serve(orc::Table& table, ItemName kind);
    // Customers of the pool in a state.
    int CountIn(CustomerWork state);
    int ActiveCustomers();

    static DiningData DefaultDiningRecord();
    std::string SavePath(const std::string& datName) const;
};

}  // namespace orc::test
