// The player's zones on the shipped map. The player stands far from every zone; a test hands it
// the notices the physics step would send for the zones it names, once per frame, so that zones
// which never overlap on the map can be stood in together.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "dining/dining_bar.hpp"
#include "dining/chair.hpp"
#include "dining/customer_fixture.hpp"
#include "farm/farm_manager.hpp"
#include "farm/item_source.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/joystick.hpp"
#include "platform/physics.hpp"
#include "platform/widgets.hpp"
#include "player/player_controller.hpp"
#include "player/player_zones.hpp"
#include "staff/unlock_npc.hpp"
#include "ui/maker_lvlup_panel.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;
using orc::test::DiningSetup;
using orc::test::DiningWorld;

namespace {

class ZonesWorld {
public:
    explicit ZonesWorld(std::vector<int> makers, int appleSources = 1) : dw(Setup(std::move(makers), appleSources)) {
        w = &dw.Build();
        w->Step();
        pc = PlayerController::inst;
        zones = pc->gameObject->GetComponent<PlayerZones>();
        // An empty stretch of the kitchen floor, away from every zone.
        pc->gameObject->SetPosition({3, 0, 0});
        w->Step();
    }

    DiningWorld dw;
    World* w = nullptr;
    PlayerController* pc = nullptr;
    PlayerZones* zones = nullptr;

    Collider& Zone(const std::string& path) {
        GameObject* o = w->Find(path);
        Collider* c = o ? o->GetComponent<Collider>() : nullptr;
        if (!c) throw std::runtime_error("no zone " + path);
        return *c;
    }
    ItemMaker& Maker(const std::string& name) { return *w->Find("Kitchen/" + name)->GetComponent<ItemMaker>(); }
    ItemSource& Source(const std::string& name) { return *w->Find("Farm/" + name)->GetComponent<ItemSource>(); }

    // One frame, then a stay notice for each zone.
    void Stay(std::initializer_list<Collider*> in) {
        w->Step();
        for (Collider* z : in) zones->OnTriggerStay(*z);
    }
    std::vector<ItemName> Carried() const {
        std::vector<ItemName> kinds;
        for (const Item* i : pc->PickedItems) kinds.push_back(i->itemName);
        return kinds;
    }
    void Carry(std::initializer_list<ItemName> bottomToTop) {
        for (ItemName k : bottomToTop) pc->PickItem(k);
    }

private:
    static DiningSetup Setup(std::vector<int> makers, int appleSources) {
        DiningSetup s;
        s.tablesPaid = {};
        s.makersPaid = std::move(makers);
        s.appleSourcesPaid = appleSources;
        return s;
    }
};

int Ingredients(const ItemMaker& m) { return m.TotalPickedItems + (m.Making ? 1 : 0); }

}  // namespace

// Standing in a source zone with room for three: three apples a quarter second apart, then
// nothing more, and the "max" label shows.
TEST(PlayerZones, ASourceGivesThreeApplesAQuarterSecondApartUntilTheStackIsFull) {
    ZonesWorld z({});
    Collider& tree = z.Zone("Farm/AppleSource1/PickZone");
    z.pc->pickCapacity = 3;
    ASSERT_GE(z.Source("AppleSource1").StockCount, 3);
    std::vector<double> arrivals;
    while (z.w->time.time < 3) {
        const int before = z.pc->StockCount;
        z.Stay({&tree});
        if (z.pc->StockCount > before) arrivals.push_back(z.w->time.time);
    }
    ASSERT_EQ(arrivals.size(), 3u);
    for (std::size_t i = 1; i < arrivals.size(); ++i) {
        EXPECT_GE(arrivals[i] - arrivals[i - 1], 0.25 - 1e-6);
        EXPECT_LE(arrivals[i] - arrivals[i - 1], 0.25 + 1.0 / 60 + 1e-6);
    }
    EXPECT_EQ(z.Carried(), (std::vector<ItemName>{ItemName::Apple, ItemName::Apple, ItemName::Apple}));
    ASSERT_NE(z.pc->maxTxt, nullptr);
    EXPECT_TRUE(z.pc->maxTxt->ActiveSelf());
}

