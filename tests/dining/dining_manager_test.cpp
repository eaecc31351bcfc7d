#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "core/data.hpp"
#include "core/game_manager.hpp"
#include "dining/chair.hpp"
#include "dining/customer_fixture.hpp"
#include "platform/animator.hpp"
#include "support/temp_folder.hpp"

using namespace orc;
using orc::test::DiningSetup;
using orc::test::DiningWorld;

namespace {

DiningData ReadDiningFile(DiningWorld& dw) {
    auto r = Data::FromBytes<DiningData>(orc::test::ReadBytes(dw.SavePath(dw.dining().diningSo.datName)));
    if (!r.record) throw std::runtime_error("unreadable dining file: " + r.error);
    return *r.record;
}

int Sent(DiningWorld& dw) { return dw.ActiveCustomers(); }

bool AllInQueue(const std::vector<Customer*>& cs) {
    return std::all_of(cs.begin(), cs.end(), [](const Customer* c) { return c->currWork == CustomerWork::InQueue; });
}

}  // namespace

// --- Record ----------------------------------------------------------------------------------

// A first start: the cleared defaults are written at once, nothing is set up for a second, then
// the tables load from that file; customers come only once the tutorial allows them.
TEST(DiningLoad, AFirstStartSavesTheClearedDefaultsAndSetsUpNothingForASecond) {
    DiningSetup setup;
    setup.firstStart = true;
    DiningWorld dw(setup);
    World& w = dw.Build();
    DiningManager& dm = dw.dining();
    ASSERT_TRUE(std::filesystem::exists(dw.SavePath(dm.diningSo.datName)));
    DiningData saved = ReadDiningFile(dw);
    EXPECT_FALSE(saved.SpawnCustomerRegularly);
    for (const auto& e : *saved.tablesUnlockPrice) EXPECT_EQ(e->paidAmount, 0);
    EXPECT_EQ(saved.tablesUnlockPrice->at(0)->unlockPrice, DiningWorld::DefaultDiningRecord().tablesUnlockPrice->at(0)->unlockPrice);
    ASSERT_EQ(saved.barUnlockPrices->size(), 4u);
    EXPECT_EQ(saved.supervisorSpeedLvl, 0);

    w.RunFor(0.9);
    EXPECT_EQ(dw.Table(1).soData(), nullptr) << "no table is set up during the first second";
    w.RunFor(0.2);
    ASSERT_NE(dw.Table(1).soData(), nullptr);
    EXPECT_EQ(dw.Table(1).soData(), &dm.GetDiningData().tablesUnlockPrice->at(0).value());
    EXPECT_FALSE(dw.Table(1).Unlocked);
    EXPECT_EQ(dm.DiningTableUnlockPrice(1), 10);
    EXPECT_EQ(dm.customers.size(), 30u);

    // The tutorial's first table, then its step that lets customers come.
    dw.Table(1).PayCash(dw.Table(1).CashToUnlock());
    w.RunFor(2);
    ASSERT_TRUE(dw.Table(1).Unlocked);
    EXPECT_EQ(Sent(dw), 0) << "the first table does not start the flow by itself";
    dm.StartCustomersIn();
    EXPECT_EQ(Sent(dw), 0) << "not allowed yet";
    dm.GetDiningData().SpawnCustomerRegularly = true;
    dm.StartCustomersIn();
    EXPECT_EQ(Sent(dw), 1);
    EXPECT_TRUE(dm.customerStartComeIn);
}

