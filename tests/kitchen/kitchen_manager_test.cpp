/*
 * Tests the kitchen manager against worlds built from small setups: loading and saving, ladders
 * and completion, queries for staff, the choice of what customers order, and the rejection of
 * inconsistent content. Tests of a running kitchen use Loaded, which writes farm and kitchen saves
 * before building; tests of first starts and damaged files drive KitchenWorld directly. Expected
 * numbers follow from the fixture's defaults: price 100, speeds {6, 5, 4, 3, 2}, capacities {3, 4,
 * 5, 6, 8} and weight 10 per maker. Changing those defaults changes what many of these tests
 * should expect.
 */
#include "kitchen/kitchen_manager.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/game_manager.hpp"
#include "kitchen/kitchen_fixture.hpp"
#include "platform/log.hpp"
#include "platform/nrbf/json.hpp"
#include "platform/random.hpp"
#include "support/temp_folder.hpp"
#include "ui/tutorial_manager.hpp"

using namespace orc;
using orc::test::Bought;
using orc::test::EntrySetup;
using orc::test::KitchenSetup;
using orc::test::KitchenWorld;
using orc::test::MakerSetup;
using orc::test::With;
using orc::test::PortSetup;
using orc::test::SourceSetup;

namespace {

// Locked makers at the setup's defaults. Tests copy one and change the copy, or pass it through
// Bought.
const MakerSetup kAppleGlass = orc::test::AppleGlassMaker();
const MakerSetup kGrapeGlass = orc::test::GrapeGlassMaker();
const MakerSetup kMixedGlass = orc::test::MixedGlassMaker();
const MakerSetup kMixedBowl = orc::test::MixedBowlMaker();

// One apple and one grape source, each bought or not in the farm file of a previous run.
void AddSources(KitchenSetup& setup, bool apple, bool grape) {
    // Each source has one port priced at 100, paid either in full or not at all. Call this before
    // constructing Loaded, which writes the farm's save from the setup it is given.
    setup.farm.sources = {{"Apple", 1}, {"Grape", 1}};
    setup.farm.ports = {{"Apple", {{1, 100, apple ? 100 : 0}}}, {"Grape", {{1, 100, grape ? 100 : 0}}}};
}

// A world that starts from existing saves. Both files are written before Build, so the makers are
// set up as soon as the constructor returns; without a kitchen file that would take another second
// of play. The accessors look their objects up anew, so they stay usable after kw.Relaunch(),
// whereas a reference taken earlier should not be reused.
struct Loaded {
    KitchenWorld kw;
    explicit Loaded(const KitchenSetup& setup) : kw(setup) {
        kw.fw.WriteSave(orc::test::FarmWorld::Record(setup.farm));
        kw.WriteSave(KitchenWorld::Record(setup));
        kw.Build();
    }
    World& w() { return kw.world(); }
    KitchenManager& k() { return kw.kitchen(); }
    ItemMaker& m(std::size_t i) { return kw.Maker(i); }
};

// Passing `served` equal to `qty` gives an order that is no longer outstanding.
OrderPtr NewOrder(ItemName kind, int qty, int served = 0) {
    auto o = std::make_shared<Order>(kind, qty, nullptr);
    o->ServedQty = served;
    return o;
}

// A seed whose first draw in [0, range) is `value`.
std::uint64_t SeedDrawing(int range, int value) {
    // Tries seeds in turn, so the result is the same on every run. The upper bound of Range is
    // exclusive: a value equal to `range` is never drawn and ends in the throw below. Only the
    // first draw is fixed, so the code under test must not draw anything else before it.
    for (std::uint64_t seed = 1; seed < 100000; ++seed) {
        Random r(seed);
        if (r.Range(0, range) == value) return seed;
    }
    throw std::runtime_error("no seed draws the value");
}

// Makes the first `n` makers orderable with the given weights and sets their bands.
void MakeOrderable(KitchenManager& k, std::vector<int> weights, std::vector<bool> orderable) {
    // Sets the flags directly, without buying makers or unlocking sources. `orderable` needs one
    // entry per maker in the kitchen. SetProbVals has to come last because it works the bands out
    // from the weights and flags set here.
    k.orderProb = std::move(weights);
    for (std::size_t i = 0; i < k.itemMakers.size(); ++i) {
        k.itemMakers[i]->Unlocked = orderable[i];
        k.itemMakers[i]->AddInProb = orderable[i];
    }
    k.SetProbVals();
}

}  // namespace

// ---- Loading and saving -----------------------------------------------------------------------

