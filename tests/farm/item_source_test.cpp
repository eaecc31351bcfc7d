#include "farm/item_source.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "farm/farm_fixture.hpp"
#include "player/player_controller.hpp"
#include "ui/tutorial_manager.hpp"

using namespace orc;
using orc::test::EntrySetup;
using orc::test::FarmSetup;
using orc::test::FarmWorld;
using orc::test::SourceSetup;

namespace {

// One apple source with a saved record of `paid` out of `price`.
FarmSetup OneApple(int price, int paid, int gate = 1) {
    FarmSetup setup;
    setup.sources = {{"Apple", 1, gate}};
    setup.ports = {{"Apple", {{1, price, paid}}}};
    return setup;
}

// Launches on a saved record equal to the setup's defaults.
struct Loaded {
    FarmWorld fw;
    explicit Loaded(const FarmSetup& setup) : fw(setup) { fw.Resume(); }
    World& w() { return fw.world(); }
    ItemSource& s(std::string_view name = "AppleSource1") { return fw.Source(name); }
    float Now() { return static_cast<float>(w().time.time); }
};

bool SpotsActive(ItemSource& s, bool on) {
    for (GameObject* spot : s.pickedItems) {
        if (spot->ActiveSelf() != on) return false;
    }
    return true;
}

// Records, when its object is shown, whether the fill bar was tweening at that moment.
struct TweenProbe : Behaviour {
    GameObject* watched = nullptr;
    bool seen = false;
    bool tweening = false;
    void OnEnable() override {
        seen = true;
        tweening = world->GetTweens().IsTweening(watched);
    }
};

}  // namespace

// ---- Loading from the record ------------------------------------------------------------------

TEST(ItemSourceLoad, APartlyPaidRecordShowsTheRemainingPriceAndUnlocksAfterTheRestIsPaid) {
    Loaded l(OneApple(100, 40));
    ItemSource& s = l.s();
    EXPECT_FALSE(s.Unlocked);
    EXPECT_EQ(l.fw.Label("AppleSource1"), "$60");
    EXPECT_FLOAT_EQ(l.fw.Fill("AppleSource1"), 0.4f);
    EXPECT_TRUE(l.fw.Zone("AppleSource1")->ActiveSelf());
    EXPECT_EQ(l.fw.Model("AppleSource1")->LocalScale(), Vec3::Zero());
    EXPECT_TRUE(SpotsActive(s, false));
    EXPECT_EQ(s.CashToUnlock(), 60);
    // The source pays into the record itself, not a copy.
    UnlockPriceData& entry = *(*(*l.fw.farm().GetInventoryData().inventPorts)[0]->unlockPrices)[0];
    EXPECT_EQ(s.UnlockData(), &entry);

    s.PayCash(60);
    EXPECT_EQ(entry.paidAmount, 100);
    EXPECT_EQ(l.fw.Label("AppleSource1"), "$0");
    l.w().RunFor(0.7);  // the fill and the zone and model tweens are still running
    EXPECT_FALSE(s.Unlocked);
    EXPECT_EQ(s.StockCount, 0);
    l.w().RunFor(0.2);
    EXPECT_TRUE(s.Unlocked);
    EXPECT_EQ(s.StockCount, 3);
    EXPECT_FLOAT_EQ(l.fw.Fill("AppleSource1"), 1.0f);
    EXPECT_EQ(l.fw.Model("AppleSource1")->LocalScale(), Vec3::One());
    // The zone shrinks away but stays active.
    EXPECT_EQ(l.fw.Zone("AppleSource1")->LocalScale(), Vec3::Zero());
    EXPECT_TRUE(l.fw.Zone("AppleSource1")->ActiveSelf());
    EXPECT_TRUE(SpotsActive(s, true));
    EXPECT_TRUE(s.IsInvoking("CheckForResetItems"));
    EXPECT_TRUE(s.SendItem());
}