// A saved record replaces the defaults whole: its prices, its number of tables; pausing writes
// what was paid since.
TEST(DiningLoad, ASavedRecordReplacesTheDefaultsAndPausingSavesIt) {
    DiningData rec = DiningWorld::DefaultDiningRecord();
    rec.tablesUnlockPrice->resize(2);
    rec.tablesUnlockPrice->at(0)->paidAmount = rec.tablesUnlockPrice->at(0)->unlockPrice;
    rec.tablesUnlockPrice->at(1)->unlockPrice = 77;
    rec.tablesUnlockPrice->at(1)->paidAmount = 7;
    rec.customersGoAfterWait = true;
    DiningSetup setup;
    setup.diningRecord = rec;
    DiningWorld dw(setup);
    World& again = dw.Build();
    DiningManager& dm = dw.dining();
    EXPECT_EQ(dm.GetDiningData(), rec);
    EXPECT_TRUE(dw.Table(1).Unlocked);
    EXPECT_EQ(dm.DiningTableUnlockPrice(2), 70);
    EXPECT_EQ(dw.Table(3).soData(), nullptr) << "the record has no entry for it";
    EXPECT_EQ(dm.DiningTableUnlockPrice(3), DiningManager::kNoPrice);
    EXPECT_EQ(dm.DiningTableUnlockPrice(0), DiningManager::kNoPrice);
    EXPECT_EQ(DiningManager::TablesUnlocked, 1);

    again.Step();
    dw.Table(2).PayCash(20);
    EXPECT_EQ(ReadDiningFile(dw).tablesUnlockPrice->at(1)->paidAmount, 7) << "payments live in memory until a pause";
    again.SetApplicationPause(true);
    again.SetApplicationPause(false);
    EXPECT_EQ(ReadDiningFile(dw).tablesUnlockPrice->at(1)->paidAmount, 27);
}

// --- Pool and spawn cycle --------------------------------------------------------------------

TEST(DiningPool, ThirtyHiddenCustomersUnderOneParent) {
    DiningWorld dw(DiningSetup{});
    World& w = dw.Build();
    w.Step();
    DiningManager& dm = dw.dining();
    GameObject* parent = w.Find("CustomersParent");
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(dm.customers.size(), 30u);
    ASSERT_EQ(parent->ChildCount(), 30);
    std::set<std::string> looks;
    for (int i = 0; i < 30; ++i) {
        Customer& c = dw.Pool(i);
        EXPECT_EQ(c.gameObject->name, "Customer " + std::to_string(i));
        EXPECT_EQ(c.gameObject->Parent(), parent);
        EXPECT_FALSE(c.gameObject->ActiveSelf());
        EXPECT_EQ(c.currWork, CustomerWork::None);
        looks.insert(c.animator->gameObject->GetChild(0)->name);
    }
    EXPECT_GE(looks.size(), 2u) << "templates chosen at random";
    EXPECT_EQ(dm.newCustomerPoint, dm.queuePoint->Position());
    EXPECT_FALSE(dm.customerStartComeIn) << "customers are not allowed in this record";
}