TEST(KitchenLoad, AFirstStartZeroesTheDefaultsSavesThemAndLoadsThemASecondLater) {
    // The defaults hold a partial payment, levels and stocks on purpose, so that each zero
    // expected below shows a value that was cleared and not one that was zero anyway.
    MakerSetup started = kAppleGlass;
    started.paid = 50;
    started.speedLvl = 2;
    started.capLvl = 3;
    started.stock = 2;
    started.stocks = {1};
    KitchenSetup setup = With({started, kMixedGlass});
    setup.waiters = {{1, 300, 300}, {2, 900, 10}};
    // No save is written here, which is what makes this a first start.
    KitchenWorld kw(setup);
    LogCapture log;
    World& w = kw.Build();
    EXPECT_EQ(log.Count("saved file not found=>"), 2) << "the farm's and the kitchen's";
    ASSERT_TRUE(kw.SaveExists());
    KitchenData saved = kw.ReadSave();
    for (const auto& e : *saved.makersData) {
        EXPECT_EQ(e->unlockData->paidAmount, 0);
        EXPECT_EQ(e->speedLvl, 0);
        EXPECT_EQ(e->capLvl, 0);
        EXPECT_EQ(e->madeItemStock, 0);
        EXPECT_EQ(*e->madeWithItemsStocks, std::vector<int>(e->madeWithItems->size(), 0));
    }
    EXPECT_EQ((*saved.makersData)[0]->unlockData->unlockPrice, 100) << "prices stay";
    EXPECT_EQ((*saved.makersData)[1]->madeItem, ItemName::MixedGlass);
    EXPECT_EQ((*saved.workersUnlock)[0]->paidAmount, 0);
    EXPECT_EQ((*saved.workersUnlock)[1]->paidAmount, 0);
    EXPECT_EQ(*saved.waitersSpeedLvl, (std::vector<int>{0, 0}));
    EXPECT_EQ(*saved.waitersCapLvl, (std::vector<int>{0, 0}));
    EXPECT_EQ(kw.Maker(0).UnlockData(), nullptr) << "no maker is set up before the second load";

    // 0.9 and then 0.2 seconds bracket the one-second delay: nothing is set up at 0.9, and both
    // makers are by 1.1.
    w.RunFor(0.9);
    EXPECT_EQ(kw.Maker(0).UnlockData(), nullptr);
    w.RunFor(0.2);
    // Both makers still cost the full 100, so the 50 paid in the first maker's defaults is gone
    // from the live record as well as from the file.
    for (std::size_t i = 0; i < 2; ++i) {
        ItemMaker& m = kw.Maker(i);
        ASSERT_NE(m.UnlockData(), nullptr);
        EXPECT_FALSE(m.Unlocked);
        EXPECT_EQ(m.Id, static_cast<int>(i) + 1);
        EXPECT_EQ(m.BakedStock, 0);
        EXPECT_EQ(m.CashToUnlock(), 100);
    }
    EXPECT_EQ(log.Count("saved file not found=>"), 2) << "the second load found the file";
}

TEST(KitchenLoad, WhenTheDefaultsCannotBeWrittenTheyAreUsedAfterASecond) {
    KitchenWorld kw(With({kAppleGlass}));
    // The data folder lies below directories that don't exist. The world is built through the
    // inner TestWorld because KitchenWorld::Build takes no options.
    WorldOptions unwritable;
    unwritable.dataFolder = kw.fw.tw.DataDir() + "/no/such/folder";
    World& w = kw.fw.tw.Build(unwritable);
    // Runs past the one-second delay, when the load is tried again and still finds no file.
    w.RunFor(1.1);
    EXPECT_NE(kw.Maker(0).UnlockData(), nullptr) << "the kitchen plays on from its cleared defaults";
    EXPECT_FALSE(kw.kitchen().IsInvoking("LoadData")) << "and stops asking for a file";
}

TEST(KitchenLoad, ARecordEntryNoMakerMakesIsLoggedAndStopsTheMakerSetUp) {
    // Both makers are bought in the record, so IsAnyMakerUnlocked would return true if even one
    // entry had been applied.
    KitchenSetup setup = With({Bought(kAppleGlass), Bought(kGrapeGlass)});
    KitchenWorld kw(setup);
    // Only the first entry is changed. The second stays valid, which shows that set-up stops at
    // the bad entry instead of passing over it.
    KitchenData rec = KitchenWorld::Record(setup);
    (*rec.makersData)[0]->madeItem = ItemName::MixedBowl;
    kw.WriteSave(rec);
    LogCapture log;
    kw.Build();
    EXPECT_EQ(log.Count("=> makersData[0]: no maker makes MixedBowl"), 1);
    EXPECT_EQ(kw.Maker(0).UnlockData(), nullptr);
    EXPECT_EQ(kw.Maker(1).UnlockData(), nullptr) << "the entries after the bad one are skipped";
    EXPECT_FALSE(kw.kitchen().IsAnyMakerUnlocked());
}

