#include "farm/farm_manager.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "content/fields.hpp"
#include "core/data.hpp"
#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "farm/farm_fixture.hpp"
#include "staff/unlock_npc.hpp"
#include "support/temp_folder.hpp"

using namespace orc;
using orc::test::EntrySetup;
using orc::test::FarmSetup;
using orc::test::FarmWorld;

namespace {

// Two apple sources and one grape source, one worker.
FarmSetup SmallFarm() {
    FarmSetup setup;
    // Apple 2 has gate 1 and waits for apple 1. The order of the ports matters: it gives the index
    // that ItemSourceUnlockPrice takes, so 0 is apple and 1 is grape. Every source needs one entry
    // here, or the build is refused.
    setup.sources = {{"Apple", 1}, {"Apple", 2, 1, {"AppleSource1"}}, {"Grape", 1}};
    setup.ports = {{"Apple", {{1, 100, 0}, {2, 200, 0}}}, {"Grape", {{1, 300, 0}}}};
    setup.workers = {{1, 500, 0}};
    setup.speedLvl = {0};
    setup.capLvl = {0};
    return setup;
}

// Works on its own copy, so calls can be nested. port and entry are positions, not ids: (1, 0, 45)
// puts 45 on grape 1, and (0, 0, 100) pays apple 1 in full.
FarmSetup WithPaid(FarmSetup setup, int port, int entry, int paid) {
    setup.ports[static_cast<std::size_t>(port)].entries[static_cast<std::size_t>(entry)].paid = paid;
    return setup;
}

struct Answer {
    int calls = 0;
    bool found = false;
    Vec3 pos;
    ItemSourceBase* sender = nullptr;
};

Answer Ask(FarmManager& farm, ItemName key) {
    Answer a;
    // The callback writes into a local, so it has to run before GetItemSource returns; the count
    // of 1 the tests expect confirms that it did.
    farm.GetItemSource(key, [&a](bool found, Vec3 pos, ItemSourceBase* sender) {
        ++a.calls;
        a.found = found;
        a.pos = pos;
        a.sender = sender;
    });
    return a;
}

}  // namespace

// ---- Creation, first start, load and save -----------------------------------------------------

TEST(FarmManagerLoad, RegistersWithTheGameManagerAndGoesWithItsWorld) {
    FarmWorld fw(SmallFarm());
    fw.Build();
    EXPECT_EQ(GameManager::FarmManager(), &fw.farm());
    // The manager is reached through a static accessor, which must be cleared with the world, or
    // later users would get a pointer to a destroyed object.
    fw.tw.End();
    EXPECT_EQ(GameManager::FarmManager(), nullptr);
}

TEST(FarmManagerLoad, AFirstStartWritesTheClearedDefaultsAndStartsTheSourcesOneSecondLater) {
    FarmSetup setup = WithPaid(SmallFarm(), 0, 0, 30);  // defaults with progress in them
    setup.workers[0].paid = 500;
    setup.speedLvl = {2};
    setup.capLvl = {3};
    FarmWorld fw(setup);
    LogCapture log;
    World& w = fw.Build();
    ASSERT_TRUE(fw.SaveExists());
    InventoryData written = fw.ReadSave();
    // SmallFarm has the same prices with nothing paid and levels 0, so equality shows that the 30,
    // the 500 and the levels 2 and 3 were all reset while the prices stayed.
    FarmSetup cleared = SmallFarm();
    EXPECT_EQ(written, FarmWorld::Record(cleared));
    EXPECT_EQ(fw.farm().GetInventoryData(), FarmWorld::Record(cleared));
    EXPECT_EQ(log.Count("saved file not found=>"), 1);

    // For a second every source keeps its scene state, even where its gate is passed.
    w.RunFor(0.95);
    for (const char* name : {"AppleSource1", "AppleSource2", "GrapeSource1"}) {
        EXPECT_FALSE(fw.Zone(name)->ActiveSelf()) << name;
        EXPECT_EQ(fw.Source(name).UnlockData(), nullptr) << name;
    }
    // 0.95 + 0.1 crosses the one-second mark; UnlockData was still null just before it.
    w.RunFor(0.1);
    EXPECT_TRUE(fw.Zone("AppleSource1")->ActiveSelf());
    EXPECT_EQ(fw.Label("AppleSource1"), "$100");
    EXPECT_FLOAT_EQ(fw.Fill("AppleSource1"), 0.0f);
    EXPECT_FALSE(fw.Zone("AppleSource2")->ActiveSelf()) << "waits for apple 1";
    EXPECT_TRUE(fw.Zone("GrapeSource1")->ActiveSelf());
    EXPECT_FALSE(fw.farm().IsAnySourceUnlocked());
    EXPECT_EQ(log.Count("saved file not found=>"), 1) << "the second load found the file";
    w.RunFor(3);
    EXPECT_EQ(log.Count("saved file not found=>"), 1);
}

