#include "kitchen/item_maker.hpp"

#include <gtest/gtest.h>

#include "core/item.hpp"
#include "kitchen/chef_anim.hpp"
#include "kitchen/kitchen_fixture.hpp"
#include "platform/widgets.hpp"
#include "ui/tutorial_manager.hpp"

using namespace orc;
using orc::test::Bought;
using orc::test::KitchenSetup;
using orc::test::KitchenWorld;
using orc::test::MakerSetup;
using orc::test::With;

namespace {

// These setups are shared by all the tests and are const, so a test that needs another price, grid
// or chef changes its own copy. `Bought(setup, baked, {picked...})` gives the saved output stock
// first, then one stock per ingredient.
const MakerSetup kAppleGlass = orc::test::AppleGlassMaker();
const MakerSetup kGrapeGlass = orc::test::GrapeGlassMaker();
const MakerSetup kMixedGlass = orc::test::MixedGlassMaker();

// Launches on a saved kitchen record equal to the setup's defaults.
struct Loaded {
    // The save has to be on disk before `Build`, because the makers take their stocks from it
    // while the world is built. A maker that has its ingredients and room is therefore already in
    // a cycle when the constructor returns, with one set of ingredients used.
    KitchenWorld kw;
    explicit Loaded(const KitchenSetup& setup) : kw(setup) {
        kw.WriteSave(KitchenWorld::Record(setup));
        kw.Build();
    }
    World& w() { return kw.world(); }
    // The index follows the order in which the makers were given to `With`.
    ItemMaker& m(std::size_t i = 0) { return kw.Maker(i); }
};

// Makes a loose item that belongs to no maker's grid, for asking a maker what it would accept.
Item* NewItem(World& w, const char* templateName) { return w.Instantiate(templateName)->GetComponent<Item>(); }

}  // namespace

// ---- The making cycle -------------------------------------------------------------------------

// Capacity 3 (the ladder's level 1), 6 s per item; the chef adds the item at 0.8 of the cycle.
TEST(MakerCycle, ACycleStartedOneBelowCapacityStillDeliversThenWaitsForRoom) {
    // Two of three places are taken and one apple waits. Loading starts the cycle at once, which
    // is why the apple count is already 0 in the first checks.
    Loaded l(With({Bought(kAppleGlass, 2, {1})}));
    ItemMaker& m = l.m();
    EXPECT_TRUE(m.Making) << "one of each ingredient and room for one more";
    EXPECT_EQ(m.pickedItemsStocks[0], 0);
    EXPECT_EQ(m.TotalPickedItems, 0);
    // The chef's event comes at 0.8 * 6 = 4.8 s. The checks at 4.7 s and 4.9 s enclose it, and the
    // last 1.2 s lead to 6.1 s, just past the end of the cycle.
    l.w().RunFor(4.7);
    EXPECT_EQ(m.BakedStock, 2) << "the item arrives with the chef's hand-item event, not before";
    l.w().RunFor(0.2);
    EXPECT_EQ(m.BakedStock, 3);
    EXPECT_TRUE(m.Making) << "the cycle runs to its time";
    l.w().RunFor(1.2);
    EXPECT_FALSE(m.Making);

    // A full maker still accepts ingredients up to its capacity. With 3 of 3 glasses made the
    // apple only waits, and the count stays at 1.
    m.ReceiveItem(ItemName::Apple);
    EXPECT_FALSE(m.Making) << "the output is full";
    EXPECT_EQ(m.pickedItemsStocks[0], 1);
    l.w().RunFor(3);
    EXPECT_FALSE(m.Making);

    // `SendItem` itself starts the waiting cycle, so no time has to pass before `Making` is true
    // and the apple count goes from 1 to 0.
    ASSERT_TRUE(m.SendItem());
    EXPECT_EQ(m.BakedStock, 2);
    EXPECT_TRUE(m.Making) << "taking one item makes room and starts at once";
    EXPECT_EQ(m.pickedItemsStocks[0], 0);
}