// With neither a readable file nor a last good copy the kitchen starts as on a first start,
// after keeping the unreadable file aside.
TEST(KitchenLoad, AnUnreadableFileWithoutAGoodCopyIsKeptAsideAndTheMakersStartFromTheDefaults) {
    KitchenWorld kw(With({kAppleGlass}));
    orc::test::WriteBytes(kw.SavePath(), std::vector<std::uint8_t>{1, 2, 3});
    World& w = kw.Build();
    // A pending LoadData right after Build is the mark of a first start; with a readable save the
    // makers are already set up by then.
    EXPECT_TRUE(kw.kitchen().IsInvoking("LoadData")) << "a first start";
    w.RunFor(1.1);
    EXPECT_NE(kw.Maker(0).UnlockData(), nullptr);
    EXPECT_FALSE(kw.Maker(0).Unlocked);
    EXPECT_EQ(orc::test::ReadBytes(kw.SavePath() + ".unreadable-1"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(KitchenLoad, PausingWritesTheMakersStocksAndANewWorldRestoresThem) {
    // Three makers cover three states: apple with room to work, mixed with finished stock 3 at its
    // level 1 capacity of 3, and grape locked.
    KitchenSetup setup = With({Bought(kAppleGlass, 1, {2}), Bought(kMixedGlass, 3, {2, 1}), kGrapeGlass});
    AddSources(setup, true, false);
    Loaded l(setup);
    ItemMaker& apple = l.m(0);
    // The load takes one of the two apples for a cycle, and at 6 seconds per item the glass lands
    // after 4.8 seconds, raising the finished stock from 1 to 2. The apple received next brings
    // the ingredient stock from 1 back to 2.
    l.w().RunFor(5);  // one cycle delivered, the next running
    apple.ReceiveItem(ItemName::Apple);
    ASSERT_EQ(apple.BakedStock, 2);
    ASSERT_EQ(apple.pickedItemsStocks, std::vector<int>{2});
    // Level and payment are changed in the record directly, without buying anything, so the file
    // can only get them from the save at the pause.
    l.m(0).SoData->speedLvl = 3;
    l.m(2).SoData->unlockData->paidAmount = 30;

    l.w().SetApplicationPause(true);
    KitchenData saved = l.kw.ReadSave();
    EXPECT_EQ((*saved.makersData)[0]->madeItemStock, 2);
    EXPECT_EQ(*(*saved.makersData)[0]->madeWithItemsStocks, std::vector<int>{2});
    EXPECT_EQ((*saved.makersData)[0]->speedLvl, 3);
    EXPECT_EQ((*saved.makersData)[1]->madeItemStock, 3);
    EXPECT_EQ(*(*saved.makersData)[1]->madeWithItemsStocks, (std::vector<int>{2, 1}));
    EXPECT_EQ((*saved.makersData)[2]->unlockData->paidAmount, 30);
    EXPECT_EQ(*(*saved.makersData)[2]->madeWithItemsStocks, std::vector<int>{0}) << "a locked maker holds none";

    // Builds again from the file just written. The apple maker starts a cycle, which takes its
    // ingredients from 2 to 1, and speed level 3 gives 4 seconds per item. The mixed maker is at
    // capacity, so its {2, 1} stays untouched. Grape has 100 - 30 = 70 left to pay.
    l.kw.Relaunch();
    EXPECT_EQ(l.m(0).BakedStock, 2);
    EXPECT_EQ(KitchenWorld::Shown(l.m(0).bakedItems), 2);
    EXPECT_EQ(KitchenWorld::Shown(l.m(0).pickedItems[0]), 2);
    EXPECT_TRUE(l.m(0).Making) << "the restored apple starts a fresh cycle";
    EXPECT_EQ(l.m(0).pickedItemsStocks, std::vector<int>{1});
    EXPECT_FLOAT_EQ(l.m(0).makingTime, 4);
    EXPECT_EQ(l.m(1).BakedStock, 3);
    EXPECT_EQ(l.m(1).pickedItemsStocks, (std::vector<int>{2, 1}));
    EXPECT_EQ(l.m(2).CashToUnlock(), 70);
}

// A cycle running at the pause is not lost with the restart: its ingredients go back into the
// stores and it runs again, or, with the stores full, its item counts as made.
TEST(KitchenLoad, ACycleRunningAtThePauseIsKeptByTheSave) {
    // Sets up both outcomes. The mixed maker's cycle takes {2, 1} down to {1, 0}, which leaves
    // room to give the ingredients back. The apple maker goes from 3 to 2 and is then refilled to
    // its capacity of 3, so its apple has nowhere to return to.
    Loaded l(With({Bought(kMixedGlass, 0, {2, 1}), Bought(kAppleGlass, 1, {3})}));
    ItemMaker& mixed = l.m(0);
    ItemMaker& apple = l.m(1);
    ASSERT_TRUE(mixed.Making);
    ASSERT_EQ(mixed.pickedItemsStocks, (std::vector<int>{1, 0}));
    ASSERT_TRUE(apple.Making);
    apple.ReceiveItem(ItemName::Apple);
    ASSERT_EQ(apple.pickedItemsStocks, std::vector<int>{3}) << "the stores are full again";

    // Mixed is saved as {2, 1} with no finished item. Apple keeps 3 ingredients, and its finished
    // stock goes from 1 to 2 for the glass in progress.
    l.w().SetApplicationPause(true);
    KitchenData saved = l.kw.ReadSave();
    EXPECT_EQ((*saved.makersData)[0]->madeItemStock, 0);
    EXPECT_EQ(*(*saved.makersData)[0]->madeWithItemsStocks, (std::vector<int>{2, 1}));
    EXPECT_EQ((*saved.makersData)[1]->madeItemStock, 2);
    EXPECT_EQ(*(*saved.makersData)[1]->madeWithItemsStocks, std::vector<int>{3});

    // Loading {2, 1} starts the cycle again and leaves {1, 0}, the same state as before the pause.
    // The second save then has to match the first, so repeated restarts neither create nor lose
    // ingredients.
    l.kw.Relaunch();
    EXPECT_TRUE(l.m(0).Making) << "the cycle runs again";
    EXPECT_EQ(l.m(0).pickedItemsStocks, (std::vector<int>{1, 0}));
    EXPECT_EQ(l.m(1).BakedStock, 2);
    l.w().SetApplicationPause(true);
    KitchenData again = l.kw.ReadSave();
    EXPECT_EQ(*(*again.makersData)[0]->madeWithItemsStocks, (std::vector<int>{2, 1})) << "a restart changes nothing";
}

TEST(KitchenLoad, ResumingDoesNotSave) {
    Loaded l(With({Bought(kAppleGlass, 0, {3})}));
    l.m(0).ReceiveItem(ItemName::Apple);
    l.w().SetApplicationPause(false);
    EXPECT_EQ(*(*l.kw.ReadSave().makersData)[0]->madeWithItemsStocks, std::vector<int>{3});
}

// A save written with other content: the entry without a maker keeps its stocks, the others are
// still written.
TEST(KitchenLoad, AnEntryWithoutAMakerDoesNotStopTheSave) {
    KitchenSetup setup = With({Bought(kAppleGlass, 0, {3})});
    KitchenWorld kw(setup);
    KitchenData rec = KitchenWorld::Record(setup);
    // The stray entry is a copy of the apple entry under another item and is appended last. Set-up
    // stops at an entry without a maker, so the apple entry has to come before it for Maker(0) to
    // be usable below.
    FoodMakerData extra = *(*rec.makersData)[0];
    extra.madeItem = ItemName::MixedBowl;
    extra.madeItemStock = 5;
    rec.makersData->push_back(extra);
    kw.WriteSave(rec);
    kw.Build();
    kw.Maker(0).ReceiveItem(ItemName::Apple);
    kw.world().SetApplicationPause(true);
    KitchenData saved = kw.ReadSave();
    EXPECT_EQ(*(*saved.makersData)[0]->madeWithItemsStocks, std::vector<int>{3});
    EXPECT_EQ((*saved.makersData)[1]->madeItemStock, 5);
}

TEST(KitchenLoad, TheTutorialsRefreshShowsZonesWhoseGateHasPassed) {
    MakerSetup late = kGrapeGlass;
    // Gate 15 keeps the zone hidden at load. The index is then set to 16 by hand, without
    // completing steps, so it is the explicit DoStartMakers call that shows the zone.
    late.gate = 15;
    Loaded l(With({Bought(kAppleGlass), late}));
    EXPECT_FALSE(l.m(1).unlockTrig->ActiveSelf());
    TutorialManager::inst->TutorialIndex = 16;
    l.k().DoStartMakers();
    EXPECT_TRUE(l.m(1).unlockTrig->ActiveSelf());
    EXPECT_FALSE(l.m(0).unlockTrig->ActiveSelf()) << "a bought maker keeps its zone hidden";
    EXPECT_EQ(l.m(0).BakedStock, 0);
}

TEST(KitchenLoad, TheTutorialStartsTheMakersAtItsStepsAndShowsTheLevelUpZonesAfter17) {
    MakerSetup first = kAppleGlass, second = kGrapeGlass;
    // Each gate lies one below the step that starts the makers: gate 4 has passed at index 5, and
    // gate 15 at index 16.
    first.gate = 4;
    second.gate = 15;
    Loaded l(With({first, second}));
    l.w().RunFor(0.1);
    TutorialManager& tut = *TutorialManager::inst;
    // The loops below complete one step after another starting from 2, so the starting index is
    // checked first.
    ASSERT_EQ(tut.TutorialIndex, 2);
    EXPECT_FALSE(l.m(0).unlockTrig->ActiveSelf());
    // Completes steps 2, 3 and 4, which moves the index to 5.
    for (int step = 2; step < 5; ++step) tut.TutCompleteIndex(step);
    EXPECT_TRUE(l.m(0).unlockTrig->ActiveSelf()) << "step 5 starts the makers";
    EXPECT_FALSE(l.m(1).unlockTrig->ActiveSelf());
    // Completes steps 5 to 15, which moves the index to 16.
    for (int step = 5; step < 16; ++step) tut.TutCompleteIndex(step);
    EXPECT_TRUE(l.m(1).unlockTrig->ActiveSelf()) << "step 16 starts them again";
    // Bought at index 16, before the level-up zones are due, so the zone first has to stay hidden
    // and then appear once step 17 is completed.
    l.kw.Buy(KitchenWorld::MakerName(first));
    EXPECT_FALSE(l.m(0).upgradeTrig->ActiveSelf());
    tut.TutCompleteIndex(16);
    tut.TutCompleteIndex(17);
    EXPECT_TRUE(l.m(0).upgradeTrig->ActiveSelf()) << "passing step 17";
}

TEST(KitchenLoad, TheManagerIsReachedThroughTheGameManager) {
    Loaded l(With({kAppleGlass}));
    EXPECT_EQ(GameManager::KitchenManager(), &l.k());
}

// ---- Ladders, prices, completion --------------------------------------------------------------

TEST(KitchenLadders, LevelsReadTheirRungsAndPricesTheNextOne) {
    // A second maker with 40 of 250 paid gives an unlock price that differs from both the full
    // price and zero.
    MakerSetup m = kGrapeGlass;
    m.price = 250;
    m.paid = 40;
    Loaded l(With({Bought(kAppleGlass), m}));
    KitchenManager& k = l.k();
    // Level n reads rung n - 1: speed level 1 is 6 and level 4 is 3, capacity level 5 is 8. Level
    // 3 is the rung the fixture marks onVideo.
    EXPECT_FLOAT_EQ(k.GetMakerSpeed(1, 1).targetVal, 6);
    EXPECT_FLOAT_EQ(k.GetMakerSpeed(2, 4).targetVal, 3);
    EXPECT_FLOAT_EQ(k.GetMakerCap(1, 5).targetVal, 8);
    EXPECT_FLOAT_EQ(k.GetMakerCap(1, 9).targetVal, 8) << "beyond the ladder: its top";
    EXPECT_TRUE(k.GetMakerSpeed(1, 3).onVideo);
    // A level-up costs the price of the next rung, which sits at the index of the current level.
    // Speed rung i costs 10 * i, so level 1 pays 10 and level 4 pays 40; level 5 is the top and
    // has no next rung.
    EXPECT_EQ(k.MakerLvlupPrice(0, 1), 10) << "speed level 1 to 2";
    EXPECT_EQ(k.MakerLvlupPrice(1, 4), 40);
    EXPECT_EQ(k.MakerLvlupPrice(0, 5), KitchenManager::kNoPrice) << "no level 6";
    // Makers are asked for by id, counted from 1. Id 2 still needs 250 - 40 = 210, id 1 is paid in
    // full, and id 3 doesn't exist.
    EXPECT_EQ(k.MakerUnlockPrice(2), 210);
    EXPECT_EQ(k.MakerUnlockPrice(1), 0);
    EXPECT_EQ(k.MakerUnlockPrice(3), KitchenManager::kNoPrice);
    EXPECT_TRUE(k.IsAnyMakerUnlocked());
}

TEST(KitchenLadders, CompletionAveragesTheMakersAndTheWaitersLevels) {
    // A bought maker at speed 2 and capacity 3 scores 1 + 2 + 3 = 6. The most a maker can score is
    // 1 + 5 + 5 = 11, so two makers make 22 and the locked one adds nothing.
    MakerSetup levelled = Bought(kAppleGlass);
    levelled.speedLvl = 2;
    levelled.capLvl = 3;
    KitchenSetup setup = With({levelled, kGrapeGlass});
    EXPECT_FLOAT_EQ([&] { return Loaded(setup).k().CalculatePercent(); }(), 6.0f / 22.0f) << "no waiter entries";
    // One of two waiters is hired, which counts as 1/2. The result is the mean of the two parts:
    // (6/22 + 1/2) / 2, about 0.386.
    setup.waiters = {{1, 100, 100}, {2, 500, 0}};
    setup.waiterLadders = false;
    // Without the waiters' ladders a hired waiter counts as complete.
    EXPECT_FLOAT_EQ([&] { return Loaded(setup).k().CalculatePercent(); }(), (6.0f / 22.0f + 1.0f / 2.0f) * 0.5f);
}

TEST(KitchenLadders, NoMakerIsUnlockedOnAFreshKitchen) {
    Loaded l(With({kAppleGlass, kGrapeGlass}));
    EXPECT_FALSE(l.k().IsAnyMakerUnlocked());
    EXPECT_FLOAT_EQ(l.k().CalculatePercent(), 0);
}

// ---- Queries for staff ------------------------------------------------------------------------

TEST(KitchenStaffQueries, MakersWithRoomComeInMakerOrderOrByShortage) {
    // Each maker holds up to 3 of an ingredient and 3 finished items at level 1. The first three
    // already have 3 finished items, so no cycle starts and their ingredient stocks stay as given.
    Loaded l(With({Bought(kAppleGlass, 3, {3}), Bought(kGrapeGlass, 3, {1}), Bought(kMixedGlass, 3, {2, 0}),
                   Bought(kMixedBowl, 0, {1, 2})}));
    KitchenManager& k = l.k();
    // The bowl maker started a cycle at load: {0, 1} left, shortage 3.
    ASSERT_EQ(l.m(3).pickedItemsStocks, (std::vector<int>{0, 1}));
    // Apple is full and drops out. Shortage is the largest gap of a single ingredient, not the
    // sum: grape lacks 2, mixed at {2, 0} lacks 3, and bowl at {0, 1} lacks 3. That puts mixed and
    // bowl ahead of grape.
    EXPECT_EQ(k.MakersCanReceive(), (std::vector<ItemReceiver*>{&l.m(1), &l.m(2), &l.m(3)}));
    EXPECT_EQ(k.MakersCanReceiveAss(), (std::vector<ItemReceiver*>{&l.m(2), &l.m(3), &l.m(1)}))
        << "equal shortages keep the maker order";
    EXPECT_EQ(k.MakersCanSend(), (std::vector<ItemMaker*>{&l.m(0), &l.m(1), &l.m(2)}));
    // Starts with more entries than the result has, so anything left over from before would show
    // in the comparison.
    std::vector<ItemReceiver*> list{&l.m(0), &l.m(0), &l.m(0), &l.m(0)};  // refilled, not added to
    k.MakersCanReceiveAss(list);
    EXPECT_EQ(list, k.MakersCanReceiveAss());
    k.MakersCanReceive(list);
    EXPECT_EQ(list, k.MakersCanReceive());
    EXPECT_TRUE(k.AnyMakerCanReceive());
    EXPECT_TRUE(k.AnyMakerCanSend());

    Loaded fresh(With({kAppleGlass, kGrapeGlass}));  // locked: none takes or gives
    EXPECT_FALSE(fresh.k().AnyMakerCanReceive());
    EXPECT_FALSE(fresh.k().AnyMakerCanSend());
}

TEST(KitchenStaffQueries, AnItemIsFoundAtAMakerWithFinishedStock) {
    Loaded l(With({Bought(kAppleGlass, 3, {3}), Bought(kGrapeGlass, 0, {0}), kMixedGlass}));
    KitchenManager& k = l.k();
    // One match in the list is enough: no maker here makes Grape, yet the answer is true because
    // of the AppleGlass.
    EXPECT_TRUE(k.AvailSourceToSend({{ItemName::AppleGlass, 2}, {ItemName::Grape, 1}}));
    EXPECT_FALSE(k.AvailSourceToSend({{ItemName::GrapeGlass, 1}})) << "no finished stock";
    EXPECT_FALSE(k.AvailSourceToSend({{ItemName::MixedGlass, 1}})) << "locked";

    // Records what the callback was given and how often it ran. The count is checked straight
    // after each call without running the world, so the answer has to come before GetItemSource
    // returns.
    struct Answer {
        int calls = 0;
        bool found = false;
        Vec3 at;
        ItemSourceBase* sender = nullptr;
    } a, b;
    k.GetItemSource(ItemName::AppleGlass, [&a](bool found, Vec3 at, ItemSourceBase* s) {
        ++a.calls;
        // Assigning the whole struct would reset the count, so the count just raised is passed
        // along with the new values.
        a = {a.calls, found, at, s};
    });
    EXPECT_EQ(a.calls, 1);
    EXPECT_TRUE(a.found);
    EXPECT_EQ(a.sender, &l.m(0));
    EXPECT_EQ(a.at, l.m(0).sendingPoint->Position());
    // A search without a result still calls back exactly once, with a zero position and no sender.
    k.GetItemSource(ItemName::GrapeGlass, [&b](bool found, Vec3 at, ItemSourceBase* s) { b = {b.calls + 1, found, at, s}; });
    EXPECT_EQ(b.calls, 1);
    EXPECT_FALSE(b.found);
    EXPECT_EQ(b.at, Vec3::Zero());
    EXPECT_EQ(b.sender, nullptr);
}

TEST(KitchenStaffQueries, TheNearestBinPointWinsAndTheEarlierOnATie) {
    Loaded l(With({kAppleGlass}));
    KitchenManager& k = l.k();
    // The points lie 4 to either side of the kitchen's centre, so their midpoint is equally far
    // from both and the order in binPoints decides.
    Vec3 west = k.binPoints[0]->Position(), east = k.binPoints[1]->Position();
    EXPECT_EQ(k.NearestBinPoint(east + Vec3{0, 0, 1}), east);
    EXPECT_EQ(k.NearestBinPoint((west + east) * 0.5f), west);
}

// ---- The order catalogue ----------------------------------------------------------------------

TEST(OrderCatalogue, AMakerJoinsWhenASourceOfEitherIngredientIsUnlocked) {
    struct Case {
        bool apple, grape, joins;
    };
    // The maker is bought in each case, so only the sources decide whether it joins.
    for (const Case c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
        KitchenSetup setup = With({Bought(kMixedGlass)});
        AddSources(setup, c.apple, c.grape);
        Loaded l(setup);
        EXPECT_EQ(l.m(0).AddInProb, c.joins) << "apple " << c.apple << " grape " << c.grape;
        EXPECT_EQ(l.k().ItemsCanOrder.size(), c.joins ? 1u : 0u);
        if (!c.joins) {
            // Buying the source in the running world has to bring the maker in without a reload.
            // Its default weight of 10 gives the band 0 to 9 and a draw range of 10 + 1 = 11.
            l.kw.fw.Buy("GrapeSource1");  // the farm asks the kitchen to recompute
            EXPECT_EQ(l.k().ItemsCanOrder, std::vector<ItemName>{ItemName::MixedGlass});
            EXPECT_TRUE(l.m(0).AddInProb);
            EXPECT_EQ(l.k().maxRandNumOrder, 11);
        }
    }
}

TEST(OrderCatalogue, ABoughtMakerJoinsAtOnceButKeepsItsOldBandUntilTheNextRecount) {
    KitchenSetup setup = With({Bought(kAppleGlass), kGrapeGlass});
    // Weights of 60 and 40 make the bands easy to read. While only apple is orderable its band is
    // 0 to 59 and the range is 61.
    setup.orderProb = {60, 40};
    AddSources(setup, true, true);
    Loaded l(setup);
    KitchenManager& k = l.k();
    EXPECT_EQ(k.ItemsCanOrder, std::vector<ItemName>{ItemName::AppleGlass});
    EXPECT_EQ(l.m(0).MinProb, 0);
    EXPECT_EQ(l.m(0).MaxProb, 59);
    EXPECT_EQ(k.maxRandNumOrder, 61);

    // Buying adds the item to the list and sets AddInProb but doesn't touch the bands: grape stays
    // at 0 to 0 and the range at 61 until the next recount.
    l.kw.Buy(KitchenWorld::MakerName(kGrapeGlass));
    EXPECT_EQ(k.ItemsCanOrder, (std::vector<ItemName>{ItemName::AppleGlass, ItemName::GrapeGlass}));
    EXPECT_TRUE(l.m(1).AddInProb);
    EXPECT_EQ(l.m(1).MinProb, 0);
    EXPECT_EQ(l.m(1).MaxProb, 0);
    EXPECT_EQ(k.maxRandNumOrder, 61);

    // The recount places grape's 40 after apple's 60, giving 60 to 99 and a range of 101. Apple
    // was on the list already and must not be added a second time.
    k.CalculateItemsCanOrder();
    EXPECT_EQ(l.m(1).MinProb, 60);
    EXPECT_EQ(l.m(1).MaxProb, 99);
    EXPECT_EQ(k.maxRandNumOrder, 101);
    EXPECT_EQ(k.ItemsCanOrder.size(), 2u) << "an item joins once";
}

TEST(OrderCatalogue, TheOrderChoiceSteersTowardTheWeights) {
    struct Case {
        const char* what;
        std::vector<int> weights;
        std::vector<bool> orderable;
        std::vector<OrderPtr> orders;
        int draw;  // -1: the choice must not draw
        ItemName expected;
    };
    // Each orderable maker's share of outstanding orders is compared with its weight, and the one
    // furthest below its weight wins. With 60/40 and only apple orders, grape is 40 short and is
    // chosen. With 30/30/40 and only a mixed order, apple and grape are both 30 short, so the
    // earlier one wins. A draw happens only when nobody is short. Without outstanding orders, or
    // with a single orderable maker, the first maker's item is returned even if that maker isn't
    // orderable.
    const std::vector<Case> cases = {
        {"no outstanding orders: the first maker's item", {50, 50, 0}, {false, true, true}, {}, -1, ItemName::AppleGlass},
        {"fully served orders are not outstanding", {50, 50, 0}, {true, true, false},
         {NewOrder(ItemName::GrapeGlass, 2, 2)}, -1, ItemName::AppleGlass},
        {"one orderable maker: the first maker's item", {50, 50, 0}, {false, true, false},
         {NewOrder(ItemName::GrapeGlass, 1)}, -1, ItemName::AppleGlass},
        {"60/40 with orders only for the first: the second's deficit wins", {60, 40, 0}, {true, true, false},
         {NewOrder(ItemName::AppleGlass, 3)}, -1, ItemName::GrapeGlass},
        {"equal deficits: the first maker wins", {30, 30, 40}, {true, true, true},
         {NewOrder(ItemName::MixedGlass, 1)}, -1, ItemName::AppleGlass},
        {"50/50 with one order each: shares of 50.5 leave it to the draw", {50, 50, 0}, {true, true, false},
         {NewOrder(ItemName::AppleGlass, 1), NewOrder(ItemName::GrapeGlass, 1)}, 49, ItemName::AppleGlass},
        {"50/50, a draw of 50", {50, 50, 0}, {true, true, false},
         {NewOrder(ItemName::AppleGlass, 1), NewOrder(ItemName::GrapeGlass, 1)}, 50, ItemName::GrapeGlass},
        {"50/50, a draw of 100 (the top value) matches no band", {50, 50, 0}, {true, true, false},
         {NewOrder(ItemName::AppleGlass, 1), NewOrder(ItemName::GrapeGlass, 1)}, 100, ItemName::None},
    };
    // All three makers are locked on load; MakeOrderable overrides their flags for each case.
    Loaded l(With({kAppleGlass, kGrapeGlass, kMixedGlass}));
    KitchenManager& k = l.k();
    for (const Case& c : cases) {
        MakeOrderable(k, c.weights, c.orderable);
        k.AllOrders = c.orders;
        // Seeds after MakeOrderable, because the seed has to fit the draw range that was just
        // recomputed.
        if (c.draw >= 0) l.w().GetRandom().Seed(SeedDrawing(k.maxRandNumOrder, c.draw));
        EXPECT_EQ(k.RandItemCanOrder(), c.expected) << c.what;
    }
    // Repeats the even case to look at the shares. They are scaled to the draw range, so one order
    // of two is 101 / 2 = 50.5, just above the weight of 50, and neither maker counts as short.
    MakeOrderable(k, {50, 50, 0}, {true, true, false});
    k.AllOrders = {NewOrder(ItemName::AppleGlass, 1), NewOrder(ItemName::GrapeGlass, 1)};
    k.RandItemCanOrder();
    EXPECT_EQ(k.maxRandNumOrder, 101);
    EXPECT_FLOAT_EQ(k.ordersPercentsByItems[0], 50.5f);
    EXPECT_FLOAT_EQ(k.ordersPercentsByItems[1], 50.5f);
}

TEST(OrderCatalogue, TheWeightedDrawUsesTheBandsOfOrderableMakersOnly) {
    Loaded l(With({kAppleGlass, kGrapeGlass, kMixedGlass}));
    KitchenManager& k = l.k();
    // Grape is left out and takes no band, so mixed follows apple directly: 0 to 39, then 40 to
    // 59. The range is 40 + 20 + 1 = 61.
    MakeOrderable(k, {40, 30, 20}, {true, false, true});
    EXPECT_EQ(l.m(2).MinProb, 40);
    EXPECT_EQ(l.m(2).MaxProb, 59);
    EXPECT_EQ(k.maxRandNumOrder, 61);
    // Covers both edges of each band. A draw of 60 is possible with a range of 61 but lies past
    // the last band, so it yields None.
    for (auto [draw, kind] : {std::pair{0, ItemName::AppleGlass}, {39, ItemName::AppleGlass}, {40, ItemName::MixedGlass},
                              {59, ItemName::MixedGlass}, {60, ItemName::None}}) {
        l.w().GetRandom().Seed(SeedDrawing(k.maxRandNumOrder, draw));
        EXPECT_EQ(k.RandItemCanOrder_Old(), kind) << "draw " << draw;
    }
    // With nothing orderable the draw range keeps its old value.
    MakeOrderable(k, {40, 30, 20}, {false, false, false});
    EXPECT_EQ(k.maxRandNumOrder, 61);
}

TEST(Orders, PlacedOrdersAreKeptInOrderUntilServed) {
    Loaded l(With({kAppleGlass}));
    KitchenManager& k = l.k();
    // The lists below compare shared pointers, so they check that the same order objects are kept,
    // not merely equal ones.
    OrderPtr a = NewOrder(ItemName::AppleGlass, 2), b = NewOrder(ItemName::GrapeGlass, 1);
    k.AddNewPlacedOrder(a);
    k.AddNewPlacedOrder(b);
    EXPECT_EQ(k.AllOrders, (std::vector<OrderPtr>{a, b}));
    EXPECT_EQ(a->ServedQty, 0);
    EXPECT_TRUE(a->Outstanding());
    a->ServedQty = 2;
    k.RemoveServedOrder(a);
    EXPECT_EQ(k.AllOrders, std::vector<OrderPtr>{b});
    k.RemoveServedOrder(a);
    EXPECT_EQ(k.AllOrders, std::vector<OrderPtr>{b}) << "removing twice is harmless";
}

// ---- Content checks ---------------------------------------------------------------------------

TEST(KitchenContent, MismatchedKitchenContentIsRejectedWithItsPlace) {
    // Each case builds a valid two-maker kitchen and then replaces one piece of content before
    // Build. Registering an asset under a name already in use takes the place of the fixture's
    // version. The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* what;
        void (*mutate)(KitchenWorld&);
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a default entry no maker makes",
         [](KitchenWorld& kw) {
             // Changes a copy of the setup, so the record names MixedBowl while the scene still
             // holds a GrapeGlass maker in that place.
             KitchenSetup s = kw.setup;
             s.makers[1].made = "MixedBowl";
             nrbf::Json asset = {{"datName", "K"}, {"kitchenData", nrbf::ToJson(KitchenWorld::Record(s))}};
             kw.fw.tw.Asset("kitchen", "kitchen.json", asset.dump());
         },
         "names MixedBowl"},
        {"a capacity ladder that falls",
         [](KitchenWorld& kw) {
             // The second rung drops from 4 to 3, and the error has to point at that rung, index
             // 1.
             kw.fw.tw.Asset("maker_ladder", "maker_ladder.json",
                            R"({"bakingUpgrades": [{"targetVal": 6}], "capacityUpgrades": [{"targetVal": 4}, {"targetVal": 3}]})");
         },
         "capacityUpgrades/1/targetVal"},
        {"a speed of zero",
         [](KitchenWorld& kw) {
             kw.fw.tw.Asset("maker_ladder", "maker_ladder.json",
                            R"({"bakingUpgrades": [{"targetVal": 0}], "capacityUpgrades": [{"targetVal": 3}]})");
         },
         "above 0"},
        {"a making clip the chef lacks",
         [](KitchenWorld& kw) {
             // The makers still ask for "Making" as their making clip, but the Chef controller now
             // has only Idle.
             kw.fw.tw.Animations(R"({"controllers": {"Source": {"clips": [{"name": "Idle"}]},
                                     "Chef": {"clips": [{"name": "Idle"}]}}})");
         },
         "'Making' is not a clip of Chef"},
    };
    // ADD_FAILURE reports a kitchen that was built by mistake and lets the remaining cases run.
    // The message is searched for the expected part only, so its other wording may change.
    for (const Case& c : cases) {
        KitchenWorld kw(With({kAppleGlass, kGrapeGlass}));
        c.mutate(kw);
        try {
            kw.Build();
            ADD_FAILURE() << c.what << ": built";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // A list that isn't empty is not filled up with defaults, so the single weight reaches the
    // kitchen as it is.
    KitchenSetup weights = With({kAppleGlass, kGrapeGlass});
    weights.orderProb = {10};
    KitchenWorld kw(weights);
    EXPECT_THROW(kw.Build(), ContentError) << "one weight for two makers";
}