TEST(FarmManagerLoad, AFirstStartWhoseFileCannotBeWrittenStillStartsTheFarmOnceOneSecondLater) {
    FarmWorld fw(SmallFarm());
    test::WriteBytes(fw.tw.DataDir() + "/blocked", std::string("a file, not a folder"));
    WorldOptions options;
    // The parent of this folder is a regular file, so the folder cannot be created and writes into
    // it fail.
    options.dataFolder = fw.tw.DataDir() + "/blocked/data";
    // The settings store retries every frame; its lines are not what this test is about.
    struct Quiet {
        // A scope object puts the level back even when the test is left early. LogCapture still
        // has to see lines with the level off, as the counts below rely on it.
        Quiet() { SetLogLevel("off"); }
        ~Quiet() { SetLogLevel("warning"); }
    } quiet;
    LogCapture log;
    World& w = fw.tw.Build(options);
    w.RunFor(1.05);
    EXPECT_TRUE(fw.Zone("AppleSource1")->ActiveSelf());
    EXPECT_EQ(fw.Label("AppleSource1"), "$100");
    w.RunFor(3);
    // One miss comes from the load in Build and one from the load a second later. After that the
    // farm starts from the cleared defaults, with no file.
    EXPECT_EQ(log.Count("saved file not found=>"), 2) << "no further attempts";
    EXPECT_EQ(log.Count("farm file still missing, starting from the cleared defaults=>"), 1);
    // Needed here: fw was declared before quiet, so left to its destructor it would end after the
    // log level is back at warning.
    fw.tw.End();  // its last settings write fails too, still quietly
}

TEST(FarmManagerLoad, ASavedRecordReplacesTheDefaultsWholeAndUnmatchedEntriesAreSkipped) {
    FarmSetup setup = SmallFarm();
    FarmWorld fw(setup);
    FarmSetup saved;
    saved.ports = {{"Apple", {{1, 77, 7}, {9, 50, 0}}}};  // no grape port; an apple 9 the scene lacks
    saved.workers = {{1, 999, 0}};
    saved.speedLvl = {0};
    saved.capLvl = {0};
    InventoryData record = FarmWorld::Record(saved);
    fw.WriteSave(record);
    LogCapture log;
    fw.Build();
    // The record is compared whole: prices 77 and 999 and the missing grape port have to come
    // through as saved, although the defaults hold 100, 500 and a grape entry.
    EXPECT_EQ(fw.farm().GetInventoryData(), record) << "nothing merged from the defaults";
    EXPECT_EQ(fw.Label("AppleSource1"), "$70");
    EXPECT_TRUE(log.Contains("saved farm entry names no item source, skipped=> Apple 9"));
    for (const char* name : {"AppleSource2", "GrapeSource1"}) {
        EXPECT_TRUE(log.Contains(std::string("item source has no saved entry, stays locked=> ") + name));
        EXPECT_FALSE(fw.Source(name).Unlocked);
        EXPECT_FALSE(fw.Zone(name)->ActiveSelf()) << "its scene state";
    }
    // The grape gate is passed and it has no dependency, so only the missing entry can keep the
    // zone hidden.
    fw.farm().DoStartItemSources();
    EXPECT_FALSE(fw.Zone("GrapeSource1")->ActiveSelf()) << "a zone that cannot keep a payment stays hidden";
}

TEST(FarmManagerLoad, ALoadCalledAgainRepointsTheSourcesIntoTheNewRecord) {
    FarmWorld fw(SmallFarm());
    fw.WriteSave(FarmWorld::Record(SmallFarm()));
    fw.Build();
    FarmSetup saved = SmallFarm();
    saved.ports = {{"Apple", {{1, 100, 60}}}};
    fw.WriteSave(FarmWorld::Record(saved));
    // Replaces the record while the sources hold pointers into the old one, so each pointer must
    // be set again, to null where the new record has no entry.
    fw.farm().LoadData();
    ItemSource& a1 = fw.Source("AppleSource1");
    // Compares addresses, not values: a payment has to land in the manager's own record to be
    // saved.
    EXPECT_EQ(a1.UnlockData(), &*(*(*fw.farm().GetInventoryData().inventPorts)[0]->unlockPrices)[0]);
    EXPECT_EQ(fw.Label("AppleSource1"), "$40");
    EXPECT_EQ(fw.Source("GrapeSource1").UnlockData(), nullptr) << "its old entry is gone";
    a1.PayCash(40);
    fw.world().RunFor(1);
    EXPECT_TRUE(a1.Unlocked);
}

