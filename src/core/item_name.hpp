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

// The name of an enumeration's value by its number, and back; empty (or none) outside the names.
template <class E, std::size_t N>
std::string_view EnumText(const std::array<std::string_view, N>& texts, E e) {
    const int i = static_cast<int>(e);
    return i >= 0 && i < static_cast<int>(N) ? texts[static_cast<std::size_t>(i)] : std::string_view{};
}
template <class E, std::size_t N>
std::optional<E> EnumFromText(const std::array<std::string_view, N>& texts, std::string_view s) {
    for (std::size_t i = 0; i < N; ++i) {
        if (texts[i] == s) return static_cast<E>(i);
    }
    return std::nullopt;
}

inline constexpr std::array<std::string_view, 7> kItemNameTexts = {
    "Apple", "AppleGlass", "Grape", "GrapeGlass", "MixedGlass", "MixedBowl", "None"};
inline std::string_view ToString(ItemName n) { return EnumText(kItemNameTexts, n); }
inline std::optional<ItemName> ItemNameFromString(std::string_view s) { return EnumFromText<ItemName>(kItemNameTexts, s); }

// The staff kinds' names, as content and design events spell them.
inline constexpr std::array<std::string_view, 3> kNpcTypeTexts = {"Waiter", "Worker", "Supervisor"};
inline std::string_view ToString(NpcType t) { return EnumText(kNpcTypeTexts, t); }
inline std::optional<NpcType> NpcTypeFromString(std::string_view s) { return EnumFromText<NpcType>(kNpcTypeTexts, s); }

inline bool IsIngredient(ItemName n) { return n == ItemName::Apple || n == ItemName::Grape; }

}  // namespace orc