// The flow starts only when customers are allowed and there is a table to sit at, a maker to
// make something and a source to make it from.
TEST(DiningFlow, StartCustomersInNeedsPermissionASeatAMakerAndASource) {
    struct Case {
        const char* what;
        DiningSetup setup;
        bool starts;
    };
    auto setup = [](std::vector<int> tables, std::vector<int> makers, int sources, bool allowed) {
        DiningSetup s;
        s.tablesPaid = std::move(tables);
        s.makersPaid = std::move(makers);
        s.appleSourcesPaid = sources;
        s.spawnRegularly = allowed;
        return s;
    };
    const Case cases[] = {
        {"everything", setup({1}, {1}, 1, true), true},
        {"not allowed", setup({1}, {1}, 1, false), false},
        {"no table", setup({}, {1}, 1, true), false},
        {"no maker", setup({1}, {}, 1, true), false},
        {"no source", setup({1}, {1}, 0, true), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DiningWorld dw(k.setup);
        World& w = dw.Build();
        w.Step();
        EXPECT_EQ(dw.dining().customerStartComeIn, k.starts);
        EXPECT_EQ(dw.dining().IsInvoking("SendCustomerInQueue"), k.starts);
        EXPECT_EQ(Sent(dw), k.starts ? 1 : 0);
    }
}

// Each StartCustomersInUnlock starts one more cycle; StartCustomersIn only ever one.
TEST(DiningFlow, EveryTableUnlockedDuringPlayAddsASpawnCycle) {
    struct Case {
        int startIns, unlocks, cycles;
    };
    const Case cases[] = {{1, 0, 1}, {3, 0, 1}, {1, 2, 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.startIns << " starts, " << k.unlocks << " unlocks");
        DiningSetup setup;
        setup.tablesPaid = {};
        setup.spawnRegularly = true;
        DiningWorld dw(setup);
        World& w = dw.Build();
        DiningManager& dm = dw.dining();
        dm.minSpawnTime = dm.maxSpawnTime = 10;
        dm.maxInQueue = 30;
        w.Step();
        EXPECT_EQ(Sent(dw), 0) << "no table: StartCustomersIn waits";
        dw.Table(1).Unlocked = true;  // as a table bought during play would be
        for (int i = 0; i < k.startIns; ++i) dm.StartCustomersIn();
        for (int i = 0; i < k.unlocks; ++i) dm.StartCustomersInUnlock();
        EXPECT_EQ(Sent(dw), k.cycles);
        w.RunFor(10.05);
        EXPECT_EQ(Sent(dw), 2 * k.cycles);
        w.RunFor(10);
        EXPECT_EQ(Sent(dw), 3 * k.cycles);
    }
}

TEST(DiningFlow, StartCustomersInUnlockDoesNothingWhileCustomersAreNotAllowed) {
    DiningWorld dw(DiningSetup{});
    World& w = dw.Build();
    w.Step();
    dw.dining().StartCustomersInUnlock();
    EXPECT_FALSE(dw.dining().IsInvoking("SendCustomerInQueue"));
    EXPECT_EQ(Sent(dw), 0);
}

// Seven in the queue and nowhere to sit: the cycle goes on rescheduling itself, sending no one,
// until someone is seated. The spots run back from the head in steps of customerOffset, each
// shifted sideways by at most 0.25 more than the one before.
TEST(DiningFlow, TheQueueHoldsSevenAndTheCycleWaits) {
    DiningSetup setup;
    setup.tablesPaid = {1};
    setup.spawnRegularly = true;
    DiningWorld dw(setup);
    World& w = dw.Build();
    DiningTable& table = dw.Table(1);
    table.AddCash(table.chairs[0], 20);  // not free: cash on it
    DiningManager& dm = dw.dining();
    w.RunFor(60);
    ASSERT_EQ(dm.queueCustomers.size(), 7u);
    EXPECT_EQ(Sent(dw), 7);
    EXPECT_TRUE(dm.IsInvoking("SendCustomerInQueue"));
    const Vec3 head = dm.queuePoint->Position();
    for (std::size_t k = 0; k < 7; ++k) {
        const Customer* c = dm.queueCustomers[k];
        EXPECT_EQ(c->currWork, CustomerWork::InQueue);
        EXPECT_FLOAT_EQ(c->targetPos.z, head.z + dm.customerOffset.z * static_cast<float>(k));
        EXPECT_LE(std::fabs(c->targetPos.x - head.x), 0.25f * static_cast<float>(k) + 1e-4f);
        EXPECT_FLOAT_EQ(c->targetPos.y, head.y);
    }
    EXPECT_EQ(dm.queueCustomers[0]->targetPos, head);
    w.RunFor(30);
    EXPECT_EQ(Sent(dw), 7);
    EXPECT_TRUE(dm.IsInvoking("SendCustomerInQueue"));

    // Seating the head pair makes room: the queue closes up and the cycle sends again.
    while (table.HaveCash()) table.SendCash([](float, Vec3) {});
    EXPECT_EQ(dm.queueCustomers.size(), 5u);
    EXPECT_EQ(dm.queueCustomers[0]->targetPos, head);
    w.RunFor(12);
    EXPECT_EQ(dm.queueCustomers.size(), 7u);
    EXPECT_EQ(Sent(dw), 9);
}

// --- Seat search -----------------------------------------------------------------------------

// A free four-seat table and three customers waiting: nobody sits, at that table or a later one;
// the fourth arrival seats the whole group, seat i with the i-th in the queue.
TEST(DiningSeats, AFreeTableIsFilledByOneWholeGroupOrNotAtAll) {
    DiningSetup setup;
    setup.tablesPaid = {3, 4};
    DiningWorld dw(setup);
    World& w = dw.Build();
    w.Step();
    DiningManager& dm = dw.dining();
    std::vector<Customer*> q;
    for (int i = 0; i < 3; ++i) q.push_back(dw.SendOne());
    w.RunFor(8);
    for (const Customer* c : q) EXPECT_EQ(c->currWork, CustomerWork::InQueue);
    dm.SeekForSeat();
    EXPECT_EQ(dw.Table(3).ChairsUsed, 0);
    EXPECT_EQ(dw.Table(4).ChairsUsed, 0) << "the search does not look past the first free table";
    EXPECT_EQ(dm.queueCustomers.size(), 3u);

    q.push_back(dw.SendOne());
    ASSERT_TRUE(dw.RunUntil([&] { return q[3]->currWork != CustomerWork::GoingInQueue; }, 10));
    DiningTable& t = dw.Table(3);
    EXPECT_EQ(t.ChairsUsed, 4);
    EXPECT_TRUE(dm.queueCustomers.empty());
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(q[i]->currWork, CustomerWork::GoingOnTable);
        EXPECT_EQ(q[i]->MyChair, t.chairs[i]);
        EXPECT_TRUE(t.chairs[i]->IsUsing);
        EXPECT_EQ(t.chairs[i]->MyCustomer, q[i]);
        EXPECT_EQ(q[i]->MyGroupCustomers.size(), 3u);
        EXPECT_EQ(std::count(q[i]->MyGroupCustomers.begin(), q[i]->MyGroupCustomers.end(), q[i]), 0);
        EXPECT_FALSE(q[i]->waitingQueue);
    }
    EXPECT_EQ(dm.newCustomerPoint, dm.queuePoint->Position()) << "the queue is empty again";
}

