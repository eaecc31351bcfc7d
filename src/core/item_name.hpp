/*
 * Names the item kinds, staff types, worker states and customer states, and converts item kinds to
 * and from text. Both conversions use an item's number as its index in the text table, so a kind
 * added or moved in the enumeration needs the same change in the table.
 */
#pragma once
// The shared enumerations of the game. Their numeric values are stored in save files.
#include <array>
#include <optional>
#include <string_view>

namespace orc {

enum class ItemName : int { Apple = 0, AppleGlass = 1, Grape = 2, GrapeGlass = 3, MixedGlass = 4, MixedBowl = 5, None = 6 };
// Also the value of None, so an array of this size has slots 0 to 5 for the real kinds and none
// for None.
inline constexpr int kItemKindCount = 6;  // kinds other than None

enum class NpcType : int { Waiter = 0, Worker = 1, Supervisor = 2 };

enum class WorkerState : int {
    Free = 0, GoingForItem = 1, PickingItems = 2, GoingToDrop = 3, Droping = 4, GoingToBin = 5, BinIt = 6, GoingOnRest = 7
};

enum class CustomerWork : int {
    None = 0, GoingInQueue = 1, InQueue = 2, GoingOnTable = 3, FoodWait = 4, EatingWait = 5, GoingBack = 6, HomeEnd = 7
};

inline constexpr std::array<std::string_view, 7> kItemNameTexts = {
    "Apple", "AppleGlass", "Grape", "GrapeGlass", "MixedGlass", "MixedBowl", "None"};

// A value outside the table, such as 7, gives an empty view.
inline std::string_view ToString(ItemName n) {
    int i = static_cast<int>(n);
    return i >= 0 && i < static_cast<int>(kItemNameTexts.size()) ? kItemNameTexts[i] : std::string_view{};
}
// The match is exact and case-sensitive. "None" succeeds and yields ItemName::None, so a caller
// that needs a real kind tests for that as well.
inline std::optional<ItemName> ItemNameFromString(std::string_view s) {
    for (std::size_t i = 0; i < kItemNameTexts.size(); ++i) {
        if (kItemNameTexts[i] == s) return static_cast<ItemName>(i);
    }
    return std::nullopt;
}
inline bool IsIngredient(ItemName n) { return n == ItemName::Apple || n == ItemName::Grape; }

}  // namespace orc