TEST(ItemSourceLoad, AnEntryPaidInFullLoadsUnlockedAndGivesOutAtOnce) {
    struct Case {
        int price, paid;
        bool unlocked;
    };
    for (Case c : {Case{100, 100, true}, Case{100, 130, true}, Case{0, 0, true}, Case{100, 99, false}}) {
        // The content's defaults are sound (it refuses a zero price or an overpaid one); a save may not be.
        FarmWorld fw(OneApple(100, 0));
        fw.WriteSave(FarmWorld::Record(OneApple(c.price, c.paid)));
        fw.Build();
        ItemSource& s = fw.Source("AppleSource1");
        SCOPED_TRACE(testing::Message() << c.paid << "/" << c.price);
        EXPECT_EQ(s.Unlocked, c.unlocked);
        EXPECT_EQ(fw.Zone("AppleSource1")->ActiveSelf(), !c.unlocked);
        if (!c.unlocked) {
            EXPECT_FALSE(s.SendItem());
            continue;
        }
        EXPECT_EQ(s.StockCount, 3);
        EXPECT_EQ(fw.Model("AppleSource1")->LocalScale(), Vec3::One());
        EXPECT_TRUE(SpotsActive(s, true));
        EXPECT_EQ(s.lastPickedTime, std::vector<float>(3, -1000.0f));
        EXPECT_TRUE(s.SendItem());  // at time 0
    }
}

TEST(ItemSourceLoad, TheStockStartsAtThreeWhateverTheNumberOfSpots) {
    FarmSetup setup = OneApple(10, 10);
    setup.sources[0].spots = 5;
    Loaded l(setup);
    EXPECT_EQ(l.s().StockCount, 3);
    EXPECT_EQ(l.s().lastPickedTime.size(), 5u);
}

TEST(ItemSourceLoad, TheRefreshOnAnUnlockedSourceOnlyHidesTheZone) {
    Loaded l(OneApple(10, 10));
    ItemSource& s = l.s();
    ASSERT_TRUE(s.SendItem());
    ASSERT_TRUE(s.SendItem());
    l.fw.Zone("AppleSource1")->SetActive(true);
    s.LoadStart();
    EXPECT_FALSE(l.fw.Zone("AppleSource1")->ActiveSelf());
    EXPECT_EQ(s.StockCount, 1);
    EXPECT_EQ(s.lastPickIndex, 2);
    EXPECT_TRUE(SpotsActive(s, true));
    EXPECT_EQ(l.fw.Model("AppleSource1")->LocalScale(), Vec3::One());
}

TEST(ItemSourceLoad, TheRefreshOnALockedSourceShowsTheZoneOnceTheGateIsPassed) {
    Loaded l(OneApple(100, 25, /*gate=*/4));
    ItemSource& s = l.s();
    EXPECT_FALSE(l.fw.Zone("AppleSource1")->ActiveSelf());  // step 2 is not above 4
    EXPECT_EQ(l.fw.Label("AppleSource1"), "$75");
    s.LoadStart();
    EXPECT_FALSE(l.fw.Zone("AppleSource1")->ActiveSelf());
    TutorialManager::inst->TutorialIndex = 5;
    s.LoadStart();
    EXPECT_TRUE(l.fw.Zone("AppleSource1")->ActiveSelf());
    EXPECT_EQ(l.fw.Label("AppleSource1"), "$75");
    EXPECT_FLOAT_EQ(l.fw.Fill("AppleSource1"), 0.25f);
}

// ---- Dependencies -----------------------------------------------------------------------------