// An unreadable file is kept aside and its last good copy loaded in its place; with no good copy
// the farm starts as on a first start.
TEST(FarmManagerLoad, AnUnreadableFileIsKeptAsideAndTheLastGoodCopyLoadedInItsPlace) {
    for (bool withCopy : {true, false}) {
        SCOPED_TRACE(withCopy ? "with a last good copy" : "without");
        FarmWorld fw(SmallFarm());
        test::WriteBytes(fw.SavePath(), std::string("not a save"));
        // Apple 1 paid in full makes the two outcomes differ: it is unlocked only if the copy was
        // loaded.
        const InventoryData paid = FarmWorld::Record(WithPaid(SmallFarm(), 0, 0, 100));
        if (withCopy) test::WriteBytes(fw.SavePath() + ".bak", Data::ToBytes(paid));
        LogCapture log;
        World& w = fw.Build();
        // Without a copy the sources start only after the one-second delay, so both cases run past
        // it.
        w.RunFor(2);
        EXPECT_TRUE(log.Contains("saved file unreadable=>"));
        EXPECT_EQ(log.Count("unreadable saved file kept as " + fw.SavePath() + ".unreadable-1=>"), 1);
        EXPECT_EQ(test::ReadText(fw.SavePath() + ".unreadable-1"), "not a save");
        EXPECT_EQ(log.Count("saved file read from its last good copy", true), withCopy ? 1 : 0);
        ASSERT_NE(fw.Source("AppleSource1").UnlockData(), nullptr);
        EXPECT_EQ(fw.Source("AppleSource1").Unlocked, withCopy);
        EXPECT_EQ(fw.ReadSave(), withCopy ? paid : FarmWorld::Record(SmallFarm()));
    }
}

TEST(FarmManagerLoad, PausingWritesTheFileAndANewLaunchRestoresEverySourceFromIt) {
    FarmWorld fw(SmallFarm());
    World& w = fw.Build();
    w.RunFor(1.1);
    fw.Buy("AppleSource1");
    w.Step();
    EXPECT_EQ(fw.ReadSave(), FarmWorld::Record(WithPaid(SmallFarm(), 0, 0, 100))) << "a purchase is saved in its frame";
    fw.Source("GrapeSource1").PayCash(120);
    w.SetApplicationPause(false);
    w.SetApplicationPause(true);
    InventoryData expected = FarmWorld::Record(WithPaid(WithPaid(SmallFarm(), 0, 0, 100), 1, 0, 120));
    EXPECT_EQ(fw.ReadSave(), expected) << "pausing writes a payment at once";

    fw.Relaunch();
    EXPECT_TRUE(fw.Source("AppleSource1").Unlocked);
    EXPECT_EQ(fw.Source("AppleSource1").StockCount, 3);
    EXPECT_FALSE(fw.Zone("AppleSource1")->ActiveSelf());
    EXPECT_TRUE(fw.Zone("AppleSource2")->ActiveSelf()) << "its dependency is unlocked";
    // 300 - 120 leaves 180, and 120 / 300 fills the bar to 0.4. The test runs no time after the
    // launch, as a saved record is applied during Build.
    EXPECT_EQ(fw.Label("GrapeSource1"), "$180");
    EXPECT_FLOAT_EQ(fw.Fill("GrapeSource1"), 0.4f);
    EXPECT_EQ(fw.farm().GetInventoryData(), expected);
}

// ---- Queries ---------------------------------------------------------------------------------