// A maker takes, from the top of the stack down, the first carried item it accepts; what it does
// not take stays wherever it is in the stack.
TEST(PlayerZones, AMakerTakesFromTheTopDownOnlyWhatItAccepts) {
    struct Case {
        const char* what;
        bool applesFull;
        std::vector<ItemName> carried;  // bottom to top
        std::vector<ItemName> leaving;  // in the order they leave
        std::vector<ItemName> staying;  // bottom to top, once those have left
    };
    const Case cases[] = {
        {"both stores open", false, {ItemName::Apple, ItemName::Grape, ItemName::AppleGlass},
         {ItemName::Grape, ItemName::Apple}, {ItemName::AppleGlass}},
        {"the apple store full", true, {ItemName::Grape, ItemName::Apple, ItemName::AppleGlass},
         {ItemName::Grape}, {ItemName::Apple, ItemName::AppleGlass}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZonesWorld z({3});
        ItemMaker& mixed = z.Maker("MixedGlassMaker");
        ASSERT_TRUE(mixed.Unlocked);
        if (c.applesFull) {
            // Without grapes nothing is made, so the apples stay in their store.
            for (int i = 0; i < 100 && mixed.CanReceiveItemsDic().count(ItemName::Apple); ++i) mixed.ReceiveItem(ItemName::Apple);
            ASSERT_EQ(mixed.CanReceiveItems(), std::vector<ItemName>{ItemName::Grape});
        }
        for (ItemName k : c.carried) z.pc->PickItem(k);
        Collider& drop = z.Zone("Kitchen/MixedGlassMaker/DropZone");
        std::vector<ItemName> left;
        for (int frame = 0; frame < 120 && left.size() < c.leaving.size(); ++frame) {
            const std::vector<ItemName> before = z.Carried();
            z.Stay({&drop});
            const std::vector<ItemName> after = z.Carried();
            for (ItemName k : before) {
                if (std::count(before.begin(), before.end(), k) > std::count(after.begin(), after.end(), k)) {
                    left.push_back(k);
                    break;
                }
            }
        }
        EXPECT_EQ(left, c.leaving);
        EXPECT_EQ(z.Carried(), c.staying);
    }
}

// Item transfers share one clock: standing in a source zone and a maker's drop zone at once still
// moves one item per quarter second in total.
TEST(PlayerZones, TwoZonesAtOnceStillMoveOneItemAQuarterSecond) {
    ZonesWorld z({1});
    z.pc->pickCapacity = 20;
    Collider& tree = z.Zone("Farm/AppleSource1/PickZone");
    Collider& drop = z.Zone("Kitchen/AppleGlassMaker/DropZone");
    ItemMaker& maker = z.Maker("AppleGlassMaker");
    z.Carry({ItemName::Apple, ItemName::Apple});
    std::vector<double> moves;
    int picked = 0, dropped = 0;
    const auto& apples = GameManager::inst->tally.picked[static_cast<int>(ItemName::Apple)];
    while (z.w->time.time < 4) {
        const int stack = z.pc->StockCount;
        const int pickedBefore = apples;
        z.Stay({&tree, &drop});
        const int pickedNow = apples - pickedBefore;
        const int droppedNow = pickedNow - (z.pc->StockCount - stack);
        ASSERT_LE(pickedNow + droppedNow, 1) << "two items in one frame at " << z.w->time.time;
        if (pickedNow + droppedNow == 1) moves.push_back(z.w->time.time);
        picked += pickedNow;
        dropped += droppedNow;
    }
    EXPECT_GT(maker.BakedStock + maker.TotalPickedItems, 0);
    EXPECT_GT(picked, 0);
    EXPECT_GT(dropped, 0);
    for (std::size_t i = 1; i < moves.size(); ++i) EXPECT_GE(moves[i] - moves[i - 1], 0.25 - 1e-6) << i;
}

// The station found first serves every zone of its kind until the player leaves one of them.
TEST(PlayerZones, TheStationCachedFirstServesOverlappingZonesOfItsKindUntilOneIsLeft) {
    ZonesWorld z({1, 3}, 2);
    ItemMaker& appleMaker = z.Maker("AppleGlassMaker");
    ItemMaker& mixed = z.Maker("MixedGlassMaker");
    Collider& applePick = z.Zone("Kitchen/AppleGlassMaker/PickZone");
    Collider& mixedDrop = z.Zone("Kitchen/MixedGlassMaker/DropZone");
    z.Carry({ItemName::Apple});
    z.Stay({&applePick});  // nothing to pick up, but the apple maker is now the cached one
    z.Stay({&applePick, &mixedDrop});
    EXPECT_EQ(Ingredients(appleMaker), 1) << "the apple went to the maker cached first";
    EXPECT_EQ(Ingredients(mixed), 0);
    z.zones->OnTriggerExit(applePick);
    z.Carry({ItemName::Apple});
    z.w->RunFor(0.3);
    z.Stay({&mixedDrop});
    EXPECT_EQ(Ingredients(mixed), 1) << "leaving emptied the cache";

    // Two sources: the first one stood in gives for both.
    Collider& tree1 = z.Zone("Farm/AppleSource1/PickZone");
    Collider& tree2 = z.Zone("Farm/AppleSource2/PickZone");
    ItemSource& s1 = z.Source("AppleSource1");
    ItemSource& s2 = z.Source("AppleSource2");
    ASSERT_TRUE(s2.Unlocked);
    const int stock1 = s1.StockCount, stock2 = s2.StockCount;
    z.w->RunFor(0.3);
    z.Stay({&tree1, &tree2});
    z.w->RunFor(0.3);
    z.Stay({&tree2});
    EXPECT_EQ(s1.StockCount, stock1 - 2);
    EXPECT_EQ(s2.StockCount, stock2);
    z.zones->OnTriggerExit(tree1);
    z.w->RunFor(0.3);
    z.Stay({&tree2});
    EXPECT_EQ(s2.StockCount, stock2 - 1);
}

// The level-up panel opens when the player comes to rest in the zone, once per visit, and only at
// the tutorial steps that offer it; leaving the zone closes it.
TEST(PlayerZones, TheLevelUpPanelOpensOnlyForAPlayerStandingStill) {
    struct Case {
        int tutorialStep;
        bool opens;
    };
    for (const Case c : {Case{17, false}, Case{18, true}, Case{19, false}, Case{20, true}, Case{23, true}}) {
        SCOPED_TRACE(c.tutorialStep);
        ZonesWorld z({1});
        TutorialManager::inst->TutorialIndex = c.tutorialStep;
        Collider& lvlup = z.Zone("Kitchen/AppleGlassMaker/LvlupZone");
        ItemMaker& maker = z.Maker("AppleGlassMaker");
        KitchenManager& kitchen = *GameManager::KitchenManager();
        Joystick* stick = Joystick::Find(*z.w);
        stick->SetAxes(0.8f, 0.6f);
        z.Stay({&lvlup});
        z.Stay({&lvlup});
        EXPECT_FALSE(MakerLvlupPanel::inst->MakerLvlupPanelShown()) << "running through";
        stick->SetAxes(0.05f, 0.05f);
        z.Stay({&lvlup});
        EXPECT_EQ(MakerLvlupPanel::inst->MakerLvlupPanelShown(), c.opens);
        EXPECT_EQ(kitchen.LvlupMaker, c.opens ? &maker : nullptr);
        EXPECT_EQ(z.zones->lvlupItemMaker, c.opens ? &maker : nullptr);
        if (c.opens) {
            EXPECT_EQ(MakerLvlupPanel::inst->ShownMakerId(), maker.Id);
        }
        z.zones->OnTriggerExit(lvlup);
        EXPECT_FALSE(MakerLvlupPanel::inst->MakerLvlupPanelShown());
        EXPECT_EQ(kitchen.LvlupMaker, nullptr);
        EXPECT_EQ(z.zones->lvlupItemMaker, nullptr);
    }
}

// Throwing the stack away takes fifty stay notices of uninterrupted standing in the bin zone;
// leaving early keeps the items and the next visit starts from an empty bar.
TEST(PlayerZones, TheBinTakesFiftyNoticesAndAnInterruptedVisitStartsAgain) {
    ZonesWorld z({});
    GameObject* binObject = z.w->FindWithTag("Bin");
    ASSERT_NE(binObject, nullptr) << "the shipped kitchen has a bin";
    Collider& bin = *binObject->GetComponent<Collider>();
    ASSERT_NE(z.zones->fillBar, nullptr);
    ASSERT_NE(z.zones->playerCanvas, nullptr);

    z.zones->OnTriggerEnter(bin);
    EXPECT_FALSE(z.zones->playerCanvas->ActiveSelf()) << "an empty stack shows no bar";
    z.zones->OnTriggerExit(bin);

    z.Carry({ItemName::Apple, ItemName::AppleGlass});
    z.zones->OnTriggerEnter(bin);
    EXPECT_TRUE(z.zones->playerCanvas->ActiveSelf());
    EXPECT_EQ(z.zones->fillBar->color, Color::Red());
    for (int i = 0; i < 45; ++i) z.zones->OnTriggerStay(bin);
    EXPECT_NEAR(z.zones->fillBar->fillAmount, 0.9f, 1e-4f);
    z.zones->OnTriggerExit(bin);
    EXPECT_FALSE(z.zones->playerCanvas->ActiveSelf());
    EXPECT_EQ(z.pc->StockCount, 2);

    z.zones->OnTriggerEnter(bin);
    EXPECT_EQ(z.zones->fillBar->fillAmount, 0.0f);
    for (int i = 0; i < 49; ++i) z.zones->OnTriggerStay(bin);
    EXPECT_EQ(z.pc->StockCount, 2) << "49 notices";
    z.zones->OnTriggerStay(bin);
    EXPECT_EQ(z.pc->StockCount, 0) << "the fiftieth";
    EXPECT_TRUE(z.pc->PickedItems.empty());
    EXPECT_FALSE(z.zones->playerCanvas->ActiveSelf());
}

// A staff hiring zone is paid like a station's: the green bar, then growing portions; leaving it
// forgets the zone, so the portions start again at 3 on the way back, and the completing
// portion hires the worker.
TEST(PlayerZones, AHiringZoneTakesGrowingPortionsAndIsForgottenOnLeaving) {
    ZonesWorld zw({1});
    FarmManager& farm = *GameManager::FarmManager();
    UnlockNPC& hiring = *farm.Workers()->unlocks[0];
    TutorialManager::inst->TutorialIndex = 15;
    farm.DoStartWorkerUnlocker();
    ASSERT_TRUE(hiring.unlockTrig->ActiveSelf());
    const int price = hiring.CashToUnlock();
    UIManager::inst->AddCurrency(static_cast<float>(price), "Currency_1");
    Collider& zone = *hiring.unlockTrig->GetComponent<Collider>();

    std::vector<int> portions;
    auto stayUntil = [&](std::size_t count) {
        for (int n = 0; n < 200 && portions.size() < count; ++n) {
            const int before = hiring.SoData()->paidAmount;
            zw.Stay({&zone});
            if (hiring.SoData()->paidAmount != before) portions.push_back(hiring.SoData()->paidAmount - before);
        }
    };
    stayUntil(2);
    EXPECT_EQ(portions, (std::vector<int>{3, 6}));
    EXPECT_EQ(zw.zones->unlockNPC, &hiring);
    zw.zones->OnTriggerExit(zone);
    EXPECT_EQ(zw.zones->unlockNPC, nullptr);
    EXPECT_EQ(zw.zones->unlockTimer, 0);

    portions.clear();
    stayUntil(1);
    EXPECT_EQ(portions, (std::vector<int>{3})) << "a zone found anew starts the portions over";
    for (int n = 0; n < 400 && hiring.CashToUnlock() > 0; ++n) zw.Stay({&zone});
    EXPECT_EQ(hiring.CashToUnlock(), 0);
    EXPECT_EQ(UIManager::inst->Currency1(), 0);
    zw.w->RunFor(0.35);
    EXPECT_EQ(farm.GetWorkerCount(), 1);
}

namespace {

// The stays in `zone` that changed the record entry `paid`: each payment's size, and the stay
// notice (from 1) on which the first one came.
struct Payments {
    std::vector<int> portions;
    int firstOnNotice = 0;
};

Payments StayAndPay(ZonesWorld& zw, Collider& zone, const int& paid, std::size_t count, int notices = 400) {
    Payments p;
    for (int n = 1; n <= notices && p.portions.size() < count; ++n) {
        const int before = paid;
        zw.Stay({&zone});
        if (paid == before) continue;
        if (p.portions.empty()) p.firstOnNotice = n;
        p.portions.push_back(paid - before);
    }
    return p;
}

DiningBar& ShippedBar(ZonesWorld& zw) { return *zw.w->Find("DiningBar")->GetComponent<DiningBar>(); }

}  // namespace

// The green bar fills in 38 stay notices and the first portion is paid on the 38th; a price of
// 100 goes in growing portions, and a wallet short of the price pays what it holds, then nothing.
TEST(PlayerZones, AnUnlockZoneFillsItsBarThenTakesGrowingPortionsWhileTheWalletLasts) {
    struct Case {
        int wallet;
        std::vector<int> portions;
        std::string label;
    };
    const Case cases[] = {
        {1000, {3, 6, 10, 11, 13, 14, 16, 17, 10}, "$0"},
        {5, {3, 2}, "$95"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallet);
        ZonesWorld zw({1});
        BarPiece& piece = *ShippedBar(zw).pieces[1];
        UnlockPriceData& entry = *piece.UnlockData();
        entry.unlockPrice = 100;
        entry.paidAmount = 0;
        UIManager::inst->AddCurrency(static_cast<float>(c.wallet), "Currency_1");
        Collider& zone = *piece.unlockTrig->GetComponent<Collider>();

        const Payments p = StayAndPay(zw, zone, entry.paidAmount, 20);
        EXPECT_EQ(p.firstOnNotice, 38);
        EXPECT_EQ(p.portions, c.portions);
        EXPECT_EQ(piece.unlockTxt->text, c.label);
        EXPECT_EQ(UIManager::inst->Currency1(), c.wallet - (100 - piece.CashToUnlock()));
    }
}

// An empty wallet never starts the green bar.
TEST(PlayerZones, AnEmptyWalletNeitherFillsTheBarNorPays) {
    ZonesWorld zw({1});
    BarPiece& piece = *ShippedBar(zw).pieces[0];
    Collider& zone = *piece.unlockTrig->GetComponent<Collider>();
    const Payments p = StayAndPay(zw, zone, piece.UnlockData()->paidAmount, 1, 100);
    EXPECT_TRUE(p.portions.empty());
    EXPECT_EQ(zw.zones->unlockTimer, 0);
}

// The bar is one station to the payer: leaving one piece's zone after 3 and 6 and entering
// another's, the portions go on at 10.
TEST(PlayerZones, TheBarsPortionsKeepGrowingAcrossItsPieces) {
    ZonesWorld zw({1});
    DiningBar& bar = ShippedBar(zw);
    UIManager::inst->AddCurrency(1000, "Currency_1");
    Collider& zone1 = *bar.pieces[1]->unlockTrig->GetComponent<Collider>();
    Collider& zone2 = *bar.pieces[2]->unlockTrig->GetComponent<Collider>();
    EXPECT_EQ(StayAndPay(zw, zone1, bar.soData(1)->paidAmount, 2).portions, (std::vector<int>{3, 6}));
    zw.zones->OnTriggerExit(zone1);
    EXPECT_EQ(zw.zones->unlockDiningBar, bar.pieces[1]) << "the bar is never forgotten";
    EXPECT_EQ(StayAndPay(zw, zone2, bar.soData(2)->paidAmount, 1).portions, (std::vector<int>{10}));
    EXPECT_EQ(zw.zones->unlockDiningBar, bar.pieces[2]);
}

// A stool's stack of 3 bundles worth 30: three payments of 10, at least the cash gap apart, each
// into the wallet; the emptied stool can be served again.
TEST(PlayerZones, AStoolsCashComesBundleByBundleAtTheCashPace) {
    ZonesWorld zw({1});
    Chair& stool = *ShippedBar(zw).chairs[0];
    stool.AddCash(0);  // opens the cash zone as a paying customer does
    stool.CashAmount = 30;
    for (int i = 0; i < 3; ++i) stool.ShowNextBundle();
    Collider& zone = *stool.cashTrig->GetComponent<Collider>();
    std::vector<float> amounts;
    std::vector<double> times;
    for (int n = 0; n < 60 && amounts.size() < 4; ++n) {
        const float before = UIManager::inst->Currency1();
        zw.Stay({&zone});
        if (UIManager::inst->Currency1() == before) continue;
        amounts.push_back(UIManager::inst->Currency1() - before);
        times.push_back(zw.w->time.time);
    }
    ASSERT_EQ(amounts.size(), 3u);
    for (float a : amounts) EXPECT_FLOAT_EQ(a, 10);
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i] - times[i - 1], zw.zones->cashGap);
    EXPECT_EQ(zw.zones->diningChair, &stool);
    EXPECT_FALSE(stool.cashTrig->ActiveSelf());
    EXPECT_TRUE(stool.dropTrig->ActiveSelf());
}