// The cycle that fills the output ends there, though a second set of ingredients waits: the set
// is kept for when an item is taken.
TEST(MakerCycle, AFullOutputStartsNoCycleWhileAnotherSetWaits) {
    // Loading uses one of the two apples. At 6.1 s the glass has arrived and the timer has ended,
    // so stock is 2 + 1 = 3 and one apple is left.
    Loaded l(With({Bought(kAppleGlass, 2, {2})}));
    ItemMaker& m = l.m();
    ASSERT_TRUE(m.Making);
    l.w().RunFor(6.1);
    EXPECT_EQ(m.BakedStock, 3);
    EXPECT_FALSE(m.Making) << "the output is full";
    EXPECT_EQ(m.pickedItemsStocks[0], 1) << "the waiting set is not used";
    // Two more cycle lengths pass, so a maker that ignored the full output would have used the
    // apple or gone past 3 by now.
    l.w().RunFor(12);
    EXPECT_EQ(m.BakedStock, 3);
    EXPECT_EQ(m.pickedItemsStocks[0], 1);

    ASSERT_TRUE(m.SendItem());
    EXPECT_TRUE(m.Making);
    EXPECT_EQ(m.pickedItemsStocks[0], 0);
}

// The ingredient counts are kept in the maker's ingredient order, here apple then grape, and one
// missing kind blocks the cycle however many there are of the other.
TEST(MakerCycle, AMissingIngredientKeepsTheMakerIdleUntilTheSetIsComplete) {
    Loaded l(With({Bought(kMixedGlass, 0, {2, 0})}));
    ItemMaker& m = l.m();
    EXPECT_FALSE(m.Making);
    l.w().RunFor(7);
    EXPECT_EQ(m.BakedStock, 0);
    EXPECT_EQ(m.TotalPickedItems, 2);

    // The grape makes the stocks {2, 1}, and the cycle that starts inside `ReceiveItem` takes one
    // of each. That leaves {1, 0}, a total of 1.
    m.ReceiveItem(ItemName::Grape);
    EXPECT_TRUE(m.Making);
    EXPECT_EQ(m.pickedItemsStocks, (std::vector<int>{1, 0}));
    EXPECT_EQ(m.TotalPickedItems, 1);
    l.w().RunFor(6.1);
    EXPECT_EQ(m.BakedStock, 1);
    EXPECT_FALSE(m.Making) << "the next cycle lacks a grape";
}

// Loading takes the first set, {3, 2} to {2, 1}, and the timer's end at 6 s takes the second,
// leaving {1, 0}. The second glass is in by 12.1 s, and the maker then stops with an apple but no
// grape.
TEST(MakerCycle, BackToBackCyclesUseOneOfEachIngredientPerItem) {
    Loaded l(With({Bought(kMixedGlass, 0, {3, 2})}));
    ItemMaker& m = l.m();
    l.w().RunFor(6.1);
    EXPECT_EQ(m.BakedStock, 1);
    EXPECT_TRUE(m.Making) << "the timer's end starts the next cycle when it can";
    EXPECT_EQ(m.pickedItemsStocks, (std::vector<int>{1, 0}));
    l.w().RunFor(6);
    EXPECT_EQ(m.BakedStock, 2);
    EXPECT_FALSE(m.Making);
    EXPECT_EQ(m.pickedItemsStocks, (std::vector<int>{1, 0}));
}

// With no ingredients saved there is no cycle to deliver for. The event is raised both through the
// chef and directly on the maker, since either path could otherwise create a glass from nothing.
TEST(MakerCycle, AHandItemEventWithoutARunningCycleAddsNothing) {
    Loaded l(With({Bought(kAppleGlass)}));
    ItemMaker& m = l.m();
    ChefAnim* chef = m.gameObject->Find("Body/Chef")->GetComponent<ChefAnim>();
    chef->DisableHandItem();
    m.AddNewBakedItem();
    EXPECT_EQ(m.BakedStock, 0);
}

// Without a chef nothing raises the event at 4.8 s, so the end of the timer at 6 s has to add the
// item. The stock is still 0 at 5.9 s and is 1 at 6.1 s.
TEST(MakerCycle, AMakerWithoutAChefStillDeliversAtTheEndOfItsCycle) {
    MakerSetup noChef = kAppleGlass;
    noChef.chef = false;
    Loaded l(With({Bought(noChef, 0, {1})}));
    l.w().RunFor(5.9);
    EXPECT_EQ(l.m().BakedStock, 0);
    l.w().RunFor(0.2);
    EXPECT_EQ(l.m().BakedStock, 1);
}