// The bar (a later piece of the game) as a plain table with bought stools: with too few waiting
// for the first free table, a free stool takes the first waiting customer.
TEST(DiningSeats, AFreeStoolTakesTheFirstWaitingCustomer) {
    DiningSetup setup;
    setup.tablesPaid = {3};
    DiningWorld dw(setup);
    World& w = dw.Build();
    GameObject* barObj = w.CreateObject("Bar");
    barObj->SetPosition({16, 0, -8});
    Table* bar = barObj->AddComponent<Table>();
    for (int i = 0; i < 2; ++i) {
        GameObject* s = w.CreateObject("Stool" + std::to_string(i + 1), barObj);
        s->SetLocalPosition({static_cast<float>(i), 0, 0});
        Chair* stool = s->AddComponent<Chair>();
        stool->isChair = false;
        stool->Unloked = i == 1;  // only the second is bought
        stool->sittingPoint = w.CreateObject("SittingPoint", s);
        stool->spawnParent = w.CreateObject("SpawnParent", s);
        stool->myTable = bar;
        bar->chairs.push_back(stool);
    }
    DiningManager& dm = dw.dining();
    dm.diningBar = bar;
    Chair* bought = bar->chairs[1];
    bought->CashAmount = 5;  // not free until its cash is taken
    w.Step();
    std::vector<Customer*> q;
    for (int i = 0; i < 3; ++i) q.push_back(dw.SendOne());
    ASSERT_TRUE(dw.RunUntil([&] { return AllInQueue(q); }, 10));
    EXPECT_EQ(dw.Table(3).ChairsUsed, 0);
    EXPECT_FALSE(bought->IsUsing);

    bought->CashAmount = 0;
    dm.SeekForSeat();
    EXPECT_EQ(q[0]->MyChair, bought) << "the first in queue order";
    EXPECT_EQ(q[0]->currWork, CustomerWork::GoingOnTable);
    EXPECT_EQ(bar->ChairsUsed, 1);
    EXPECT_TRUE(bought->IsUsing);
    EXPECT_EQ(bought->MyCustomer, q[0]);
    EXPECT_EQ(dw.Table(3).ChairsUsed, 0);
    EXPECT_EQ(dm.queueCustomers.size(), 2u);
    EXPECT_EQ(q[1]->targetPos, dm.queuePoint->Position()) << "the queue closed up";
    // On the stool the customer orders without a chair to pull in.
    ASSERT_TRUE(dw.RunUntil([&] { return q[0]->myOrder != nullptr; }, 10));
    EXPECT_EQ(q[0]->currWork, CustomerWork::FoodWait);
    EXPECT_FALSE(q[0]->animator->GetBool("IsChair"));
    EXPECT_EQ(q[0]->gameObject->Position(), bought->sittingPoint->Position());
}

