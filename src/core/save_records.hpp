#pragma once
// The saved records of the three areas: plain structs with public fields in their
// declared order, and one table per record that maps it to its .NET class for the save files and
// for the JSON form. The field order and the class and member names are the file format.
//
// What .NET can hold as null stays representable, so a file reads back and saves again as it was:
// a nested record is a std::optional, an array is an nrbf::Array (null, or its elements), and an
// array of records is an nrbf::ObjectArray whose elements may each be null. An empty array is an
// engaged optional holding no elements, never a null.
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "core/item_name.hpp"
#include "platform/nrbf/class_map.hpp"

namespace orc {

using nrbf::Array;
using nrbf::ObjectArray;

// The unlock progress of one purchasable thing.
struct UnlockPriceData {
    std::int32_t id = 1;  // number of the thing within its family, from 1
    std::int32_t unlockPrice = 100;
    std::int32_t paidAmount = 0;  // unlocked when paidAmount >= unlockPrice
    bool operator==(const UnlockPriceData&) const = default;
};

// One family of item sources.
struct InventoryPort {
    ItemName name = ItemName::Apple;            // the item the family grows
    ObjectArray<UnlockPriceData> unlockPrices;  // one per source, by source id
    bool operator==(const InventoryPort&) const = default;
};

// The farm's record.
struct InventoryData {
    ObjectArray<InventoryPort> inventPorts;      // one per family of item sources
    ObjectArray<UnlockPriceData> workersUnlock;  // one per farm worker hiring zone
    Array<std::int32_t> laboursSpeedLvl;         // per farm worker; 0 = not hired
    Array<std::int32_t> laboursCapLvl;           // per farm worker; 0 = not hired
    bool operator==(const InventoryData&) const = default;
};

// One maker machine.
struct FoodMakerData {
    std::int32_t speedLvl = 0;  // set to 1 when the maker is unlocked
    std::int32_t capLvl = 0;    // set to 1 when the maker is unlocked
    std::optional<UnlockPriceData> unlockData;
    ItemName madeItem = ItemName::Apple;
    std::int32_t madeItemStock = 0;                                         // finished items waiting
    Array<ItemName> madeWithItems;                                          // the ingredients it takes
    Array<std::int32_t> madeWithItemsStocks = std::vector<std::int32_t>{};  // per ingredient, received and unused
    bool operator==(const FoodMakerData&) const = default;
};

// The kitchen's record.
struct KitchenData {
    ObjectArray<FoodMakerData> makersData;       // one per maker; entry i is maker number i + 1
    ObjectArray<UnlockPriceData> workersUnlock;  // one per waiter hiring zone
    Array<std::int32_t> waitersSpeedLvl;         // per waiter; 0 = not hired
    Array<std::int32_t> waitersCapLvl;           // per waiter; 0 = not hired
    bool operator==(const KitchenData&) const = default;
};

// The dining area's record.
struct DiningData {
    bool SpawnCustomerRegularly = false;  // false on a first start; the tutorial sets it
    ObjectArray<UnlockPriceData> tablesUnlockPrice;
    bool unlockBarOnce = false;  // the bar's unlock mode
    ObjectArray<UnlockPriceData> barUnlockPrices;
    bool customersGoAfterWait = false;  // stored; no operation reads it
    std::optional<UnlockPriceData> supervisorUnlock;
    std::int32_t supervisorSpeedLvl = 0;  // 0 = not hired
    std::int32_t supervisorCapLvl = 0;    // 0 = not hired
    bool operator==(const DiningData&) const = default;
};

// The root record of any of the three save files.
using AnyRecord = std::variant<InventoryData, KitchenData, DiningData>;

// Level 1, which a hire gives, in entry `i` of a staff level array (laboursSpeedLvl, ...); a level
// already above stays. An array too short for the entry (a file from other content) grows to hold
// it, the entries it gains at 0 (not hired).
inline void GrantLevelOne(Array<std::int32_t>& levels, std::size_t i) {
    if (!levels) levels.emplace();
    if (levels->size() <= i) levels->resize(i + 1, 0);
    if ((*levels)[i] < 1) (*levels)[i] = 1;
}

}  // namespace orc

namespace orc::nrbf {

template <>
struct EnumMap<ItemName> {
    static constexpr std::string_view name = "ItemName";
    static std::string_view ToName(ItemName n) { return ToString(n); }
    static std::optional<ItemName> FromName(std::string_view s) { return ItemNameFromString(s); }
};

template <>
struct ClassMap<UnlockPriceData> {
    using R = UnlockPriceData;
    static constexpr std::string_view name = "UnlockPriceData";
    static constexpr auto members = std::tuple{
        Member{"id", &R::id},
        Member{"unlockPrice", &R::unlockPrice},
        Member{"paidAmount", &R::paidAmount},
    };
};

template <>
struct ClassMap<InventoryPort> {
    using R = InventoryPort;
    static constexpr std::string_view name = "InventoryPort";
    static constexpr auto members = std::tuple{
        Member{"name", &R::name},
        Member{"unlockPrices", &R::unlockPrices},
    };
};

template <>
struct ClassMap<InventoryData> {
    using R = InventoryData;
    static constexpr std::string_view name = "InventoryData";
    static constexpr auto members = std::tuple{
        Member{"inventPorts", &R::inventPorts},
        Member{"workersUnlock", &R::workersUnlock},
        Member{"laboursSpeedLvl", &R::laboursSpeedLvl},
        Member{"laboursCapLvl", &R::laboursCapLvl},
    };
};

template <>
struct ClassMap<FoodMakerData> {
    using R = FoodMakerData;
    static constexpr std::string_view name = "FoodMakerData";
    static constexpr auto members = std::tuple{
        Member{"speedLvl", &R::speedLvl},
        Member{"capLvl", &R::capLvl},
        Member{"unlockData", &R::unlockData},
        Member{"madeItem", &R::madeItem},
        Member{"madeItemStock", &R::madeItemStock},
        Member{"madeWithItems", &R::madeWithItems},
        Member{"madeWithItemsStocks", &R::madeWithItemsStocks},
    };
};

template <>
struct ClassMap<KitchenData> {
    using R = KitchenData;
    static constexpr std::string_view name = "KitchenData";
    static constexpr auto members = std::tuple{
        Member{"makersData", &R::makersData},
        Member{"workersUnlock", &R::workersUnlock},
        Member{"waitersSpeedLvl", &R::waitersSpeedLvl},
        Member{"waitersCapLvl", &R::waitersCapLvl},
    };
};

template <>
struct ClassMap<DiningData> {
    using R = DiningData;
    static constexpr std::string_view name = "DiningData";
    static constexpr auto members = std::tuple{
        Member{"SpawnCustomerRegularly", &R::SpawnCustomerRegularly},
        Member{"tablesUnlockPrice", &R::tablesUnlockPrice},
        Member{"unlockBarOnce", &R::unlockBarOnce},
        Member{"barUnlockPrices", &R::barUnlockPrices},
        Member{"customersGoAfterWait", &R::customersGoAfterWait},
        Member{"supervisorUnlock", &R::supervisorUnlock},
        Member{"supervisorSpeedLvl", &R::supervisorSpeedLvl},
        Member{"supervisorCapLvl", &R::supervisorCapLvl},
    };
};

}  // namespace orc::nrbf