// A dependent shows its zone as soon as its last dependency unlocks, whether its gate was passed
// at load (it registered then) or only later (the start-up refresh registered it): a later stage's
// station is not held back until a restart.
TEST(ItemSourceDependencies, ALockedDependentShowsItsZoneWhenTheLastDependencyUnlocks) {
    for (int gate : {1, 4}) {  // the tutorial stands at step 2 during the load
        SCOPED_TRACE(gate);
        FarmSetup setup;
        setup.sources = {{"Apple", 1}, {"Apple", 2}, {"Grape", 1, gate, {"AppleSource1", "AppleSource2"}}};
        setup.ports = {{"Apple", {{1, 10, 0}, {2, 10, 0}}}, {"Grape", {{1, 50, 0}}}};
        Loaded l(setup);
        EXPECT_FALSE(l.fw.Zone("GrapeSource1")->ActiveSelf());
        TutorialManager::inst->TutorialIndex = 5;  // the gate is passed from now on
        l.fw.Buy("AppleSource1");
        EXPECT_FALSE(l.fw.Zone("GrapeSource1")->ActiveSelf()) << "one dependency is still locked";
        l.fw.farm().DoStartItemSources();  // refreshes register once: one recheck per dependency
        l.fw.farm().DoStartItemSources();
        EXPECT_EQ(l.s("AppleSource2").OnUnlockActList.size(), 1u);
        l.fw.Buy("AppleSource2");
        EXPECT_TRUE(l.fw.Zone("GrapeSource1")->ActiveSelf());
    }
}

TEST(ItemSourceDependencies, ADependencyLoadedUnlockedDoesNotHoldTheZoneBack) {
    FarmSetup setup;
    setup.sources = {{"Apple", 1}, {"Apple", 2, 1, {"AppleSource1"}}};
    setup.ports = {{"Apple", {{1, 10, 10}, {2, 10, 0}}}};
    Loaded l(setup);
    EXPECT_TRUE(l.fw.Zone("AppleSource2")->ActiveSelf());
    EXPECT_TRUE(l.s("AppleSource1").OnUnlockActList.empty());
}

// ---- Paying -----------------------------------------------------------------------------------

TEST(ItemSourcePay, APartPaymentMovesTheLabelAtOnceAndTheBarOverThreeTenths) {
    Loaded l(OneApple(1500, 100));
    ItemSource& s = l.s();
    s.PayCash(200);
    EXPECT_EQ(l.fw.Label("AppleSource1"), "$1,200");
    EXPECT_LT(l.fw.Fill("AppleSource1"), 0.2f);
    l.w().RunFor(0.15);
    s.PayCash(300);  // stops the running fill and starts a new one
    l.w().RunFor(0.35);
    EXPECT_FLOAT_EQ(l.fw.Fill("AppleSource1"), 0.4f);
    EXPECT_EQ(l.fw.Label("AppleSource1"), "$900");
    EXPECT_FALSE(s.Unlocked);
    EXPECT_FALSE(s.UnlockStarted());
}

TEST(ItemSourcePay, TheFirstAppleAndGrapeSourcesReportTheirTutorialStepBeforeTheBarStartsFilling) {
    struct Case {
        const char* kind;
        int id;
        int step;      // the tutorial's step at the payment
        int stepAfter;
    };
    const Case cases[] = {
        {"Apple", 1, 6, 7},
        {"Grape", 1, 17, 18},
        {"Apple", 2, 6, 6},
        {"Grape", 2, 17, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << c.id);
        FarmSetup setup;
        setup.sources = {{c.kind, c.id}};
        setup.ports = {{c.kind, {{c.id, 100, 50}}}};
        Loaded l(setup);
        std::string name = std::string(c.kind) + "Source" + std::to_string(c.id);
        TutorialManager& tut = *TutorialManager::inst;
        tut.TutorialIndex = c.step;
        // Entering the next step shows its object: the probe there sees whether the bar moves yet.
        GameObject* next = l.w().CreateObject("Step" + std::to_string(c.stepAfter));
        next->SetActive(false);
        auto* probe = next->AddComponent<TweenProbe>();
        probe->watched = l.fw.Source(name).unlockBar->gameObject;
        tut.tutorialSteps.assign(static_cast<std::size_t>(c.step + 1), nullptr);
        tut.tutorialSteps[static_cast<std::size_t>(c.step)] = next;

        l.fw.Source(name).PayCash(50);
        EXPECT_EQ(tut.TutorialIndex, c.stepAfter);
        EXPECT_EQ(probe->seen, c.stepAfter != c.step);
        EXPECT_FALSE(probe->tweening);
        EXPECT_TRUE(l.w().GetTweens().IsTweening(probe->watched));
    }
}

