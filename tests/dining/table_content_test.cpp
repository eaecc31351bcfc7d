// The shipped dining tables and cash: what the map offers a new player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cash/cash.hpp"
#include "cash/cash_collect.hpp"
#include "cash/cash_manager.hpp"
#include "core/game_manager.hpp"
#include "dining/chair.hpp"
#include "dining/dining_manager.hpp"
#include "dining/dining_table.hpp"
#include "platform/engine.hpp"
#include "platform/nav/nav_obstacle.hpp"
#include "platform/physics_collider.hpp"
#include "support/test_world.hpp"

using namespace orc;

namespace {

// One tagged trigger as a world-space box with sides along the axes. The owner is kept because
// zones of the same station may share ground.
struct Zone {
    std::string tag;
    const GameObject* owner;  // the station (or pile) the zone belongs to
    Vec3 min, max;
    bool mine;  // part of the tables or the start pile
};

// Climbs from the object itself towards the root and stops at the nearest station or cash pile. A
// zone with neither above it is its own owner, so two such loose zones still count as belonging to
// different owners.
const GameObject* Owner(const GameObject* o) {
    for (const GameObject* p = o; p; p = p->Parent()) {
        if (p->GetComponent<UnlockableStation>() || p->GetComponent<CashCollect>()) return p;
    }
    return o;
}

// Every tagged trigger zone of the map, active or not, as a box that holds it whatever its heading.
std::vector<Zone> Zones(World& w) {
    std::vector<Zone> out;
    std::vector<Collider*> colliders;
    // Passing true takes in inactive objects too; the tables' unlock zones are off on a first
    // start and would otherwise be missed.
    for (GameObject* root : w.Roots()) root->GetComponentsInChildren<Collider>(colliders, true);
    for (const Collider* c : colliders) {
        const GameObject* o = c->gameObject;
        if (!c->isTrigger || o->tag == "Untagged") continue;
        Vec3 half = Vec3::Scale(c->size, o->LossyScale()) * 0.5f;
        const float yaw = o->EulerAngles().y * Mathf::Deg2Rad;
        // Half extents of the straight box around the turned one: each side adds its projection on
        // the axis. Half sides of 2 and 1 give hx 1 and hz 2 at a yaw of 90 degrees, and about
        // 2.12 for both at 45. Pitch and roll are not taken into account.
        const float hx = std::fabs(std::cos(yaw)) * half.x + std::fabs(std::sin(yaw)) * half.z;
        const float hz = std::fabs(std::sin(yaw)) * half.x + std::fabs(std::cos(yaw)) * half.z;
        const Vec3 centre = o->TransformPoint(c->center);
        const Vec3 h{hx, half.y, hz};
        const GameObject* owner = Owner(o);
        const bool mine = o->IsChildOf(w.Find("DiningTables")) || o->IsChildOf(w.Find("StartCash"));
        out.push_back({o->tag, owner, centre - h, centre + h, mine});
    }
    return out;
}

// Compares ground areas only, whatever the heights. The comparisons are strict, so zones that
// merely share an edge do not overlap.
bool Overlap(const Zone& a, const Zone& b) {
    return a.min.x < b.max.x && a.max.x > b.min.x && a.min.z < b.max.z && a.max.z > b.min.z;
}

// Builds the shipped map afresh for each test and runs one frame before the test body.
struct ShippedDining : ::testing::Test {
    orc::test::TestWorld tw;
    World* w = nullptr;
    void SetUp() override {
        tw.UseShippedContent();
        w = &tw.Build();
        w->Step();
    }
    DiningTable& Table(int i) { return *w->Find("DiningTables/Table" + std::to_string(i))->GetComponent<DiningTable>(); }
};

TEST_F(ShippedDining, ThePoolAndTheStartPileAreReady) {
    ASSERT_NE(CashManager::inst, nullptr);
    EXPECT_EQ(CashManager::inst->moveableCashes.size(), 70u);
    CashCollect* pile = w->Find("StartCash")->GetComponent<CashCollect>();
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(pile->gameObject->Position(), (Vec3{2, 0, -10}));
    EXPECT_EQ(pile->CashAmount, 30.0f);
    EXPECT_EQ(pile->CashIndex, static_cast<int>(pile->cashes.size()));
    EXPECT_EQ(w->Find("StartCash/CashZone")->tag, "CashHolder");
}

TEST_F(ShippedDining, FourTablesOfTwoTwoFourAndFourSeatsWithTheirZonesAndPoints) {
    const Vec3 places[] = {{9, 0, 7}, {15, 0, 7}, {9, 0, 1}, {15, 0, 1}};
    const std::size_t seats[] = {2, 2, 4, 4};
    DiningManager* dm = GameManager::DiningManager();
    ASSERT_NE(dm, nullptr);
    ASSERT_EQ(dm->diningTables.size(), 4u);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        DiningTable& t = Table(i);
        // The manager's list counts from 0 and the object names from 1, so Table1 must be entry 0.
        EXPECT_EQ(dm->diningTables[static_cast<std::size_t>(i - 1)], &t) << "table order";
        EXPECT_EQ(t.gameObject->Position(), places[i - 1]);
        ASSERT_EQ(t.chairs.size(), seats[i - 1]);
        EXPECT_FALSE(t.seperateForEachChair);
        EXPECT_EQ(t.cashes.size(), 10u);
        EXPECT_NE(t.rndChecker, nullptr);
        EXPECT_EQ(t.unlockTrig->tag, "UnlockDiningTab");
        EXPECT_EQ(w->Find("DiningTables/Table" + std::to_string(i) + "/DropZone")->tag, "TableDrop");
        EXPECT_EQ(w->Find("DiningTables/Table" + std::to_string(i) + "/CashZone")->tag, "TableCash");
        EXPECT_NE(w->Find("DiningTables/Table" + std::to_string(i) + "/NavBlock")->GetComponent<NavObstacle>(), nullptr);
        EXPECT_EQ(t.playerTargetPoints.size(), 2u);
        for (Chair* c : t.chairs) {
            EXPECT_EQ(c->myTable, &t);
            EXPECT_TRUE(c->isChair);
            EXPECT_NE(c->chairTrans, nullptr);
            EXPECT_NE(c->rndChecker, nullptr);
            EXPECT_NE(c->sittingPoint, nullptr);
            EXPECT_NE(c->spawnParent, nullptr);
            EXPECT_FALSE(c->dropPoints.empty());
            // The customer sits facing the table.
            Vec3 toTable = (t.gameObject->Position() - c->sittingPoint->Position()).Normalized();
            // For unit vectors, 0.99 allows about 8 degrees off. The direction is not flattened,
            // so a height difference between the sitting point and the table's origin lowers the
            // result too.
            EXPECT_GT(Vec3::Dot(c->sittingPoint->Forward(), toTable), 0.99f);
            // Pulling the seat in (local z -0.45) brings it toward the table; seen on the model at
            // its bought size.
            t.itemToAnim->SetLocalScale(Vec3::One());
            // The slide's offset is local to its parent, so the parent converts it to world space.
            // With the model at zero scale the offset would shrink to nothing and the strict
            // comparison below would fail.
            const GameObject* frame = c->chairTrans->Parent();
            Vec3 pulled = frame->TransformPoint(Vec3{0, 0, -0.45f});
            EXPECT_LT(Vec3::Distance(pulled, t.gameObject->Position()), Vec3::Distance(frame->Position(), t.gameObject->Position()));
            t.itemToAnim->SetLocalScale(Vec3::Zero());
        }
    }
    // The later tables wait for the earlier ones.
    EXPECT_TRUE(Table(1).dependentToUnlock.empty());
    // The whole list is compared, so an extra dependency fails as well as a missing one.
    EXPECT_EQ(Table(2).dependentToUnlock, std::vector<UnlockableStation*>{&Table(1)});
    EXPECT_EQ(Table(4).dependentToUnlock, std::vector<UnlockableStation*>{&Table(3)});
}

