#pragma once
// Dining tables built from a few lines of content, on top of a real farm and kitchen (the item
// catalogue, the open orders), with the cash pool and a dining manager that owns the tables and
// has no customer pool of its own: tests seat their own customers.
//
// Table i (from 1) stands at (8 * (i - 1), 0, 5); seat k of it at x offsets -1, 0, 1 ... along
// z = -1.2 below it. Every table and seat has a visibility probe; the camera starts looking away
// from all of them (off screen) until a test calls ShowOnScreen.
//
//   TableWorldSetup setup;
//   setup.tables = {TableSetup(), TableSetup().Seats(4).Price(150, 0)};
//   TableWorld tw(setup);
//   World& w = tw.Build();           // with a saved dining record unless setup.saved is false
//   Customer& c = tw.SeatCustomer(1, 1, ItemName::AppleGlass, 2);
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cash/cash_manager.hpp"
#include "core/item.hpp"
#include "core/save_records.hpp"
#include "dining/chair.hpp"
#include "dining/customer.hpp"
#include "dining/dining_manager.hpp"
#include "dining/dining_table.hpp"
#include "kitchen/kitchen_fixture.hpp"

namespace orc::test {

struct TableSetup {
    int seats = 2;
    int price = 10;
    int paid = 10;                  // bought unless less than price
    int gate = 1;                   // showUnlockAfterTutIndex; 1 is passed at the tutorial's first step
    std::vector<int> deps;          // numbers of other tables (from 1)
    bool perSeat = false;           // seperateForEachChair
    int slots = 10;                 // bundle slots of the table's stack, or of each seat's

    TableSetup& Seats(int n) { seats = n; return *this; }
    TableSetup& Price(int p, int alreadyPaid) { price = p; paid = alreadyPaid; return *this; }
    TableSetup& Gate(int g) { gate = g; return *this; }
    TableSetup& Deps(std::vector<int> d) { deps = std::move(d); return *this; }
    TableSetup& PerSeat() { perSeat = true; return *this; }
    TableSetup& Slots(int n) { slots = n; return *this; }
};

struct TableWorldSetup {
    std::vector<TableSetup> tables = {TableSetup{}};
    bool saved = true;               // a dining record as a previous run left it; else a first start
    bool spawnRegularly = false;     // the record's SpawnCustomerRegularly
    bool player = true;              // a bare player at (0, 0, -8)
    // The kitchen beneath (its farm's player follows `player`); none: one locked AppleGlass maker.
    std::optional<KitchenSetup> kitchen;
};

class TableWorld {
public:
    static constexpr const char* kSaveName = "DiningTest";

    explicit TableWorld(const TableWorldSetup& setup);

    KitchenWorld kw;
    TableWorldSetup setup;

    // Builds the world and runs its first frame.
    World& Build();
    World& world() { return kw.world(); }

    DiningTable& Table(int i);
    Chair& Seat(int table, int seat);
    DiningManager& dining();
    KitchenManager& kitchen() { return kw.kitchen(); }
    CashManager& cash();

    // A customer of its own, already seated at the seat, whose open order is `qty` of `kind`
    // (placed after every order placed so far). The seat is taken and counted on the table.
    Customer& SeatCustomer(int table, int seat, ItemName kind, int qty);
    // Loose items as a carried stack would hold them, bottom first.
    std::vector<Item*> Carry(std::initializer_list<ItemName> kinds);
    // Points the camera at `target` (on) or away from everything (off) and runs a frame, so the
    // visibility probes have been checked.
    void ShowOnScreen(const GameObject* target, bool on);

    static DiningData Record(const TableWorldSetup& setup);
    std::string SavePath() const;
    DiningData ReadSave() const;

private:
    int guests_ = 0;
};

}  // namespace orc::test