TEST(FarmManagerQueries, RemainingPricesByPortAndSourceId) {
    FarmWorld fw(WithPaid(SmallFarm(), 1, 0, 45));
    fw.WriteSave(FarmWorld::Record(WithPaid(SmallFarm(), 1, 0, 45)));
    fw.Build();
    FarmManager& farm = fw.farm();
    // 300 - 45 for grape 1. The first argument is a port index from 0, the second the source's own
    // id.
    EXPECT_EQ(farm.ItemSourceUnlockPrice(1, 1), 255);
    EXPECT_EQ(farm.ItemSourceUnlockPrice(0, 2), 200);
    LogCapture log;
    // A port past the end, an id with no entry, id 0 and a negative port each give 0 and one log
    // line, hence the count of 4.
    for (auto [port, id] : std::initializer_list<std::pair<int, int>>{{2, 1}, {0, 3}, {0, 0}, {-1, 1}})
        EXPECT_EQ(farm.ItemSourceUnlockPrice(port, id), 0) << port << " " << id;
    EXPECT_EQ(log.Count("no such item source in the farm record=>", true), 4);
}

TEST(FarmManagerQueries, AnySourceUnlocked) {
    FarmWorld fw(SmallFarm());
    fw.WriteSave(FarmWorld::Record(SmallFarm()));
    fw.Build();
    EXPECT_FALSE(fw.farm().IsAnySourceUnlocked());
    fw.Buy("GrapeSource1");
    EXPECT_TRUE(fw.farm().IsAnySourceUnlocked());
}

TEST(FarmManagerQueries, CompletionIsTheMeanOfTheSourcesAndTheWorkersLevels) {
    FarmSetup setup;
    setup.sources = {{"Apple", 1}, {"Apple", 2}};
    setup.ports = {{"Apple", {{1, 10, 10}, {2, 10, 0}}}};
    setup.workers = {{1, 100, 100}};
    setup.speedLvl = {1};
    setup.capLvl = {1};
    FarmWorld fw(setup);
    fw.WriteSave(FarmWorld::Record(setup));
    fw.Build();
    FarmManager& farm = fw.farm();
    // One of two sources is paid, giving 0.5. The worker counts 1 for being hired plus its two
    // levels, over 1 plus the 5 rungs of each ladder: (1 + 1 + 1) / 11. The mean of 0.5 and 0.273
    // is 0.386.
    EXPECT_NEAR(farm.CalculatePercent(), (0.5f + 3.0f / 11.0f) * 0.5f, 1e-6f);
    EXPECT_NEAR(farm.CalculatePercent(), 0.386f, 1e-3f);

    struct Case {
        std::vector<int> speed, cap;
        float workersPart;
    };
    // The worker entry stays paid in full throughout, so levels 0 and 0 scoring nothing shows that
    // the levels decide who counts as hired. 2 and 0 give (1 + 2) / 11, and 9 is cut to 5.
    const Case cases[] = {
        {{0}, {0}, 0.0f},            // not hired
        {{2}, {0}, 3.0f / 11.0f},    // either level above 0 counts
        {{5}, {5}, 1.0f},            // the top of both ladders
        {{9}, {9}, 1.0f},            // levels beyond the ladders count as their top
    };
    InventoryData& rec = farm.GetInventoryData();
    for (const Case& c : cases) {
        rec.laboursSpeedLvl = c.speed;
        rec.laboursCapLvl = c.cap;
        EXPECT_NEAR(farm.CalculatePercent(), (0.5f + c.workersPart) * 0.5f, 1e-6f) << c.speed[0] << "/" << c.cap[0];
    }
    // A part with nothing in it is left out instead of dividing by zero.
    rec.workersUnlock->clear();
    EXPECT_FLOAT_EQ(farm.CalculatePercent(), 0.5f);
    std::vector<ItemSource*> sources = farm.itemSources;
    farm.itemSources.clear();
    EXPECT_FLOAT_EQ(farm.CalculatePercent(), 1.0f);
    // Only the workers' part remains. Nothing is paid in this entry, yet the levels of 1 still
    // give 3 / 11.
    rec.workersUnlock->push_back(UnlockPriceData{1, 100, 0});
    rec.laboursSpeedLvl = std::vector{1};
    rec.laboursCapLvl = std::vector{1};
    EXPECT_NEAR(farm.CalculatePercent(), 3.0f / 11.0f, 1e-6f);
    farm.itemSources = sources;
}