// At a speed of 1/6 the clip's progress and the 6 s timer run together. The hand item should then
// be visible from 0.2 * 6 = 1.2 s until 4.8 s, and the checks fall at 2.1 s and 5.1 s.
TEST(MakerCycle, TheChefsSpeedMakesOneClipLastTheMakingTime) {
    Loaded l(With({Bought(kAppleGlass, 0, {1})}));
    Animator* chef = l.m().anim;
    ASSERT_NE(chef, nullptr);
    EXPECT_FLOAT_EQ(chef->GetFloat("MakingSpeed"), 1.0f / 6.0f);
    l.w().RunFor(0.1);
    ASSERT_NE(chef->CurrentClip(), nullptr);
    EXPECT_EQ(chef->CurrentClip()->name, "Making");
    GameObject* hand = l.m().gameObject->Find("Body/Chef/HandItem");
    l.w().RunFor(2);
    EXPECT_EQ(hand->LocalScale(), Vec3::One()) << "shown from 0.2 of the clip";
    l.w().RunFor(3);
    EXPECT_EQ(hand->LocalScale(), Vec3::Zero()) << "put away at 0.8 of the clip";
}

// ---- Level-ups during a cycle -----------------------------------------------------------------

TEST(MakerLevels, ACapacityLevelUpKeepsTheCycleAndTheOldModelsInPlace) {
    Loaded l(With({Bought(kAppleGlass, 1, {2})}));
    ItemMaker& m = l.m();
    ASSERT_TRUE(m.Making);
    l.w().RunFor(1);
    // These copies must be taken before the level-up, since the maker's own lists grow in place.
    // Comparing pointers as well as positions shows that the old models are kept and not replaced
    // by equal ones.
    std::vector<Item*> oldBaked = m.bakedItems;
    std::vector<Item*> oldPicked = m.pickedItems[0];
    std::vector<Vec3> oldPlaces;
    for (Item* i : oldBaked) oldPlaces.push_back(i->gameObject->LocalPosition());

    // The level is set by hand first because `LvlupCap` applies the level it finds in the record.
    // Level 2 holds 4, one more than level 1.
    m.SoData->capLvl = 2;
    m.LvlupCap();
    EXPECT_EQ(m.stockCapacity, 4);
    EXPECT_TRUE(m.Making);
    // The sizes are asserted because the checks below index the lists up to slot 3. That new slot
    // starts at scale zero, as no item fills it yet.
    ASSERT_EQ(m.bakedItems.size(), 4u);
    ASSERT_EQ(m.pickedItems[0].size(), 4u);
    for (std::size_t i = 0; i < oldBaked.size(); ++i) {
        EXPECT_EQ(m.bakedItems[i], oldBaked[i]);
        EXPECT_EQ(m.bakedItems[i]->gameObject->LocalPosition(), oldPlaces[i]);
        EXPECT_EQ(m.pickedItems[0][i], oldPicked[i]);
    }
    EXPECT_EQ(m.bakedItems[3]->gameObject->LocalScale(), Vec3::Zero());
    EXPECT_EQ(m.pickedItems[0][3]->gameObject->LocalScale(), Vec3::Zero());
    EXPECT_TRUE(m.capVfx->ActiveSelf());
    l.w().RunFor(1.05);
    EXPECT_FALSE(m.capVfx->ActiveSelf()) << "the effect goes after 1 s";
    // By now 1 + 1.05 + 3 = 5.05 s of the cycle have run, past the chef's event at 4.8 s, so the
    // saved single glass has become two.
    l.w().RunFor(3);
    EXPECT_EQ(m.BakedStock, 2) << "the running cycle delivered";
}

// The new time counts from the start of the running cycle, not from the level-up: with 1 s gone, a
// 5 s cycle is still on at 4.9 s and over at 5.1 s. The clip keeps its old speed, so its event at
// 4.8 s still comes before the new end.
TEST(MakerLevels, ASpeedLevelUpEndsTheRunningCycleByTheNewTime) {
    Loaded l(With({Bought(kAppleGlass, 0, {1})}));
    ItemMaker& m = l.m();
    l.w().RunFor(1);
    m.SoData->speedLvl = 2;
    m.LvlupSpeed();
    EXPECT_FLOAT_EQ(m.makingTime, 5);
    EXPECT_FLOAT_EQ(m.anim->GetFloat("MakingSpeed"), 1.0f / 6.0f) << "the running clip keeps its speed";
    EXPECT_TRUE(m.speedVfx->ActiveSelf());
    l.w().RunFor(3.9);
    EXPECT_TRUE(m.Making);
    l.w().RunFor(0.2);
    EXPECT_FALSE(m.Making);
    EXPECT_EQ(m.BakedStock, 1);
    EXPECT_FALSE(m.speedVfx->ActiveSelf());
}

