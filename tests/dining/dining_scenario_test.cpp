#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "core/game_manager.hpp"
#include "dining/chair.hpp"
#include "dining/customer_fixture.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/nav/nav_obstacle.hpp"
#include "platform/nav/recast_path_finder.hpp"
#include "platform/seeker.hpp"

using namespace orc;
using orc::test::DiningSetup;
using orc::test::DiningWorld;

namespace {

// The bundles of a table's stack taken one by one, as the player's cash zone does; their sum.
float TakeAllCash(Table& t) {
    float taken = 0;
    while (t.HaveCash()) t.SendCash([&taken](float amount, Vec3) { taken += amount; });
    return taken;
}

}  // namespace

// The shipped game with the first table, the apple-glass maker and the first apple source bought
// and customers allowed: customers come along the navigation mesh, queue, sit in pairs and order;
// the test serves what they ordered, they eat, pay, stand up and go, and the table's cash is
// taken, which seats the next pair. A few simulated minutes.
TEST(DiningScenario, CustomersComeOrderEatPayAndLeaveOnTheNavigationMesh) {
    DiningSetup setup;
    setup.tablesPaid = {1};
    setup.spawnRegularly = true;
    setup.navMesh = true;
    DiningWorld dw(setup);
    LogCapture log;
    World& w = dw.Build();
    ASSERT_NE(dynamic_cast<RecastPathFinder*>(w.GetPathFinder()), nullptr);
    ASSERT_TRUE(dynamic_cast<RecastPathFinder*>(w.GetPathFinder())->Ready());
    DiningManager& dm = dw.dining();
    DiningTable& table = dw.Table(1);
    ASSERT_TRUE(table.Unlocked);
    ASSERT_FALSE(dw.Table(2).Unlocked);
    const int price = GameManager::FarmManager()->GetPriceByName(ItemName::AppleGlass);
    ASSERT_GT(price, 0);

    // The table tops agents walk around.
    std::vector<NavBox> tops;
    for (int id = 1; id <= 4; ++id) tops.push_back(dw.Table(id).gameObject->Find("NavBlock")->GetComponent<NavObstacle>()->WorldBox());
    auto onATop = [&tops](Vec3 p) {
        for (const NavBox& b : tops) {
            if (std::fabs(p.x - b.center.x) < b.size.x / 2 && std::fabs(p.z - b.center.z) < b.size.z / 2) return true;
        }
        return false;
    };
    std::size_t longestPath = 0;

    // Each visit of a pooled customer, stage by stage.
    enum Stage { Away, Queued, Seated, Paid };
    std::map<const Customer*, Stage> stage;
    std::map<const Customer*, int> qty;
    int queued = 0, seated = 0, leftVisits = 0, takes = 0;
    float cashTaken = 0, cashExpected = 0;
    const double end = 240;
    while (w.time.time < end) {
        w.Step();
        for (const Customer* c : dm.customers) {
            Stage& s = stage[c];
            if (c->Moving) {
                EXPECT_FALSE(onATop(c->gameObject->Position())) << c->gameObject->name << " walked through a table";
                longestPath = std::max(longestPath, c->path.size());
            }
            if (s == Away && c->currWork == CustomerWork::InQueue) {
                s = Queued;
                ++queued;
                // It walked there.
                EXPECT_LT(Vec3::Distance(c->gameObject->Position(), c->targetPos), 0.5f) << c->gameObject->name;
            }
            // The customer completing a pair is seated in the frame it arrives, never seen InQueue.
            if ((s == Away || s == Queued) && c->currWork == CustomerWork::FoodWait && c->myOrder) {
                s = Seated;
                ++seated;
                qty[c] = c->myOrder->Qty;
                EXPECT_EQ(c->myOrder->OrderName, ItemName::AppleGlass);
                EXPECT_GE(c->myOrder->Qty, 1);
                EXPECT_LE(c->myOrder->Qty, 2) << "one table unlocked";
                EXPECT_EQ(c->MyChair->myTable, &table);
            }
            if (s == Seated && c->currWork == CustomerWork::GoingBack) {
                s = Paid;
                // On screen a payment lands as bundles of 10 each, off screen as it is.
                const float amount = static_cast<float>(price * qty[c]);
                cashExpected += table.OnScreen() ? std::ceil(amount / 10) * 10 : amount;
            }
            if (s == Paid && c->currWork == CustomerWork::None) {
                EXPECT_FALSE(c->gameObject->ActiveSelf());
                EXPECT_LT(Vec3::Distance(c->gameObject->Position(), dm.spawnP2->Position()), 0.5f) << "at the exit";
            }
            // Back in the pool (and perhaps sent again in the same frame): the visit is over.
            if (s == Paid && c->currWork != CustomerWork::GoingBack) {
                s = Away;
                ++leftVisits;
            }
        }
        // Serving once a second, as a player passing by would.
        if (w.time.frameCount % 60 == 0 && table.CanReceive()) {
            EXPECT_TRUE(dw.Serve(table, ItemName::AppleGlass));
        }
        // The cash is taken once the pair has gone and its bundles have landed; the last bundle
        // taken seats the next pair.
        if (table.ChairsUsed == 0 && table.HaveCash()) {
            cashTaken += TakeAllCash(table);
            ++takes;
            // Each visit paid the catalogue price times its quantity, once.
            EXPECT_NEAR(cashTaken, cashExpected, 0.01f) << "at " << w.time.time << " s";
        }
    }

    EXPECT_GE(queued, 6);
    EXPECT_GE(seated, 6);
    EXPECT_GE(leftVisits, 4);
    EXPECT_GE(takes, 4);
    EXPECT_GE(longestPath, 3u) << "some walks turned around a table";
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find("A calculation fail"), std::string::npos) << line;
    // The queue keeps moving: nobody waits there while the table is free and empty.
    EXPECT_FALSE(table.AvailTable() && dm.queueCustomers.size() >= 2);
}