TEST(FarmManagerQueries, SourceSearchPicksAmongUnlockedSourcesOfTheKindWithStock) {
    FarmSetup setup = SmallFarm();
    setup.ports = {{"Apple", {{1, 10, 10}, {2, 10, 10}}}, {"Grape", {{1, 10, 0}}}};
    FarmWorld fw(setup);
    fw.WriteSave(FarmWorld::Record(setup));
    fw.Build();
    FarmManager& farm = fw.farm();
    ItemSource& a1 = fw.Source("AppleSource1");
    ItemSource& a2 = fw.Source("AppleSource2");

    std::set<ItemSourceBase*> chosen;
    // The choice is random. With an even draw, missing one of the two sources in 40 tries has a
    // chance of about 2 in 10^12.
    for (int i = 0; i < 40; ++i) {
        Answer a = Ask(farm, ItemName::Apple);
        EXPECT_EQ(a.calls, 1);
        chosen.insert(a.sender);
    }
    EXPECT_EQ(chosen, (std::set<ItemSourceBase*>{&a1, &a2})) << "both are drawn";

    a1.StockCount = 0;
    for (int i = 0; i < 40; ++i) {
        Answer a = Ask(farm, ItemName::Apple);
        ASSERT_EQ(a.calls, 1);
        EXPECT_TRUE(a.found);
        EXPECT_EQ(a.sender, &a2);
        EXPECT_EQ(a.pos, a2.pickPoint->Position());
    }
    // Without a farm source and without a kitchen, the answer is "none", still exactly once.
    a2.StockCount = 0;
    // Apple is unlocked but empty, grape is locked, and the mixed bowl has no source on this farm.
    for (ItemName key : {ItemName::Apple, ItemName::Grape, ItemName::MixedBowl}) {
        Answer a = Ask(farm, key);
        EXPECT_EQ(a.calls, 1);
        EXPECT_FALSE(a.found);
        EXPECT_EQ(a.sender, nullptr);
        EXPECT_EQ(a.pos, Vec3::Zero());
    }
}

TEST(FarmManagerQueries, ASourceIsAvailableForAnyKindOfTheNeedsWhateverItsStock) {
    FarmSetup setup = SmallFarm();
    setup.ports = {{"Apple", {{1, 10, 10}, {2, 10, 0}}}, {"Grape", {{1, 10, 0}}}};
    FarmWorld fw(setup);
    fw.WriteSave(FarmWorld::Record(setup));
    fw.Build();
    // Empties the only unlocked source. GetItemSource would answer none here, while
    // AvailSourceToSend still counts it.
    fw.Source("AppleSource1").StockCount = 0;
    FarmManager& farm = fw.farm();
    EXPECT_TRUE(farm.AvailSourceToSend({{ItemName::Apple, 2}}));
    EXPECT_TRUE(farm.AvailSourceToSend({{ItemName::Grape, 1}, {ItemName::Apple, 1}}));
    EXPECT_FALSE(farm.AvailSourceToSend({{ItemName::Grape, 1}})) << "the grape source is locked";
    EXPECT_FALSE(farm.AvailSourceToSend({}));
}

TEST(FarmManagerQueries, CatalogueLookupsByKind) {
    FarmWorld fw(SmallFarm());
    fw.Build();
    FarmManager& farm = fw.farm();
    // Kinds outside the catalogue give null, an empty icon name or price 0.
    EXPECT_EQ(farm.GetItemByName(ItemName::None), nullptr);
    EXPECT_EQ(farm.GetItemByName(ItemName::MixedBowl), nullptr);
    ASSERT_NE(farm.GetItemByName(ItemName::Grape), nullptr);
    EXPECT_EQ(farm.GetItemByName(ItemName::Grape)->templateName, "GrapeItem");
    EXPECT_EQ(farm.GetItemSpByName(ItemName::Grape), "icon_grape");
    EXPECT_EQ(farm.GetPriceByName(ItemName::Grape), 3);
    EXPECT_EQ(farm.GetItemSpByName(ItemName::MixedBowl), "");
    EXPECT_EQ(farm.GetPriceByName(ItemName::MixedBowl), 0);

    GameObject* parent = fw.world().CreateObject("Holder");
    Item* apple = farm.InstantiateItem(ItemName::Apple, parent);
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->itemName, ItemName::Apple);
    EXPECT_FLOAT_EQ(apple->yOffset, 0.4f);
    EXPECT_EQ(apple->gameObject->Parent(), parent);
    LogCapture log;
    EXPECT_EQ(farm.InstantiateItem(ItemName::None, parent), nullptr);
    EXPECT_TRUE(log.Contains("no item template for the kind=>"));
}

// ---- Content ---------------------------------------------------------------------------------