TEST(ItemSourcePay, TheUnlockPushesThePlayerToTheNearestPointAndRunsTheUnlockActionsOnce) {
    FarmSetup setup = OneApple(100, 0);
    setup.player = true;
    Loaded l(setup);
    ItemSource& s = l.s();
    ASSERT_NE(PlayerController::inst, nullptr);
    GameObject* player = PlayerController::inst->gameObject;
    player->SetPosition(s.gameObject->Position() + Vec3{0, 0, -3});  // nearer to "Near" than to "Far"
    int runs = 0;
    s.OnUnlockActList.emplace_back([&runs] { ++runs; });
    s.OnUnlockActList.emplace_back();  // an empty entry is skipped
    s.PayCash(100);
    s.PayCash(0);  // a late call does not play the sequence again
    l.w().RunFor(0.3 + 0.05);
    EXPECT_FALSE(s.Unlocked);
    l.w().RunFor(0.3);  // the player's move takes 0.25 s
    EXPECT_LT(Vec3::Distance(player->Position(), s.gameObject->Find("Points/Near")->Position()), 1e-3f);
    l.w().RunFor(0.3);
    EXPECT_TRUE(s.Unlocked);
    l.w().RunFor(1.0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(s.UnlockData()->paidAmount, 100);
}

TEST(ItemSourcePay, APaymentIntoASourceWithoutRecordIsLoggedAndChangesNothing) {
    FarmSetup setup;
    setup.sources = {{"Apple", 1}, {"Apple", 2}};
    setup.ports = {{"Apple", {{1, 10, 0}, {2, 10, 0}}}};
    FarmWorld fw(setup);
    FarmSetup saved = setup;
    saved.ports = {{"Apple", {{1, 10, 0}}}};  // a save from content without the second source
    fw.WriteSave(FarmWorld::Record(saved));
    fw.Build();
    LogCapture log;
    ItemSource& s = fw.Source("AppleSource2");
    s.PayCash(10);
    s.LoadStart();
    fw.world().RunFor(1);
    EXPECT_TRUE(log.Contains("Item source has no unlock record=>"));
    EXPECT_FALSE(s.Unlocked);
    EXPECT_FALSE(fw.Zone("AppleSource2")->ActiveSelf());
}

TEST(ItemSourcePay, TheDesignEventNamesTheKindAndTheRecordId) {
    FarmSetup setup;
    setup.sources = {{"Grape", 2}};
    setup.ports = {{"Grape", {{2, 10, 0}}}};
    Loaded l(setup);
    EXPECT_EQ(l.s("GrapeSource2").UnlockEventName(), "Map1:Farm:UnlockSource:Grape:2");
}

// ---- Giving out and growing back --------------------------------------------------------------

TEST(ItemSourceGive, ThreeSpotsGiveOutInTurnAndTheFourthWaitsForSpotZerosGap) {
    Loaded l(OneApple(10, 10));
    ItemSource& s = l.s();
    l.w().RunFor(0.5);
    const float t0 = l.Now();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.SendItem()) << i;
    EXPECT_EQ(s.StockCount, 0);
    EXPECT_EQ(s.lastPickIndex, 3);
    EXPECT_TRUE(s.GetComponent<Animator>()->GetBool("Baking"));
    l.w().RunFor(0.2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l.fw.Spot("AppleSource1", i)->LocalScale(), Vec3::Zero());

    // Frame by frame: refused while spot 0's gap runs, given on the first frame it has passed.
    int refused = 0;
    while (true) {
        int stockBefore = s.StockCount;
        bool given = s.SendItem();
        if (given) {
            EXPECT_GE(l.Now(), t0 + 1.5f);
            break;
        }
        ++refused;
        EXPECT_LT(l.Now(), t0 + 1.5f);
        EXPECT_EQ(s.lastPickIndex, 0);
        EXPECT_EQ(s.StockCount, stockBefore);
        l.w().Step();
        ASSERT_LT(l.Now(), t0 + 2.0f);
    }
    EXPECT_GT(refused, 60);
    EXPECT_EQ(s.lastPickIndex, 1);
}

