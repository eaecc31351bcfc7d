// The purchase ledger over the shipped game: what it lists, when it notices a purchase and at what
// price, what it says is left and why, and a start with everything bought.
#include "bot/purchase_ledger.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "bot/bot.hpp"
#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "dining/dining_manager.hpp"
#include "dining/table.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "scene/shipped_saves.hpp"
#include "support/shipped_game.hpp"
#include "support/test_world.hpp"
#include "ui/player_upgrade_panel.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;
using orc::test::TestWorld;

namespace {

const PurchaseLedger::Open* FindLeft(const std::vector<PurchaseLedger::Open>& left, const std::string& what) {
    auto it = std::find_if(left.begin(), left.end(), [&](const PurchaseLedger::Open& o) { return o.what == what; });
    return it == left.end() ? nullptr : &*it;
}

}  // namespace

// The bot buys the first dining table: the ledger's first row has the frame's time, the table's
// name, kind and full price; the tutorial is not over yet.
TEST(PurchaseLedger, NoticesAStationInTheFrameItIsPaidWithItsPrice) {
    TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    Bot bot(w);
    PurchaseLedger ledger(w);
    ASSERT_GT(ledger.Total(), 20);
    EXPECT_EQ(ledger.BoughtCount(), 0);
    EXPECT_FALSE(ledger.TutorialEndedAt().has_value());

    Table* table = GameManager::DiningManager()->diningTables.at(0);
    // The price the shipped records ask (a new game's own record is written only after a second).
    const ShippedSaves shipped = ShippedSaves::Read(tw.ContentDir());
    const int price = (*shipped.dining.diningData.tablesUnlockPrice)[0]->unlockPrice;
    double paidAt = -1;
    for (int f = 0; f < 60 * 60 && paidAt < 0; ++f) {
        bot.Tick();
        w.Step();
        ledger.Observe();
        if (table->IsPaid()) paidAt = w.time.unscaledTime;
    }
    ASSERT_GE(paidAt, 0) << "the bot bought no table in a minute";
    ASSERT_FALSE(ledger.Timeline().empty());
    const PurchaseLedger::Bought& first = ledger.Timeline().front();
    EXPECT_EQ(first.what, table->gameObject->name);
    EXPECT_EQ(first.kind, PurchaseLedger::Kind::Table);
    EXPECT_EQ(first.price, price);
    EXPECT_DOUBLE_EQ(first.time, paidAt);
    EXPECT_DOUBLE_EQ(ledger.BoughtShare(), static_cast<double>(ledger.BoughtCount()) / ledger.Total());
}

// A player level bought through the upgrade panel is a row with the rung's price; a level the
// saved game already held at the start is bought, but not in this run's timeline.
TEST(PurchaseLedger, NoticesAPlayerLevelBoughtOnThePanel) {
    TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    w.Step();
    PurchaseLedger ledger(w);
    PlayerUpgradePanel* panel = PlayerUpgradePanel::inst;
    ASSERT_NE(panel, nullptr);
    const int price = panel->PlayerSpeedupPrice(2);
    ASSERT_NE(price, PlayerUpgradePanel::kNoPrice);
    UIManager::inst->AddCurrency(static_cast<float>(price), "Currency_1");
    w.Step();
    panel->UI_Player_SpeedUp(price, false);
    w.Step();
    ledger.Observe();
    ASSERT_EQ(ledger.Timeline().size(), 1u);
    EXPECT_EQ(ledger.Timeline()[0].what, "Player speed level 2");
    EXPECT_EQ(ledger.Timeline()[0].kind, PurchaseLedger::Kind::PlayerLevel);
    EXPECT_EQ(ledger.Timeline()[0].price, price);
    EXPECT_DOUBLE_EQ(ledger.Timeline()[0].time, w.time.unscaledTime);

    World& again = tw.Relaunch();
    PurchaseLedger resumed(again);
    EXPECT_EQ(resumed.BoughtCount(), ledger.BoughtCount());
    EXPECT_TRUE(resumed.Timeline().empty());
}

// On a new game, what is left says why: a maker's levels wait for the maker, a level for the one
// before it, a station for the tutorial.
TEST(PurchaseLedger, SaysWhyWhatIsLeftCannotBeBoughtYet) {
    TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    w.Step();
    PurchaseLedger ledger(w);
    const auto left = ledger.Left();
    EXPECT_EQ(static_cast<int>(left.size()), ledger.Total());
    const ItemMaker* maker = GameManager::KitchenManager()->itemMakers.at(0);
    const std::string name = maker->gameObject->name;
    struct Case {
        std::string what, why;
    } cases[] = {
        {name + " speed level 2", "locked behind " + name},
        {"Player speed level 3", "after level 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PurchaseLedger::Open* o = FindLeft(left, c.what);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->why, c.why);
    }
    const int lockedByTutorial =
        static_cast<int>(std::count_if(left.begin(), left.end(), [](const PurchaseLedger::Open& o) {
            return o.why.rfind("locked behind the tutorial", 0) == 0;
        }));
    EXPECT_GT(lockedByTutorial, 0);
}

// Every station bought and every member hired leaves only levels; raised to the tops of their
// ladders and saved, the next launch has nothing left: done, share 1.
TEST(PurchaseLedger, AStartWithEverythingBoughtIsDone) {
    TestWorld tw;
    test::UseShippedGameEveryoneHired(tw);
    World& w = tw.Build();
    PurchaseLedger levelsLeft(w);
    EXPECT_FALSE(levelsLeft.Done());
    for (const auto& o : levelsLeft.Left()) {
        EXPECT_TRUE(o.kind == PurchaseLedger::Kind::PlayerLevel || o.kind == PurchaseLedger::Kind::MakerLevel ||
                    o.kind == PurchaseLedger::Kind::StaffLevel)
            << o.what;
    }
    ASSERT_TRUE(levelsLeft.TutorialEndedAt().has_value());
    EXPECT_EQ(*levelsLeft.TutorialEndedAt(), 0.0) << "over before this run";
    levelsLeft.RaiseEveryLevel();
    w.Step();
    w.SetApplicationPause(true);

    World& again = tw.Relaunch();
    PurchaseLedger ledger(again);
    EXPECT_TRUE(ledger.Done());
    EXPECT_DOUBLE_EQ(ledger.BoughtShare(), 1.0);
    EXPECT_TRUE(ledger.Left().empty());
    EXPECT_EQ(Get(again.GetSettings(), Keys::PlayerSpeedLvl),
              static_cast<int>(PlayerUpgradePanel::inst->playerLvlupSo.speedUpgrades.size()));
}