TEST(FarmManagerContent, ADefaultRecordThatDoesNotMatchTheSourcesIsRefusedWithItsPlace) {
    struct Case {
        const char* what;
        FarmSetup setup;
        const char* message;
    };
    FarmSetup unnamed = SmallFarm();
    unnamed.ports[1].entries.clear();
    FarmSetup extra = SmallFarm();
    extra.ports[0].entries.push_back({7, 10, 0});
    FarmSetup twice = SmallFarm();
    twice.ports[0].entries.push_back({1, 10, 0});
    FarmSetup ladders = SmallFarm();
    ladders.speedLvl = {0, 0};
    FarmSetup sameSource = SmallFarm();
    sameSource.sources.push_back({"Apple", 1});
    FarmSetup noRest = SmallFarm();
    noRest.restSpots = 0;
    FarmSetup misnumbered = SmallFarm();
    misnumbered.workers[0].id = 2;
    const Case cases[] = {
        {"a source without entry", unnamed, "Grape 1 has no entry"},
        {"an entry without source", extra, "Apple 7 names none"},
        {"two entries of a source", twice, "one default entry per source, found a second Apple 1"},
        {"a source listed twice", sameSource, "distinct kind and id, found a second Apple 1"},
        {"worker arrays of other lengths", ladders, "a speed and a capacity level per farm worker entry"},
        {"fewer rest spots than workers", noRest, "at least one rest spot per farm worker (1), found 0"},
        {"a worker entry out of order", misnumbered, "worker entries numbered 1, 2, ... in order"},
    };
    for (const Case& c : cases) {
        FarmWorld fw(c.setup);
        try {
            fw.Build();
            ADD_FAILURE() << c.what << " built";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("scene/farm.json"), std::string::npos) << e.what();
        }
    }
}

TEST(FarmManagerContent, TheDefaultRecordIsReadInTheFormOfASaveDump) {
    FarmWorld fw(SmallFarm());
    // Registered under the same name, so it takes the place of the asset the constructor made. The
    // record lacks the type tag a save dump carries, and the error has to name that tag.
    fw.tw.Asset("farm", "farm.json", R"({"datName": "FarmTest", "inventoryData": {"inventPorts": []}})");
    try {
        fw.Build();
        ADD_FAILURE() << "built";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("farm.json: at /inventoryData"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"$type\": \"InventoryData\""), std::string::npos) << e.what();
    }
    fw.tw.Asset("farm", "farm.json", R"({"datName": "../x", "inventoryData": {}})");
    EXPECT_THROW(fw.Build(), ContentError);
}

TEST(FarmManagerContent, TheShippedFarmLoadsItsSixSourcesLockedOnAFirstStart) {
    test::TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    w.RunFor(1.1);
    FarmManager* farm = GameManager::FarmManager();
    ASSERT_NE(farm, nullptr);
    ASSERT_EQ(farm->itemSources.size(), 6u);
    for (ItemSource* s : farm->itemSources) {
        EXPECT_FALSE(s->Unlocked);
        ASSERT_NE(s->UnlockData(), nullptr);
        EXPECT_EQ(s->UnlockData()->paidAmount, 0);
        EXPECT_FALSE(s->unlockTrig->ActiveSelf()) << "the tutorial has not reached the farm yet";
    }
    // Prices rise along the order of play, and the first source costs less than the start cash.
    EXPECT_LE(farm->ItemSourceUnlockPrice(0, 1), 30);
    EXPECT_LT(farm->ItemSourceUnlockPrice(0, 1), farm->ItemSourceUnlockPrice(0, 2));
    EXPECT_LT(farm->ItemSourceUnlockPrice(0, 2), farm->ItemSourceUnlockPrice(1, 1));
    EXPECT_EQ(farm->Workers()->ladders.size(), 2u);
    ASSERT_EQ(farm->Workers()->unlocks.size(), 2u);
    for (const UnlockNPC* z : farm->Workers()->unlocks) {
        EXPECT_FALSE(z->Unlocked);
        EXPECT_FALSE(z->unlockTrig->ActiveSelf()) << "hidden until tutorial step 15";
    }
    EXPECT_EQ(farm->GetWorkerCount(), 0);
    // The first worker is hired at step 15, before the first grape source is bought.
    EXPECT_LT(farm->WorkerUnlockPrice(1), farm->ItemSourceUnlockPrice(1, 1));
    EXPECT_LT(farm->WorkerUnlockPrice(1), farm->WorkerUnlockPrice(2));
    EXPECT_TRUE(std::filesystem::exists(tw.DataDir() + "/FarmData.Tovra"));
}
