/*
 * Follows a table from its saved price record to being offered to customers. Loading decides
 * whether it is locked, counted and showing its pay zone; paying updates the record and, once the
 * price is met, starts a timed unlock sequence. When that sequence ends the table counts as
 * unlocked, tables that depend on it may open their zones, and it can be offered while free of
 * guests and cash. The tests must advance the world's time after paying, because the payment is
 * recorded before the table unlocks.
 */
#include "dining/dining_table.hpp"

#include <gtest/gtest.h>

#include "dining/table_fixture.hpp"
#include "platform/engine.hpp"
#include "player/player_controller.hpp"
#include "ui/tutorial_manager.hpp"

using namespace orc;
using orc::test::TableSetup;
using orc::test::TableWorld;
using orc::test::TableWorldSetup;

namespace {

// Regular spawning is off unless asked for; the paying tests turn it on so that an unlock can
// start arrivals.
TableWorldSetup Tables(std::vector<TableSetup> tables, bool spawnRegularly = false) {
    TableWorldSetup s;
    s.tables = std::move(tables);
    s.spawnRegularly = spawnRegularly;
    return s;
}

GameObject* Model(DiningTable& t) { return t.itemToAnim; }
bool ZoneShown(DiningTable& t) { return t.unlockTrig->ActiveSelf(); }

// ---- Loading ----------------------------------------------------------------------------------

TEST(TableLoad, APartlyPaidRecordLoadsLockedWithItsRemainingPriceAndFill) {
    // With 40 of 100 paid, 60 remains on the label and the bar starts at 40 / 100 = 0.4.
    TableWorld tw(Tables({TableSetup().Price(100, 40)}));
    tw.Build();
    DiningTable& t = tw.Table(1);
    EXPECT_FALSE(t.Unlocked);
    // Compares addresses, not values: the table works on the record's own entry, so a payment
    // needs no copying back. Table 1 is entry 0.
    EXPECT_EQ(t.soData(), &tw.dining().GetDiningData().tablesUnlockPrice->at(0).value()) << "shared with the record";
    EXPECT_EQ(t.CashToUnlock(), 60);
    EXPECT_EQ(t.unlockTxt->text, "$60");
    EXPECT_FLOAT_EQ(t.unlockBar->fillAmount, 0.4f);
    EXPECT_EQ(Model(t)->LocalScale(), Vec3::Zero());
    EXPECT_FALSE(Model(t)->ActiveSelf());
    EXPECT_TRUE(ZoneShown(t));
    EXPECT_EQ(t.AvailChairsCount(), 0) << "a locked table offers no seat";
    EXPECT_EQ(DiningManager::TablesUnlocked, 0);
}

TEST(TableLoad, ABoughtRecordLoadsUnlockedAndCounted) {
    // The first table uses the default 10 of 10 and the second is paid in full, while the third
    // has paid nothing, so the count must be 2.
    TableWorld tw(Tables({TableSetup(), TableSetup().Price(150, 150), TableSetup().Price(400, 0)}));
    tw.Build();
    EXPECT_TRUE(tw.Table(1).Unlocked);
    EXPECT_TRUE(tw.Table(2).Unlocked);
    EXPECT_FALSE(ZoneShown(tw.Table(2)));
    EXPECT_EQ(Model(tw.Table(2))->LocalScale(), Vec3::One());
    EXPECT_TRUE(Model(tw.Table(2))->ActiveSelf());
    EXPECT_EQ(DiningManager::TablesUnlocked, 2);
    EXPECT_EQ(tw.Table(2).AvailChairsCount(), 2);
    // The tutorial's refresh, any number of times, does not count a table again.
    for (int i = 0; i < 3; ++i) tw.dining().DoStartDinings();
    EXPECT_EQ(DiningManager::TablesUnlocked, 2);
    EXPECT_TRUE(tw.Table(2).Unlocked);
    EXPECT_FALSE(tw.Table(3).Unlocked);
}

TEST(TableLoad, TheZoneWaitsForTheTutorialGateAndForEveryDependency) {
    struct Case {
        int gate;            // of table 2; the tutorial is at step 2
        bool depBought;      // table 1
        bool shownAtLoad;
        bool shownAfterDepUnlocks;  // table 1 bought during play
    };
    // The gate opens once the tutorial index is greater than it: at step 2, gate 1 is passed and
    // gate 2 is not. The second case opens as soon as table 1 is bought, while the last two stay
    // shut whatever the dependency does.
    const Case cases[] = {{1, true, true, true}, {1, false, false, true}, {2, false, false, false}, {2, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gate " << c.gate << " dep " << c.depBought);
        // A new world for each case keeps unlocks and tutorial progress from leaking into the next
        // one.
        TableWorld tw(Tables({TableSetup().Price(10, c.depBought ? 10 : 0),
                              TableSetup().Price(150, 0).Gate(c.gate).Deps({1})}));
        tw.Build();
        DiningTable& t2 = tw.Table(2);
        EXPECT_EQ(ZoneShown(t2), c.shownAtLoad);
        if (!c.depBought) {
            tw.Table(1).PayCash(10);
            // Unlocked is set at the end of the sequence, so the dependency does not count until
            // this time has passed.
            tw.world().RunFor(1.0);
            ASSERT_TRUE(tw.Table(1).Unlocked);
        }
        EXPECT_EQ(ZoneShown(t2), c.shownAfterDepUnlocks);
        // A later tutorial step and its refresh open the zone.
        TutorialManager::inst->TutorialIndex = 5;
        // Changing the index alone is not relied on to show the zone; the refresh evaluates the
        // gate again, and 5 is past both gates used here.
        t2.LoadStart();
        EXPECT_TRUE(ZoneShown(t2));
        EXPECT_EQ(t2.unlockTxt->text, "$150");
    }
}

// ---- Paying -----------------------------------------------------------------------------------

struct Paying : ::testing::Test {
    // Table 1 starts unpaid, so the unlock count begins at 0 and a count of 1 must come from the
    // table under test.
    TableWorld tw{Tables({TableSetup().Price(10, 0), TableSetup().Price(100, 40)}, true)};
    void SetUp() override { tw.Build(); }
    DiningTable& t() { return tw.Table(2); }
};

TEST_F(Paying, APartPaymentMovesLabelFillAndRecord) {
    t().PayCash(25);
    EXPECT_EQ(t().unlockTxt->text, "$35");
    EXPECT_EQ(t().soData()->paidAmount, 65);
    // Label and record change with the call, but the bar moves over time. It ends at (40 + 25) /
    // 100 = 0.65.
    tw.world().RunFor(0.35);
    EXPECT_NEAR(t().unlockBar->fillAmount, 0.65f, 1e-4f);
    EXPECT_FALSE(t().Unlocked);
    // The payment is in the saved record.
    tw.world().SetApplicationPause(true);
    // Pausing the application is what writes the save here; the file is read back to prove that
    // the payment reached it. Table 2 is entry 1.
    EXPECT_EQ(tw.ReadSave().tablesUnlockPrice->at(1)->paidAmount, 65);
}

TEST_F(Paying, PayingTheRestPlaysTheUnlockOnceAndStartsOneMoreSpawnCycle) {
    TutorialManager::inst->TutorialIndex = 14;
    GameObject* player = PlayerController::inst->gameObject;
    // Exactly the missing amount: 100 - 40 = 60.
    t().PayCash(60);
    EXPECT_EQ(TutorialManager::inst->TutorialIndex, 15) << "table 2 completes tutorial step 14 at once";
    EXPECT_FALSE(t().Unlocked) << "only when the sequence ends";
    t().PayCash(5);  // a late payment is kept, the sequence does not restart
    EXPECT_EQ(t().soData()->paidAmount, 105);
    // Stops partway through the sequence, when the model is already visible but arrivals have not
    // started. The next 0.6 seconds carry it past the end.
    tw.world().RunFor(0.3);
    tw.world().Step();
    EXPECT_TRUE(Model(t())->ActiveSelf()) << "the model shows as it grows";
    EXPECT_FALSE(tw.dining().customerStartComeIn);
    tw.world().RunFor(0.6);
    EXPECT_TRUE(t().Unlocked);
    EXPECT_EQ(t().unlockTrig->LocalScale(), Vec3::Zero());
    EXPECT_EQ(Model(t())->LocalScale(), Vec3::One());
    EXPECT_EQ(t().ChairsUsed, 0);
    EXPECT_EQ(t().AvailChairsCount(), 2);
    EXPECT_EQ(DiningManager::TablesUnlocked, 1);
    EXPECT_TRUE(tw.dining().customerStartComeIn) << "a cycle of arrivals starts";
    EXPECT_TRUE(tw.dining().IsInvoking("SendCustomerInQueue"));
    tw.world().RunFor(0.5);
    // The player was pushed to the nearer of the table's points.
    EXPECT_LT(Vec3::Distance(player->Position(), t().NearestPosToPlayer(Vec3{0, 0, -8})), 0.05f);
    EXPECT_EQ(t().UnlockEventName(), "Map1:Dining:UnlockTable:2");
    EXPECT_EQ(DiningManager::TablesUnlocked, 1) << "once";
}

TEST_F(Paying, TheFirstTableCompletesStepFourAndLeavesItsFirstCustomerToTheTutorial) {
    TutorialManager::inst->TutorialIndex = 4;
    tw.Table(1).PayCash(10);
    EXPECT_EQ(TutorialManager::inst->TutorialIndex, 5);
    // Enough time for the whole sequence, so the missing arrivals are a result and not merely a
    // delay.
    tw.world().RunFor(1.0);
    EXPECT_TRUE(tw.Table(1).Unlocked);
    EXPECT_EQ(DiningManager::TablesUnlocked, 1);
    EXPECT_FALSE(tw.dining().customerStartComeIn) << "table 1 does not start the flow by itself";
}

TEST(TableUnlockDependents, ABoughtTableOpensTheZoneOfTheTableThatWaitedForIt) {
    // The dependencies form a chain: table 2 needs table 1, and table 3 needs both, so one bought
    // dependency out of two must not open its zone.
    TableWorld tw(Tables({TableSetup().Price(10, 0), TableSetup().Price(150, 0).Deps({1}),
                          TableSetup().Price(400, 0).Deps({1, 2})}));
    tw.Build();
    EXPECT_FALSE(ZoneShown(tw.Table(2)));
    EXPECT_FALSE(ZoneShown(tw.Table(3)));
    tw.Table(1).PayCash(10);
    tw.world().RunFor(1.0);
    EXPECT_TRUE(ZoneShown(tw.Table(2)));
    EXPECT_FALSE(ZoneShown(tw.Table(3))) << "table 2 is still locked";
    tw.Table(2).PayCash(150);
    tw.world().RunFor(1.0);
    EXPECT_TRUE(ZoneShown(tw.Table(3)));
}

// ---- Offering the table -----------------------------------------------------------------------

TEST(TableAvail, OnlyABoughtTableWithNoSeatTakenAndNoCashIsOffered) {
    TableWorld tw(Tables({TableSetup(), TableSetup().Price(100, 0), TableSetup().Seats(2).PerSeat()}));
    tw.Build();
    DiningTable& shared = tw.Table(1);
    DiningTable& perSeat = tw.Table(3);
    EXPECT_TRUE(shared.AvailTable());
    EXPECT_FALSE(tw.Table(2).AvailTable()) << "locked";
    EXPECT_TRUE(perSeat.AvailTable());

    shared.ChairsUsed = 1;
    EXPECT_FALSE(shared.AvailTable()) << "a seat taken";
    shared.ChairsUsed = 0;
    shared.AddCash(&tw.Seat(1, 1), 10);
    EXPECT_FALSE(shared.AvailTable()) << "cash on it";
    // The 10 is a single bundle, so one call empties the stack and the table is on offer again.
    shared.SendCash([](float, Vec3) {});
    EXPECT_TRUE(shared.AvailTable());

    // A per-seat table is judged by its individual seats, so marking one as in use is enough even
    // though ChairsUsed is left alone.
    tw.Seat(3, 2).IsUsing = true;
    EXPECT_FALSE(perSeat.AvailTable()) << "a seat in use";
    tw.Seat(3, 2).IsUsing = false;
    perSeat.AddCash(&tw.Seat(3, 2), 5);
    EXPECT_FALSE(perSeat.AvailTable()) << "a seat holding cash";
    EXPECT_TRUE(perSeat.HaveCash());
}

TEST(TableBase, TheBaseLoadFormsAreNotImplemented) {
    TableWorld tw(Tables({TableSetup()}));
    tw.Build();
    Table& base = tw.Table(1);
    LogCapture log;
    ObjectArray<UnlockPriceData> none;
    // Naming the class in the call skips virtual dispatch and reaches the base version, which the
    // derived table would otherwise override.
    base.Table::LoadStart(none, true);
    EXPECT_EQ(log.Count("Not implemented exception=> " + base.gameObject->name), 1);
    // This table is bought and free, so the base answer of false does not depend on its state.
    EXPECT_FALSE(base.Table::AvailTable());
}

}  // namespace