// A level-up that ends the cycle before the chef's event would otherwise consume the
// ingredients for nothing: the item is added when the cycle ends, and the late event adds none.
TEST(MakerLevels, ACycleCutShortByASpeedLevelUpStillYieldsExactlyOneItem) {
    // The first apple is used on loading and the second is needed to show that a new cycle follows
    // the shortened one.
    Loaded l(With({Bought(kAppleGlass, 0, {2})}));
    ItemMaker& m = l.m();
    l.w().RunFor(3);
    m.SoData->speedLvl = 5;  // 2 s per item: the 3 s already run are past it
    m.LvlupSpeed();
    l.w().RunFor(0.05);
    EXPECT_EQ(m.BakedStock, 1);
    EXPECT_TRUE(m.Making) << "the second apple starts the next cycle";
    // The second cycle is at most 1.55 s old here, short of its own delivery at 0.8 * 2 = 1.6 s,
    // so a second glass now could only belong to the first cycle. The next 0.6 s take it past its
    // full 2 s.
    l.w().RunFor(1.5);
    EXPECT_EQ(m.BakedStock, 1) << "no second item from the first clip's late event";
    l.w().RunFor(0.6);
    EXPECT_EQ(m.BakedStock, 2);
}

// ---- Queries ----------------------------------------------------------------------------------

TEST(MakerQueries, ALockedMakerReceivesNothingEvenOfItsOwnIngredients) {
    // This kitchen is built without a save and its maker is not bought, so `Loaded` is not used.
    KitchenWorld kw(With({kAppleGlass}));
    World& w = kw.Build();
    w.RunFor(1.1);  // the first start's second load
    ItemMaker& m = kw.Maker(0);
    Item* apple = NewItem(w, "AppleItem");
    EXPECT_FALSE(m.Unlocked);
    EXPECT_FALSE(m.CanReceive(std::vector<Item*>{apple}));
    EXPECT_FALSE(m.CanReceive());
    EXPECT_FALSE(m.CanSend());
}

// The output is saved full so that no cycle starts on loading and the ingredient stocks stay {3,
// 1}. With capacity 3, apples have no room and grapes have room for two.
TEST(MakerQueries, AnUnlockedMakerReceivesTheKindsItHasRoomFor) {
    Loaded l(With({Bought(kMixedGlass, 3, {3, 1})}));
    ItemMaker& m = l.m();
    Item* apple = NewItem(l.w(), "AppleItem");
    Item* grape = NewItem(l.w(), "GrapeItem");
    Item* glass = NewItem(l.w(), "AppleGlassItem");
    // One acceptable item in the list is enough for a yes, as the next check shows. Here the apple
    // has no room and a finished glass is not an ingredient of this maker.
    EXPECT_FALSE(m.CanReceive(std::vector<Item*>{apple, glass})) << "apples are full";
    EXPECT_TRUE(m.CanReceive(std::vector<Item*>{apple, grape}));
    EXPECT_EQ(m.CanReceiveItems(), std::vector<ItemName>{ItemName::Grape});
    // The list starts with two wrong entries so that leftovers from an earlier call would show.
    std::vector<ItemName> reused{ItemName::Apple, ItemName::Apple};
    m.CanReceiveItems(reused);
    EXPECT_EQ(reused, std::vector<ItemName>{ItemName::Grape}) << "the caller's list is cleared, then filled";
    EXPECT_TRUE(m.CanReceive());
    EXPECT_EQ(m.MinReceivedItem(), 2);
    EXPECT_TRUE(m.CanSend());
    EXPECT_EQ(m.MadeWithDict(), (ItemCounts{{ItemName::Apple, 1}, {ItemName::Grape, 1}}));
}

// The map gives the room left per ingredient, 3 - 1 = 2 apples, and leaves out full ones such as
// grapes. It is the maker's own `itemsNeeded`, so a caller must finish with one answer, or copy
// it, before asking again.
TEST(MakerQueries, CanReceiveItemsDicReturnsTheSameMapAndClearsItEachTime) {
    Loaded l(With({Bought(kMixedGlass, 3, {1, 3})}));
    ItemMaker& m = l.m();
    ItemCounts& first = m.CanReceiveItemsDic();
    EXPECT_EQ(first, (ItemCounts{{ItemName::Apple, 2}}));
    m.ReceiveItem(ItemName::Apple);
    m.ReceiveItem(ItemName::Apple);
    ItemCounts& second = m.CanReceiveItemsDic();
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(first.empty()) << "the second call cleared the first answer";
    EXPECT_EQ(&second, &m.itemsNeeded);
}