TEST(ItemSourceGive, SpotZeroGivesExactlyAtItsGapBeforeTheRegrowTickAndTheStockStaysAtZero) {
    Loaded l(OneApple(10, 10));  // regrow ticks at 1, 2, 3 ... s
    ItemSource& s = l.s();
    l.w().RunFor(1.25);
    const float t0 = l.Now();
    ASSERT_EQ(l.fw.GiveAll("AppleSource1"), 3);
    while (l.Now() < t0 + 1.5f) l.w().Step();  // 2.75 s: the tick at 2 s was too early
    EXPECT_EQ(l.fw.Spot("AppleSource1", 0)->LocalScale().x, 0.0f) << "not grown back yet";
    EXPECT_EQ(s.StockCount, 0);
    EXPECT_TRUE(s.SendItem());
    EXPECT_EQ(s.StockCount, 0) << "clamped";
    // At 3 s the two other spots grow back; spot 0 gave out again at 2.75 s and waits.
    l.w().RunFor(0.5);
    EXPECT_EQ(s.StockCount, 2);
    EXPECT_EQ(l.fw.Spot("AppleSource1", 0)->LocalScale().x, 0.0f);
    EXPECT_EQ(l.fw.Spot("AppleSource1", 1)->LocalScale(), Vec3::One());
    EXPECT_TRUE(s.GetComponent<Animator>()->GetBool("Baking"));
    l.w().RunFor(2.0);  // spot 0 may grow from 4.25 s: the tick at 5 s regrows it
    EXPECT_EQ(s.StockCount, 3);
    EXPECT_EQ(l.fw.Spot("AppleSource1", 0)->LocalScale(), Vec3::One());
    EXPECT_FALSE(s.GetComponent<Animator>()->GetBool("Baking"));
}

TEST(ItemSourceGive, AnEmptiedSpotGrowsBackOnTheFirstTickAtLeastItsGapLater) {
    struct Case {
        double emptiedAt;  // game seconds; ticks fall on whole seconds
        double grownBy;    // the first tick at least 1.5 s later, plus the 0.15 s grow
    };
    for (Case c : {Case{1.1, 3.15}, Case{1.5, 3.15}, Case{1.6, 4.15}}) {
        SCOPED_TRACE(c.emptiedAt);
        Loaded l(OneApple(10, 10));
        ItemSource& s = l.s();
        l.w().RunFor(c.emptiedAt);
        ASSERT_TRUE(s.SendItem());
        EXPECT_EQ(s.StockCount, 2);
        l.w().RunFor(c.grownBy - c.emptiedAt - 0.2);
        EXPECT_EQ(s.StockCount, 2);
        l.w().RunFor(0.25);
        EXPECT_EQ(s.StockCount, 3);
        EXPECT_EQ(l.fw.Spot("AppleSource1", 0)->LocalScale(), Vec3::One());
    }
}

TEST(ItemSourceGive, ALockedSourceGivesNothing) {
    Loaded l(OneApple(100, 0));
    EXPECT_FALSE(l.s().SendItem());
    EXPECT_EQ(l.s().StockCount, 0);
}

// ---- The player's landing point --------------------------------------------------------------

TEST(ItemSourcePoints, TheNearestPointWinsAndTheEarliestAmongEquals) {
    Loaded l(OneApple(10, 0));
    ItemSource& s = l.s();
    GameObject* a = l.w().CreateObject("A");
    GameObject* b = l.w().CreateObject("B");
    a->SetPosition({1, 0, 0});
    b->SetPosition({-1, 0, 0});
    s.playerTargetPoints = {a, b};
    EXPECT_EQ(s.NearestPosToPlayer({0, 0, 0}), a->Position());   // equal: the earliest
    EXPECT_EQ(s.NearestPosToPlayer({-0.5f, 0, 3}), b->Position());
    s.playerTargetPoints.clear();
    EXPECT_EQ(s.NearestPosToPlayer({4, 0, 2}), (Vec3{4, 0, 2})) << "no point: the player stays";
}
