#include "dining/chair.hpp"

#include <gtest/gtest.h>

#include <set>

#include "core/game_manager.hpp"
#include "dining/table_fixture.hpp"
#include "farm/farm_manager.hpp"
#include "platform/engine.hpp"

using namespace orc;
using orc::test::TableSetup;
using orc::test::TableWorld;
using orc::test::TableWorldSetup;

namespace {

TableWorldSetup TwoTables() {
    TableWorldSetup s;
    s.tables = {TableSetup().Seats(2), TableSetup().Seats(2).PerSeat().Slots(3)};
    return s;
}

struct Seats : ::testing::Test {
    TableWorld tw{TwoTables()};
    // The setups are handed over when the member is constructed, but seats exist only after Build,
    // so tests must not touch them earlier.
    void SetUp() override { tw.Build(); }
    // Tables and seats count from 1: this is the first seat of the first table.
    Chair& seat() { return tw.Seat(1, 1); }
    // Height of each placed item above the pile's base, bottom first.
    std::vector<float> Heights(Chair& c) {
        std::vector<float> out;
        for (Item* i : c.pickedItems) out.push_back(i->gameObject->Position().y - c.spawnParent->Position().y);
        return out;
    }
};

TEST_F(Seats, ASeatBelongsToTheTableAboveIt) {
    for (int t = 1; t <= 2; ++t) {
        for (int k = 1; k <= 2; ++k) EXPECT_EQ(tw.Seat(t, k).myTable, &tw.Table(t));
    }
    EXPECT_TRUE(seat().isChair);
    EXPECT_NE(seat().rndChecker, nullptr);
}

TEST_F(Seats, DropPointsAreDrawnFromTheSeatsPointsOrTheNearestIsTakenWithTheEarlierOnTies) {
    std::set<float> xs;
    // With two equally likely points, 60 draws would miss one of them with a chance of about 1 in
    // 2^59, so the test does not fail by bad luck.
    for (int i = 0; i < 60; ++i) {
        Vec3 p = seat().DropPoint();
        bool known = false;
        for (GameObject* d : seat().dropPoints) known = known || d->Position() == p;
        EXPECT_TRUE(known);
        // Only x is collected, which tells the points apart because they differ in x.
        xs.insert(p.x);
    }
    EXPECT_EQ(xs.size(), 2u) << "both places come up";
    GameObject* probe = tw.world().CreateObject("Probe");
    const Vec3 a = seat().dropPoints[0]->Position(), b = seat().dropPoints[1]->Position();
    probe->SetPosition(b + Vec3{0.2f, 0, 0});
    EXPECT_EQ(seat().DropPoint(probe), b);
    // Halfway between A and B: A is listed first.
    probe->SetPosition((a + b) * 0.5f + Vec3{0, 0, 3});
    EXPECT_EQ(seat().DropPoint(probe), a);
}

TEST_F(Seats, ServedItemsPileUpGrowingInAndDropOnePlaceWhenTheFirstIsTaken) {
    Chair& c = seat();
    EXPECT_EQ(c.SpawnNewItem(ItemName::AppleGlass), 0);
    EXPECT_EQ(c.SpawnNewItem(ItemName::MixedBowl), 0);
    EXPECT_EQ(c.SpawnNewItem(ItemName::AppleGlass), 0);
    ASSERT_EQ(c.pickedItems.size(), 3u);
    EXPECT_EQ(c.pickedItems[0]->gameObject->Parent(), c.spawnParent);
    EXPECT_EQ(c.pickedItems[0]->gameObject->LocalScale(), Vec3::Zero()) << "grows in from nothing";
    EXPECT_EQ(c.pickedItems[0]->gameObject->Rotation(), Quat::Identity());
    // The offset is the height at which the next item will go: 0.5 for each glass and 0.4 for the
    // bowl make 1.4.
    EXPECT_NEAR(c.yOffset, 0.5f + 0.4f + 0.5f, 1e-5f) << "each item raises the pile by its own offset";
    std::vector<float> h = Heights(c);
    EXPECT_NEAR(h[0], 0, 1e-5f);
    EXPECT_NEAR(h[1], 0.5f, 1e-5f);
    // An item stands on the sum of the offsets below it: 0.5 for the glass plus 0.4 for the bowl.
    EXPECT_NEAR(h[2], 0.9f, 1e-5f);
    // Stops partway through the growth, so that the removal below meets an item that is still
    // small.
    tw.world().RunFor(0.15);
    const float half = c.pickedItems[2]->gameObject->LocalScale().x;
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 1.0f);

