/*
 * Checks how a WorkerUpgradeSo is read from JSON: both ladders keep the order of the file, fields
 * left out take their defaults, and a negative price is refused with its exact place.
 */
#include "core/worker_upgrade_so.hpp"

#include <gtest/gtest.h>

#include "content/fields.hpp"
#include "support/test_world.hpp"

using namespace orc;
using orc::test::TestWorld;

TEST(WorkerUpgradeSo, ReadsBothLaddersInOrderWithTheRungDefaults) {
    TestWorld tw;
    // The first rung is empty and shows every default, the second sets all but onVideo, and the
    // third sets onVideo alone.
    tw.Asset("ladder", "ladder.json", R"({
        "speedUpgrades": [{}, {"lvlToUnlock": 2, "targetVal": 3.5, "price": 250}, {"onVideo": true}],
        "capacityUpgrades": []})");
    tw.Build();
    const WorkerUpgradeSo& so = tw.Asset<WorkerUpgradeSo>("ladder");
    ASSERT_EQ(so.speedUpgrades.size(), 3u);
    EXPECT_TRUE(so.capacityUpgrades.empty());
    const WorkerUpgrade& first = so.speedUpgrades[0];
    EXPECT_EQ(first.lvlToUnlock, 1);
    EXPECT_EQ(first.targetVal, 0.0f);
    EXPECT_FALSE(first.onVideo);
    EXPECT_EQ(first.price, 0);
    EXPECT_EQ(so.speedUpgrades[1].lvlToUnlock, 2);
    EXPECT_FLOAT_EQ(so.speedUpgrades[1].targetVal, 3.5f);
    EXPECT_EQ(so.speedUpgrades[1].price, 250);
    EXPECT_TRUE(so.speedUpgrades[2].onVideo);
}

TEST(WorkerUpgradeSo, ARungThatWouldPayTheBuyerIsAContentError) {
    TestWorld tw;
    // The faulty rung is the second of the second ladder, so the path must name the right ladder,
    // the index 1 and the field.
    tw.Asset("ladder", "ladder.json", R"({"speedUpgrades": [{}], "capacityUpgrades": [{"price": 10}, {"price": -10}]})");
    tw.Build();
    try {
        tw.Asset<WorkerUpgradeSo>("ladder");
        ADD_FAILURE() << "a negative price was accepted";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.File(), tw.ContentDir() + "/ladder.json");
        EXPECT_EQ(e.Path(), "/capacityUpgrades/1/price");
    }
}