// The delayed search runs 2 s after the last request: a second request within the 2 s pushes it
// back.
TEST(DiningSeats, TheDelayedSearchIsPushedBackByASecondRequest) {
    DiningWorld dw(DiningSetup{});
    World& w = dw.Build();
    DiningTable& table = dw.Table(1);
    table.AddCash(table.chairs[0], 20);
    w.RunFor(1);
    DiningManager& dm = dw.dining();
    std::vector<Customer*> pair{dw.SendOne(), dw.SendOne()};
    w.RunFor(8);
    ASSERT_EQ(pair[1]->currWork, CustomerWork::InQueue);
    table.CashAmount = 0;  // emptied without a search of its own
    table.TempCashAmount = 0;
    dm.SeekForSeatWithDelay();
    w.RunFor(1.5);
    dm.SeekForSeatWithDelay();
    w.RunFor(1.9);
    EXPECT_EQ(pair[0]->currWork, CustomerWork::InQueue) << "3.4 s after the first request, 1.9 s after the second";
    w.RunFor(0.2);
    EXPECT_EQ(pair[0]->currWork, CustomerWork::GoingOnTable);
    EXPECT_EQ(table.ChairsUsed, 2);
    EXPECT_FALSE(dm.IsInvoking("SeekForSeat"));
}

// Laying the queue out again can seat a group from inside (a customer already at its new spot
// searches at once); the inner layout is the one that counts.
TEST(DiningSeats, ASearchDuringTheQueueLayoutLeavesTheQueueLaidOutOnce) {
    DiningWorld dw(DiningSetup{});
    World& w = dw.Build();
    w.Step();
    DiningManager& dm = dw.dining();
    const Vec3 head = dm.queuePoint->Position();
    const Vec3 step = dm.customerOffset;
    // A has walked up to the head without arriving yet; B waits at the second spot; C and D
    // wait farther back.
    struct Setup {
        Vec3 at;
        CustomerWork state;
        bool waiting;
    };
    const Setup setups[] = {{head, CustomerWork::GoingInQueue, false},
                            {head + step, CustomerWork::InQueue, true},
                            {head + step * 3, CustomerWork::InQueue, true},
                            {head + step * 4, CustomerWork::InQueue, true}};
    std::vector<Customer*> q;
    for (int i = 0; i < 4; ++i) {
        Customer& c = dw.Pool(i);
        c.gameObject->SetActive(true);
        c.gameObject->SetPosition(setups[i].at);
        c.targetPos = setups[i].at;
        c.currWork = setups[i].state;
        c.waitingQueue = setups[i].waiting;
        dm.queueCustomers.push_back(&c);
        q.push_back(&c);
    }
    dm.ResetCustomersPosesInQueue();
    // A, already at the head, searched: A and B got the table.
    EXPECT_EQ(q[0]->currWork, CustomerWork::GoingOnTable);
    EXPECT_EQ(q[1]->currWork, CustomerWork::GoingOnTable);
    ASSERT_EQ(dm.queueCustomers.size(), 2u);
    EXPECT_FALSE(dm.resetingQueuePoses);
    EXPECT_EQ(q[2]->targetPos, head);
    EXPECT_FLOAT_EQ(q[3]->targetPos.z, head.z + step.z);
    EXPECT_FLOAT_EQ(dm.newCustomerPoint.z, head.z + 2 * step.z) << "the next arrival joins right behind D";
}