TEST(PlayerZones, EveryZoneTagNamesItsKindAndNoOtherTagDoes) {
    using Kind = PlayerZones::ZoneKind;
    const std::pair<const char*, Kind> cases[] = {
        {"ItemSource", Kind::ItemSource},
        {"MakerPick", Kind::MakerPick},
        {"MakerDrop", Kind::MakerDrop},
        {"TableCash", Kind::TableCash},
        {"StoolCash", Kind::StoolCash},
        {"StoolCash1", Kind::StoolCash},
        {"StoolCash5", Kind::StoolCash},
        {"CashHolder", Kind::CashHolder},
        {"TableDrop", Kind::TableDrop},
        {"StoolDrop", Kind::StoolDrop},
        {"Bin", Kind::Bin},
        {"MakerLvlup", Kind::MakerLvlup},
        {"UnlockItemSource", Kind::UnlockItemSource},
        {"UnlockItemMaker", Kind::UnlockItemMaker},
        {"UnlockDiningTab", Kind::UnlockDiningTab},
        {"UnlockDiningBar", Kind::UnlockDiningBar},
        {"UnlockNPC", Kind::UnlockNPC},
        // Near misses: another case, a missing or extra letter, a stool number the game has not.
        {"bin", Kind::Other},
        {"ItemSourc", Kind::Other},
        {"MakerPicks", Kind::Other},
        {"StoolCash6", Kind::Other},
        {"StoolCash0", Kind::Other},
        {"Unlock", Kind::Other},
        {"Untagged", Kind::Other},
        {"", Kind::Other},
    };
    for (const auto& [tag, kind] : cases) EXPECT_EQ(PlayerZones::KindOf(tag), kind) << tag;
}