// The midpoint is equally far from both points, and the one with the lower index is expected. The
// first two positions are clearly nearer to one point.
TEST(MakerQueries, TheNearestTargetPointWinsAndTheEarlierOnATie) {
    Loaded l(With({Bought(kAppleGlass)}));
    ItemMaker& m = l.m();
    Vec3 near = m.playerTargetPoints[0]->Position(), far = m.playerTargetPoints[1]->Position();
    EXPECT_EQ(m.NearestPosToPlayer(far + Vec3{0.1f, 0, 0}), far);
    EXPECT_EQ(m.NearestPosToPlayer(near + Vec3{0, 0, -3}), near);
    EXPECT_EQ(m.NearestPosToPlayer((near + far) * 0.5f), near);
}

// ---- Loading and the grids --------------------------------------------------------------------

TEST(MakerLoad, ALoadedMakerShowsItsSavedStocksAndStartsWhenItCan) {
    // The stock counts drop as soon as the cycle starts on loading, while the models follow by
    // shrinking. This is why 3 apples are still shown when the count is already 2, and the models
    // agree only after the 0.3 s below.
    Loaded l(With({Bought(kMixedGlass, 2, {3, 1}), Bought(kAppleGlass, 3, {2})}));
    ItemMaker& mixed = l.m(0);
    ItemMaker& apple = l.m(1);
    EXPECT_EQ(KitchenWorld::Shown(mixed.bakedItems), 2);
    EXPECT_EQ(KitchenWorld::Shown(mixed.pickedItems[0]), 3);
    EXPECT_EQ(KitchenWorld::Shown(mixed.pickedItems[1]), 1);
    EXPECT_EQ(mixed.bakedItems.size(), 3u);
    EXPECT_TRUE(mixed.Making);
    EXPECT_EQ(mixed.pickedItemsStocks, (std::vector<int>{2, 0}));

    EXPECT_FALSE(apple.Making) << "its output is full";
    EXPECT_EQ(KitchenWorld::Shown(apple.bakedItems), 3);
    EXPECT_EQ(KitchenWorld::Shown(apple.pickedItems[0]), 2);
    EXPECT_EQ(KitchenWorld::Hidden(apple.pickedItems[0]), 1);

    l.w().RunFor(0.3);
    EXPECT_EQ(KitchenWorld::Shown(mixed.pickedItems[0]), 2) << "the used ones shrink away";
    EXPECT_EQ(KitchenWorld::Hidden(mixed.pickedItems[1]), 3);
    EXPECT_TRUE(mixed.Unlocked);
    EXPECT_FALSE(mixed.unlockTrig->ActiveSelf());
    EXPECT_EQ(mixed.itemToAnim->LocalScale(), Vec3::One());
}

TEST(MakerLoad, SavedStocksBeyondTheCapacityAreHeldToIt) {
    // The content's defaults are sound (it refuses a negative stock); a save may not be.
    KitchenWorld kw(With({Bought(kAppleGlass, 9, {0})}));
    kw.WriteSave(KitchenWorld::Record(With({Bought(kAppleGlass, 9, {-2})})));
    kw.Build();
    EXPECT_EQ(kw.Maker(0).BakedStock, 3);
    EXPECT_EQ(kw.Maker(0).pickedItemsStocks[0], 0);
    EXPECT_EQ(kw.Maker(0).TotalPickedItems, 0);
}