TEST_F(ShippedDining, OnAFirstStartEveryTableIsLockedAndTheFirstZoneWaitsForTheTutorial) {
    w->RunFor(1.2);  // a first start loads its cleared record 1 s later
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Table(i).Unlocked);
        EXPECT_FALSE(Table(i).itemToAnim->ActiveSelf());
        EXPECT_FALSE(Table(i).unlockTrig->ActiveSelf()) << "the tutorial is at its first step";
        EXPECT_FALSE(Table(i).AvailTable());
    }
    EXPECT_EQ(Table(1).CashToUnlock(), 10) << "the first purchase fits in the start money";
    EXPECT_EQ(Table(1).unlockTxt->text, "$10");
}

TEST_F(ShippedDining, NoZoneOfATableOrOfThePileReachesIntoAnotherStationsZone) {
    std::vector<Zone> zones = Zones(*w);
    int mine = 0;
    for (const Zone& z : zones) mine += z.mine ? 1 : 0;
    // One cash zone for the start pile plus an unlock, a drop and a cash zone for each of the four
    // tables: 13. Counting them first keeps the pair loop from passing merely because no zones
    // were found.
    EXPECT_EQ(mine, 1 + 4 * 3);
    for (std::size_t i = 0; i < zones.size(); ++i) {
        for (std::size_t k = i + 1; k < zones.size(); ++k) {
            const Zone& a = zones[i];
            const Zone& b = zones[k];
            // Each pair comes up once, as k starts after i. Pairs without a dining zone are not
            // this test's concern.
            if (!(a.mine || b.mine) || a.owner == b.owner) continue;
            EXPECT_FALSE(Overlap(a, b)) << a.tag << " of " << a.owner->name << " and " << b.tag << " of " << b.owner->name;
        }
    }
}

}  // namespace
