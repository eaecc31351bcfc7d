// The three kinds of staff on the shipped map, through one roster each: hired at their zones,
// levelled up on their ladders, resting when there is nothing to do, a trip carried to its end,
// and a trip cancelled midway that leaves none of its calls behind. The world is quiet (no
// customer comes by itself) so that each kind's work is the one the case makes: the worker's
// first, whose deliveries let the makers make what the waiter then serves, whose customer pays
// what the supervisor then collects.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/game_manager.hpp"
#include "core/hud.hpp"
#include "dining/chair.hpp"
#include "dining/dining_manager.hpp"
#include "dining/supervisor.hpp"
#include "dining/table.hpp"
#include "farm/farm_manager.hpp"
#include "farm/worker.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "kitchen/waiter.hpp"
#include "scene/shipped_saves.hpp"
#include "staff/staff_roster.hpp"
#include "staff/unlock_npc.hpp"
#include "staff/wait_point.hpp"
#include "support/record_files.hpp"
#include "support/test_world.hpp"

using namespace orc;

namespace {

// The shipped game with every station bought and the tutorial over, but no customer flow.
struct QuietShippedGame {
    test::TestWorld tw;
    World* w = nullptr;
    QuietShippedGame() {
        tw.UseShippedContent();
        ShippedSaves saves = ShippedSaves::Read(tw.ContentDir());
        saves.BuyEverything();
        saves.dining.diningData.SpawnCustomerRegularly = false;
        EXPECT_EQ(saves.Write(tw.DataDir()), "");
        EXPECT_EQ(WriteTutorialDone(tw.DataDir()), "");
        w = &tw.Build();
        RunFor(1);
    }
    // Frames until `done` or `seconds` of game time; someone is at the phone all along, so the
    // inactivity pause never stops the game.
    template <class F>
    bool RunUntil(F done, double seconds) {
        return test::RunUntil(*w, [&] {
            Hud::ResetInactivity();
            return done();
        }, seconds);
    }
    void RunFor(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
};

float Distance(const GameObject* a, const GameObject* b) { return Vec3::Distance(a->Position(), b->Position()); }

bool CarrierRests(const LabourAI& m) {
    return m.WorkState == WorkerState::Free && !m.Moving && m.GetWaitPoint() && m.GetWaitPoint()->waitPoint &&
           Distance(m.gameObject, m.GetWaitPoint()->waitPoint) < 1.0f;
}

// A kind some maker holds `count` of, made and waiting.
ItemName InStock(int count) {
    for (const ItemMaker* m : GameManager::KitchenManager()->itemMakers) {
        if (m->BakedStock >= count) return m->madeItem;
    }
    return ItemName::None;
}

struct KindCase {
    NpcType type;
    const char* memberName;
    std::function<int(const LabourAI&)> capacity;
    std::function<bool(const LabourAI&)> rests;
    std::function<void(QuietShippedGame&)> makeWork;
    std::function<bool()> delivered;
};

const PlayTally& Tally() { return GameManager::inst->tally; }

// What a member carries: items, or cash.
float Load(const LabourAI& m) {
    if (const auto* s = dynamic_cast<const Supervisor*>(&m)) return s->pickedCash;
    return static_cast<float>(static_cast<const CarrierAI&>(m).StockCount);
}

}  // namespace

TEST(StaffRoster, EachKindIsHiredLevelledRestsAndEndsItsTripsWhole) {
    const KindCase cases[] = {
        {NpcType::Worker, "Worker 1", [](const LabourAI& m) { return static_cast<const Worker&>(m).pickCapacity; },
         CarrierRests,
         // Every maker was bought empty: the worker's work is there from the hire on.
         [](QuietShippedGame&) {}, [] { return Tally().itemsCarriedByStaff > 0; }},
        {NpcType::Waiter, "Waiter 1", [](const LabourAI& m) { return static_cast<const Waiter&>(m).pickCapacity; },
         CarrierRests,
         // Two customers ordering one kind: the waiter picks twice, one pick after the other.
         [](QuietShippedGame& g) {
             ASSERT_TRUE(g.RunUntil([] { return InStock(2) != ItemName::None; }, 600)) << "the worker's deliveries make something";
             const ItemName kind = InStock(2);
             GameManager::DiningManager()->SpawnCustomerWithFixedOrder(kind, false);
             GameManager::DiningManager()->SpawnCustomerWithFixedOrder(kind, false);
         },
         [] { return Tally().ordersServedByWaiters > 0; }},
        {NpcType::Supervisor, "Supervisor", [](const LabourAI& m) { return static_cast<const Supervisor&>(m).cashCapacity; },
         [](const LabourAI& m) {
             const auto& s = static_cast<const Supervisor&>(m);
             return s.Avail() && !s.Moving && s.pickedCash == 0 && Distance(s.gameObject, s.restPoint) <= 1.0f;
         },
         // The waiter's customers eat and pay into their tables.
         [](QuietShippedGame&) {}, [] { return Tally().supervisorCash > 0; }},
    };

    QuietShippedGame g;
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.memberName);
        StaffRoster* roster = StaffRoster::Find(c.type);
        ASSERT_NE(roster, nullptr);
        ASSERT_FALSE(roster->unlocks.empty());
        ASSERT_EQ(roster->Count(), 0);