    // Kept aside because the seat drops its pointers on removal, and the objects are checked again
    // at the end.
    std::vector<GameObject*> served;
    for (Item* i : c.pickedItems) served.push_back(i->gameObject);
    // The first (a glass) is taken while the last still grows: the rest settle down one place.
    c.RemoveItem();
    ASSERT_EQ(c.pickedItems.size(), 2u);
    EXPECT_EQ(c.pickedItems[0]->itemName, ItemName::MixedBowl);
    EXPECT_EQ(c.pickedItems[1]->gameObject->LocalScale(), Vec3::One()) << "a growing item is not left small";
    // The removed glass takes its 0.5 off the pile, leaving 0.4 for the bowl and 0.5 for the last
    // glass.
    EXPECT_NEAR(c.yOffset, 0.4f + 0.5f, 1e-5f);
    tw.world().RunFor(0.25);
    h = Heights(c);
    EXPECT_NEAR(h[0], 0, 1e-5f);
    EXPECT_NEAR(h[1], 0.4f, 1e-5f);
    c.RemoveItem();
    c.RemoveItem();
    EXPECT_TRUE(c.pickedItems.empty());
    // Compared exactly: an empty pile must be at zero, with no rounding remainder left from adding
    // and subtracting offsets.
    EXPECT_EQ(c.yOffset, 0.0f);
    c.RemoveItem();  // nothing left: nothing happens
    EXPECT_TRUE(c.pickedItems.empty());
    tw.world().Step();
    EXPECT_EQ(tw.world().Find("DiningTables/Table1/Seat1/Spawn")->ChildCount(), 0) << "taken items are put away";
    // Put away into their kinds' pools, out of sight, for the next seat that is served.
    for (GameObject* o : served) EXPECT_FALSE(o->ActiveInHierarchy());
    const FarmManager& farm = *GameManager::FarmManager();
    EXPECT_EQ(tw.world().IdleInPool(farm.GetItemByName(ItemName::AppleGlass)->templateName), 2);
    EXPECT_EQ(tw.world().IdleInPool(farm.GetItemByName(ItemName::MixedBowl)->templateName), 1);
    EXPECT_EQ(c.SpawnNewItem(ItemName::MixedBowl), 0);
    // The pool held a single idle bowl, so serving one must bring back the same object instead of
    // creating another.
    EXPECT_EQ(c.pickedItems[0]->gameObject, served[1]) << "the bowl comes back";
}

TEST_F(Seats, AnItemKindWithoutTemplatePlacesNothing) {
    // The capture must exist before the call whose message it is to hold.
    LogCapture log;
    EXPECT_EQ(seat().SpawnNewItem(ItemName::None), 0);
    EXPECT_TRUE(seat().pickedItems.empty());
    EXPECT_TRUE(log.Contains("No item to place on the seat=>"));
}

TEST_F(Seats, ASeatServesOnlyItsOwnCustomersOrderAndTakesItOutOfTheOpenOrders) {
    Customer& mine = tw.SeatCustomer(2, 1, ItemName::GrapeGlass, 2);
    Customer& next = tw.SeatCustomer(2, 2, ItemName::AppleGlass, 1);
    Chair& stool = tw.Seat(2, 1);
    int calls = 0;
    bool received = false;
    ItemName kind = ItemName::None;
    auto act = [&](bool r, ItemName k) {
        ++calls;
        received = r;
        kind = k;
    };
    stool.ReceiveItem(tw.Carry({ItemName::AppleGlass}), act);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(received) << "the neighbour's kind does not serve this seat";
    EXPECT_EQ(kind, ItemName::None) << "a refusal names no kind, as at a table";
    EXPECT_EQ(next.myOrder->ServedQty, 0);

    std::vector<Item*> carried = tw.Carry({ItemName::AppleGlass, ItemName::GrapeGlass});
    stool.ReceiveItem(carried, act);
    EXPECT_TRUE(received);
    EXPECT_EQ(kind, ItemName::GrapeGlass);
    EXPECT_EQ(mine.myOrder->ServedQty, 1);
    EXPECT_EQ(mine.ServedQty, 1);
    EXPECT_EQ(stool.pickedItems.size(), 1u);
    EXPECT_EQ(tw.kitchen().AllOrders.size(), 2u);
    stool.ReceiveItem(carried, act);
    EXPECT_EQ(mine.myOrder->ServedQty, 2);
    ASSERT_EQ(tw.kitchen().AllOrders.size(), 1u);
    EXPECT_EQ(tw.kitchen().AllOrders[0], next.myOrder);
    stool.ReceiveItem(carried, act);
    EXPECT_FALSE(received) << "the order is complete";
    EXPECT_EQ(mine.myOrder->ServedQty, 2);

    Chair& empty = tw.Seat(1, 2);
    empty.ReceiveItem(carried, act);
    EXPECT_FALSE(received) << "nobody sits there";
}

}  // namespace