// For a grid of c columns and r rows, model i stands in column i % c, row (i / c) % r and layer i
// / (c * r). In the 2 by 2 grid, model 5 is in column 1, row 0, layer 1, written {1, 1, 0} because
// y is the height.
TEST(MakerLoad, AGridLaysModelsColumnFirstThenRowThenLayer) {
    struct Case {
        std::vector<float> grid;
        std::vector<Vec3> places;  // in units of the item's xOffset (x, z) and yOffset (y)
    };
    // A grid size with a fraction counts as the next whole number, so 1.5 by 0.5 lays models out
    // like 2 by 1.
    const std::vector<Case> cases = {
        {{2, 2}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}}},
        {{3, 1}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}}},
        {{1.5f, 0.5f}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}, {0, 3, 0}, {1, 3, 0}}},
    };
    for (const Case& c : cases) {
        MakerSetup setup = Bought(kAppleGlass, 8, {8});
        setup.bakedGrid = c.grid;
        setup.pickedGrid = c.grid;
        KitchenSetup k = With({setup});
        // The capacity ladder is replaced so that level 1 already holds 8. Otherwise the saved
        // stocks would be cut to 3 and the lists would be shorter than `places`.
        k.caps = {8};
        Loaded l(k);
        ItemMaker& m = l.m();
        ASSERT_EQ(m.bakedItems.size(), c.places.size());
        for (std::size_t i = 0; i < c.places.size(); ++i) {
            const Item* glass = m.bakedItems[i];
            const Item* apple = m.pickedItems[0][i];
            const Vec3 p = c.places[i];
            EXPECT_EQ(glass->gameObject->LocalPosition(), (Vec3{p.x * glass->xOffset, p.y * glass->yOffset, p.z * glass->xOffset}))
                << "grid " << c.grid[0] << "x" << c.grid[1] << " model " << i;
            EXPECT_EQ(apple->gameObject->LocalPosition(), (Vec3{p.x * apple->xOffset, p.y * apple->yOffset, p.z * apple->xOffset}));
            EXPECT_EQ(glass->gameObject->Parent(), m.bakedItemParent);
            EXPECT_EQ(apple->gameObject->Parent(), m.pickedParents[0]);
        }
    }
}

// A part payment is kept in the save: 40 of 100 leaves $60 to pay and fills 0.4 of the bar. The
// second maker's zone stays hidden until the maker it depends on is bought, though its price text
// is already set.
TEST(MakerLoad, ALockedMakerShowsItsPriceAndWaitsForItsDependencies) {
    MakerSetup first = kAppleGlass;
    first.price = 100;
    first.paid = 40;
    MakerSetup second = kGrapeGlass;
    second.price = 1300;
    second.deps = {KitchenWorld::MakerName(kAppleGlass)};
    Loaded l(With({first, second}));
    ItemMaker& a = l.m(0);
    ItemMaker& g = l.m(1);
    EXPECT_EQ(a.unlockTxt->text, "$60");
    EXPECT_FLOAT_EQ(a.unlockBar->fillAmount, 0.4f);
    EXPECT_EQ(a.itemToAnim->LocalScale(), Vec3::Zero());
    EXPECT_TRUE(a.unlockTrig->ActiveSelf());
    EXPECT_EQ(g.unlockTxt->text, "$1,300");
    EXPECT_FALSE(g.unlockTrig->ActiveSelf()) << "the apple maker is not bought yet";
    l.kw.Buy(KitchenWorld::MakerName(kAppleGlass));
    EXPECT_TRUE(g.unlockTrig->ActiveSelf());
}

// ---- Buying -----------------------------------------------------------------------------------

TEST(MakerUnlock, TheLastPaymentReportsTheTutorialStepOnceBeforeTheFill) {
    // Each case gives the step at which a maker's purchase may report and the step expected
    // afterwards. The third maker has no tutorial step, so 16 stays 16.
    struct Case {
        std::size_t maker;
        int stepBefore, stepAfter;
    };
    for (const Case c : {Case{0, 5, 6}, Case{1, 16, 17}, Case{2, 16, 16}}) {
        Loaded l(With({kAppleGlass, kGrapeGlass, kMixedGlass}));
        ItemMaker& m = l.m(c.maker);
        TutorialManager& tut = *TutorialManager::inst;
        tut.TutorialIndex = c.stepBefore;
        // The price is 100, so 60 must not report and the following 40 must. The step changes
        // within `PayCash`, before any time has run.
        m.PayCash(60);
        EXPECT_EQ(tut.TutorialIndex, c.stepBefore) << "maker " << m.Id << ": not yet paid";
        m.PayCash(40);
        EXPECT_EQ(tut.TutorialIndex, c.stepAfter) << "maker " << m.Id;
        EXPECT_LT(m.unlockBar->fillAmount, 1.0f) << "reported before the fill moves";
        // Setting the step back makes a second report visible, as it would move the step on again.
        tut.TutorialIndex = c.stepBefore;
        m.PayCash(0);  // the player still stands in the zone while it shrinks
        EXPECT_EQ(tut.TutorialIndex, c.stepBefore) << "maker " << m.Id << ": reported once";
        l.w().RunFor(0.9);
        EXPECT_TRUE(m.Unlocked);
        // Three children match the capacity of level 1. A second run of the unlock would leave
        // six.
        EXPECT_EQ(m.bakedItemParent->ChildCount(), 3) << "the grids are made once";
    }
}