        // Hire: paying the zone's price makes member 1 at levels 1 and 1 of its ladders.
        UnlockNPC& zone = *roster->unlocks.front();
        EXPECT_EQ(zone.roster, roster);
        zone.PayCash(zone.CashToUnlock());
        EXPECT_EQ(roster->Level(1, true), 1) << "the levels come with the payment";
        g.RunFor(1);
        ASSERT_EQ(roster->Count(), 1);
        LabourAI& m = *roster->At(0);
        EXPECT_EQ(m.Kind(), c.type);
        EXPECT_EQ(m.Id, 1);
        EXPECT_EQ(m.roster, roster);
        EXPECT_EQ(m.gameObject->name, c.memberName);
        EXPECT_TRUE(roster->Hired(1));
        EXPECT_EQ(roster->Level(1, false), 1);
        EXPECT_FALSE(roster->Hire(1)) << "a member is hired once";
        EXPECT_EQ(roster->Count(), 1);

        // Ladder and level: each level bought applies its rung.
        const std::vector<WorkerUpgrade>* speeds = roster->Ladder(1, true);
        const std::vector<WorkerUpgrade>* caps = roster->Ladder(1, false);
        ASSERT_TRUE(speeds && speeds->size() >= 2 && caps && caps->size() >= 2);
        EXPECT_FLOAT_EQ(m.groundSpeed, speeds->at(0).targetVal);
        EXPECT_EQ(c.capacity(m), static_cast<int>(caps->at(0).targetVal));
        roster->LvlupSpeed(1);
        roster->LvlupCap(1);
        EXPECT_EQ(roster->Level(1, true), 2);
        EXPECT_EQ(roster->Level(1, false), 2);
        EXPECT_FLOAT_EQ(m.groundSpeed, speeds->at(1).targetVal);
        EXPECT_EQ(c.capacity(m), static_cast<int>(caps->at(1).targetVal));

        // A trip cancelled midway leaves no call behind; the watchdog then starts the member
        // over, and the work still gets done: a trip to its end, then rest.
        const int ended = m.Task().Ended();
        c.makeWork(g);
        ASSERT_TRUE(g.RunUntil([&] { return m.Task().Pending(); }, 600)) << "midway: a step is waiting";
        const float load = Load(m);
        m.EndTask();
        EXPECT_GT(m.Task().Ended(), ended);
        EXPECT_FALSE(m.Task().Pending());
        g.RunFor(1);
        EXPECT_EQ(Load(m), load) << "no step of the cancelled trip ran";
        ASSERT_TRUE(g.RunUntil(c.delivered, 600)) << "the kind's trip delivers";
        ASSERT_TRUE(g.RunUntil([&] { return c.rests(m); }, 600)) << "with nothing left to do it rests";
        EXPECT_FALSE(m.Task().Pending()) << "a trip that ended leaves no step behind";
    }
}
