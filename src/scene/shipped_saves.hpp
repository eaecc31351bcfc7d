#pragma once
// The default records of the three areas as a content folder ships them (its data assets
// "farm_inventory", "kitchen_data" and "dining_data", the names the shipped scene gives its area
// managers), to be written into a data folder as a previous run would have left them: a benchmark,
// a tool or a test starts the game with chosen stations already bought.
//
//   ShippedSaves saves = ShippedSaves::Read(Content::DefaultDir());
//   saves.BuyEverything();
//   saves.Write(dataDir);
//   WriteTutorialDone(dataDir);
#include <optional>
#include <string>

#include "core/save_records.hpp"
#include "dining/dining_so.hpp"
#include "farm/inventory_so.hpp"
#include "kitchen/kitchen_so.hpp"

namespace orc {

struct ShippedSaves {
    InventorySo farm;
    KitchenSo kitchen;
    DiningSo dining;

    // Throws ContentError naming the file and what is wrong.
    static ShippedSaves Read(const std::string& contentDir);

    // Every farm source, maker, dining table and bar seat paid in full, bought makers at speed
    // and capacity level 1 (as a purchase leaves them), and customers coming regularly (as the
    // tutorial leaves it once it reaches the dining room).
    void BuyEverything();
    // Every staff member hired at speed and capacity level 1: the farm workers, the waiters and
    // the supervisor.
    void HireEveryone();
    static void PayInFull(std::optional<UnlockPriceData>& entry);

    // Writes the three records as "<datName>.Tovra" into `dataDir` (which must exist); an error
    // text naming the file, empty on success.
    std::string Write(const std::string& dataDir) const;
};

// Writes one area's record as "<datName>.Tovra" into `dataDir`; an error text, empty on success.
// T is InventoryData, KitchenData or DiningData.
template <class T>
std::string WriteSaveFile(const std::string& dataDir, const std::string& datName, const T& record);

// Writes the settings of a player who finished the tutorial and collected the start money into
// `dataDir`'s settings file (other keys there are kept); an error text, empty on success.
std::string WriteTutorialDone(const std::string& dataDir);

}  // namespace orc