// --- Queries ---------------------------------------------------------------------------------

TEST(DiningQueries, PricesProgressCashHoldersAndEatingSpeed) {
    DiningSetup setup;
    setup.tablesPaid = {1, 2};
    DiningWorld dw(setup);
    World& w = dw.Build();
    w.Step();
    DiningManager& dm = dw.dining();
    const DiningData defaults = DiningWorld::DefaultDiningRecord();
    EXPECT_EQ(dm.DiningTableUnlockPrice(1), 0);
    EXPECT_EQ(dm.DiningTableUnlockPrice(3), defaults.tablesUnlockPrice->at(2)->unlockPrice);
    EXPECT_EQ(dm.DiningTableUnlockPrice(5), DiningManager::kNoPrice);

    // Two of four tables, none of four bar entries: (0 + 0.5) / 2.
    EXPECT_FLOAT_EQ(dm.CalculatePercent(), 0.25f);
    auto& bar = *dm.GetDiningData().barUnlockPrices;
    bar[0]->paidAmount = bar[0]->unlockPrice;
    EXPECT_FLOAT_EQ(dm.CalculatePercent(), (0.25f + 0.5f) * 0.5f);
    dm.GetDiningData().unlockBarOnce = true;
    EXPECT_FLOAT_EQ(dm.CalculatePercent(), (1.0f + 0.5f) * 0.5f);
    dm.GetDiningData().barUnlockPrices->clear();
    EXPECT_FLOAT_EQ(dm.CalculatePercent(), 0.5f) << "no bar entries: the tables alone";

    std::vector<Chair*> holders{nullptr};
    dm.TablesHaveCash(holders);
    EXPECT_TRUE(holders.empty());
    dw.Table(2).AddCash(dw.Table(2).chairs[1], 15);
    w.RunFor(1);
    dm.TablesHaveCash(holders);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0], dw.Table(2).chairs[0]) << "the table's first seat stands for it";
    EXPECT_TRUE(dm.IsTableAvail());
    EXPECT_TRUE(dm.IsChairAvail());

    // Eating clips by an item's eatClipVal, played so that one item takes eatingDuration.
    ASSERT_EQ(dm.eatingClips.size(), 3u);
    for (std::size_t i = 0; i < dm.eatingClips.size(); ++i)
        EXPECT_FLOAT_EQ(dm.GetEatSpeed(static_cast<int>(i)), dm.eatingClips[i]->length / 4.0f);
    EXPECT_EQ(dm.GetCustomerEndPoint(), dm.spawnP2->Position());
    LogCapture log;
    EXPECT_FLOAT_EQ(dm.GetEatSpeed(7), 1.0f);
    EXPECT_EQ(log.Count("no eating clip", true), 1);
}

TEST(DiningQueries, RandomPointsStayOnTheirCircle) {
    DiningWorld dw(DiningSetup{});
    dw.Build();
    DiningManager& dm = dw.dining();
    const Vec3 c{3, 1, -2};
    for (int i = 0; i < 200; ++i) {
        Vec3 x = dm.RandomInCircleX(c, 0.25f);
        EXPECT_LE(std::fabs(x.x - c.x), 0.25f + 1e-5f);
        EXPECT_EQ(x.y, c.y);
        EXPECT_EQ(x.z, c.z);
        Vec3 z = dm.RandomInCircleZ(c, 2);
        EXPECT_EQ(z.x, c.x);
        // cos over 180..324 degrees: from -1 up to cos 324 (0.81).
        EXPECT_GE(z.z - c.z, -2.0f - 1e-5f);
        EXPECT_LE(z.z - c.z, 2 * std::cos(324 * Mathf::Deg2Rad) + 1e-4f);
        Vec3 xz = dm.RandomInCircleXZ(c, 2);
        EXPECT_NEAR(Vec3::Distance(xz, c), 2.0f, 1e-4f);
    }
}