// The ladder starts at 4.5 s here instead of the usual 6 s, so the making time checked below can
// only come from level 1 of this setup.
TEST(MakerUnlock, TheUnlockSequenceGrowsTheMachineAndSetsLevelOne) {
    KitchenSetup setup = With({kMixedGlass});
    setup.speeds = {4.5f, 3};
    Loaded l(setup);
    ItemMaker& m = l.m();
    m.PayCash(100);
    // Payment alone does not unlock the maker. `Unlocked` is still false after 0.35 s and true by
    // 0.85 s, and the levels, the empty stocks and the hidden models are checked only after that.
    l.w().RunFor(0.35);
    EXPECT_FALSE(m.Unlocked) << "the zone and the machine are still scaling";
    l.w().RunFor(0.5);
    EXPECT_TRUE(m.Unlocked);
    EXPECT_EQ(m.SoData->speedLvl, 1);
    EXPECT_EQ(m.SoData->capLvl, 1);
    EXPECT_FLOAT_EQ(m.makingTime, 4.5f);
    EXPECT_EQ(m.stockCapacity, 3);
    EXPECT_EQ(m.itemMadeWith, (std::vector<ItemName>{ItemName::Apple, ItemName::Grape}));
    EXPECT_EQ(m.pickedItemsStocks, (std::vector<int>{0, 0}));
    EXPECT_EQ(KitchenWorld::Hidden(m.bakedItems), 3);
    EXPECT_EQ(KitchenWorld::Hidden(m.pickedItems[1]), 3);
    EXPECT_EQ(m.unlockTrig->LocalScale(), Vec3::Zero());
    EXPECT_EQ(m.itemToAnim->LocalScale(), Vec3::One());
    EXPECT_TRUE(m.IsInvoking("AssignWorkToWorkers")) << "the farm re-plans 1 s later";
    EXPECT_TRUE(m.CanReceive());
    EXPECT_EQ(m.SoData->unlockData->paidAmount, 100);
}

TEST(MakerUnlock, TheLevelUpZoneShowsOnlyAfterTutorialStep17) {
    Loaded l(With({Bought(kAppleGlass)}));
    ItemMaker& m = l.m();
    // The step is only a number, so `UpgradeTrigToShow` is called after each change to apply it.
    // Going from 18 back to 2 shows that the zone can be hidden again.
    for (auto [step, shown] : {std::pair{17, false}, {18, true}, {2, false}}) {
        TutorialManager::inst->TutorialIndex = step;
        l.kw.kitchen().UpgradeTrigToShow();
        EXPECT_EQ(m.upgradeTrig->ActiveSelf(), shown) << "step " << step;
    }
}

// ---- The chef ---------------------------------------------------------------------------------

TEST(ChefAnimation, IdleVariantsAlternateWithThePlainIdle) {
    Loaded l(With({Bought(kAppleGlass)}));
    ChefAnim* chef = l.m().gameObject->Find("Body/Chef")->GetComponent<ChefAnim>();
    Animator* anim = chef->anim;
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(chef->itemMaker, &l.m()) << "found among the chef's parents";
    // From 0 the call picks variant 1 or 2, and from a variant it goes back to 0. Several rounds
    // are run because the pick may be either one.
    for (int round = 0; round < 6; ++round) {
        anim->SetFloat("IdleVal", 0);
        chef->IdleCompleted();
        float v = anim->GetFloat("IdleVal");
        EXPECT_TRUE(v == 1 || v == 2) << v;
        chef->IdleCompleted();
        EXPECT_EQ(anim->GetFloat("IdleVal"), 0);
    }
    // The value starts from 0 and a second event would set it back there, so the run must end
    // after the first idle clip and before the second is over.
    anim->SetFloat("IdleVal", 0);
    l.w().RunFor(1.05);
    EXPECT_NE(anim->GetFloat("IdleVal"), 0) << "the idle clip's end raises the event";
}
