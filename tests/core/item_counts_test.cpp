/*
 * Runs the same steps on ItemCounts and on a std::map and expects the same entries in the same
 * order. A second test fills the storage and then writes a kind it has no room for.
 */
#include "core/item_counts.hpp"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace orc;

namespace {
std::vector<std::pair<ItemName, int>> Entries(const ItemCounts& c) { return {c.begin(), c.end()}; }
std::vector<std::pair<ItemName, int>> Entries(const std::map<ItemName, int>& m) { return {m.begin(), m.end()}; }
}  // namespace

// The same steps on the counts and on an ordered map leave the same entries in the same order.
TEST(ItemCounts, BehavesAsAnOrderedMapOfTheKinds) {
    ItemCounts counts;
    std::map<ItemName, int> map;
    // The step is a generic lambda, so one piece of code drives both containers and they are
    // compared after each change.
    const auto both = [&](auto&& step) {
        step(counts);
        step(map);
        ASSERT_EQ(Entries(counts), Entries(map));
        ASSERT_EQ(counts.size(), map.size());
    };
    both([](auto& m) { m[ItemName::MixedBowl] = 3; });
    both([](auto& m) { m[ItemName::Apple] = 1; });
    both([](auto& m) { m[ItemName::GrapeGlass] += 2; });
    both([](auto& m) { m[ItemName::Apple] = 5; });
    both([](auto& m) { m.erase(ItemName::GrapeGlass); });
    both([](auto& m) { m.erase(ItemName::Grape); });  // not there
    both([](auto& m) { m.erase(m.find(ItemName::Apple)); });
    both([](auto& m) {
        // Kinds are written from 6 downwards, so iteration must sort them and not follow
        // insertion. The kind of value 2 gets 6 - 2 = 4, the count expected for Grape below.
        for (int k = 0; k <= static_cast<int>(ItemName::None); ++k) m[static_cast<ItemName>(6 - k)] = k;
    });
    EXPECT_EQ(counts.count(ItemName::None), 1u);
    EXPECT_EQ(counts.find(ItemName::Grape)->second, 4);
    counts.clear();
    EXPECT_TRUE(counts.empty());
    EXPECT_EQ(counts.find(ItemName::Apple), counts.end());
    // Equality must not depend on the order in which the entries were listed.
    EXPECT_EQ((ItemCounts{{ItemName::Grape, 1}, {ItemName::Apple, 2}}), (ItemCounts{{ItemName::Apple, 2}, {ItemName::Grape, 1}}));
}

// A value outside the enumeration, once every kind is held, changes none of the kinds' counts.
TEST(ItemCounts, AKindBeyondTheStorageIsNotKept) {
    ItemCounts counts;
    for (int k = 0; k <= static_cast<int>(ItemName::None); ++k) counts[static_cast<ItemName>(k)] = 1;
    counts[static_cast<ItemName>(99)] = 7;
    // The extra one is None, which is stored like the other kinds.
    EXPECT_EQ(counts.size(), static_cast<std::size_t>(kItemKindCount + 1));
    EXPECT_EQ(counts.count(static_cast<ItemName>(99)), 0u);
    // A 7 found here would mean that the write for 99 had landed on another kind's count.
    for (const auto& [kind, n] : counts) EXPECT_EQ(n, 1) << static_cast<int>(kind);
}
