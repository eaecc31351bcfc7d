#include "ui/ui_manager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/settings_keys.hpp"
#include "platform/engine.hpp"
#include "support/core_scene.hpp"
#include "support/test_world.hpp"

using namespace orc;
using orc::test::TestWorld;

namespace {
struct UIWallet : test::CoreSceneTest {
    UIManager& ui() { return *UIManager::inst; }
    const std::string& Label(const char* path) { return tw.world().Find(path)->GetComponent<Text>()->text; }
    // A stored amount as a previous run left it, shown at the first frame.
    World& LaunchWithStored(float amount) {
        World& w = tw.Build();
        Set(w.GetSettings(), Keys::Currency_1, amount);
        w.Step();
        return w;
    }
};
}  // namespace

TEST_F(UIWallet, RegistersAtCreationAndGoesWithItsWorld) {
    tw.Build();
    ASSERT_NE(UIManager::inst, nullptr);
    EXPECT_EQ(UIManager::inst->gameObject, tw.world().Find("UI"));
    tw.End();
    EXPECT_EQ(UIManager::inst, nullptr);
}

TEST_F(UIWallet, TheStoredAmountIsReadTruncatedAndShownBeforeTheFirstFrame) {
    struct Case {
        float stored;
        int currency1;
        const char* shown;
    };
    const Case cases[] = {
        {12.75f, 12, "12"},
        {0.0f, 0, "0"},
        {0.99f, 0, "0"},
        {1234567.0f, 1234567, "1,234,567"},
        {-3.5f, -3, "0"},  // toward zero; no money shows as 0
        {1e12f, std::numeric_limits<int>::max(), "2,147,483,647"},  // a foreign file cannot break it
    };
    for (const Case& c : cases) {
        LaunchWithStored(c.stored);
        EXPECT_EQ(ui().Currency1(), c.currency1) << c.stored;
        EXPECT_EQ(Label("UI/CashTxt"), c.shown) << c.stored;
    }
}

TEST_F(UIWallet, SpendingExactlyTheWalletLeavesNothingShown) {
    struct Case {
        float stored;
        float left;
    };
    for (const Case& c : {Case{500.0f, 0.0f}, Case{12.75f, 0.75f}}) {
        World& w = LaunchWithStored(c.stored);
        ui().AddCurrency(static_cast<float>(-ui().Currency1()), "Currency_1");
        EXPECT_EQ(ui().Currency1(), 0);
        EXPECT_EQ(Label("UI/CashTxt"), "0");
        EXPECT_FLOAT_EQ(Get(w.GetSettings(), Keys::Currency_1), c.left);
    }
}

TEST_F(UIWallet, AddCurrencyRefreshesTheCopyAndTheLabelAndPersists) {
    World& w = tw.Build();
    w.Step();
    ui().AddCurrency(1000.5f, "Currency_1");
    ui().UI_GiveCash(234);
    EXPECT_EQ(ui().Currency1(), 1234);
    EXPECT_EQ(Label("UI/CashTxt"), "1,234");
    w.Step();  // the settings are written at the end of the frame

    World& again = tw.Relaunch();
    EXPECT_FLOAT_EQ(Get(again.GetSettings(), Keys::Currency_1), 1234.5f);
    again.Step();
    EXPECT_EQ(ui().Currency1(), 1234);
    EXPECT_EQ(Label("UI/CashTxt"), "1,234");
}

TEST_F(UIWallet, OnlyPaymentsOutAskTheTutorialToRecheck) {
    World& w = LaunchWithStored(100);
    int checks = 0;
    ui().tutorialMoneyCheck = [&checks] { ++checks; };
    ui().AddCurrency(10, "Currency_1");
    EXPECT_EQ(checks, 0);
    ui().AddCurrency(-30, "Currency_1");
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(ui().Currency1(), 80);  // the check sees the wallet after the payment
    ui().tutorialMoneyCheck = {};
    ui().AddCurrency(-30, "Currency_1");  // no tutorial: nothing to ask
    EXPECT_EQ(ui().Currency1(), 50);
    (void)w;
}

TEST_F(UIWallet, ANonFiniteAmountIsRefusedAndLeavesTheWalletWhole) {
    LaunchWithStored(40);
    LogCapture log;
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        ui().AddCurrency(bad, "Currency_1");
    }
    EXPECT_EQ(ui().Currency1(), 40);
    EXPECT_FLOAT_EQ(Get(tw.world().GetSettings(), Keys::Currency_1), 40.0f);
    EXPECT_EQ(log.Count("AddCurrency refused a non-finite amount", true), 3);
}

TEST_F(UIWallet, TheRateReportShowsTheLastMinutesCashThenStartsAgain) {
    World& w = tw.Build();
    w.Step();
    w.RunFor(0.1);  // first report 0.1 s after the first frame
    EXPECT_EQ(Label("UI/CashPerMinTxt"), "0 /Per Min");
    EXPECT_EQ(Label("UI/Map1IncomeTxt"), "0/Min");

    ui().SetCashPerMin(ui().CashPerMin() + 40);  // a customer pays 40 at a table
    EXPECT_EQ(ui().CashPerMin(), 40);
    w.RunFor(59.8);
    EXPECT_EQ(Label("UI/Map1IncomeTxt"), "0/Min");  // not yet
    w.RunFor(0.2);
    EXPECT_EQ(Label("UI/CashPerMinTxt"), "40 /Per Min");
    EXPECT_EQ(Label("UI/Map1IncomeTxt"), "40/Min");
    EXPECT_EQ(ui().CashPerMin(), 0);

    w.RunFor(60);
    EXPECT_EQ(Label("UI/CashPerMinTxt"), "0 /Per Min");
    EXPECT_EQ(Label("UI/Map1IncomeTxt"), "0/Min");

    ui().SetCashPerMin(1234);
    w.RunFor(60);
    EXPECT_EQ(Label("UI/CashPerMinTxt"), "1234 /Per Min");  // plain digits here, grouped on the map
    EXPECT_EQ(Label("UI/Map1IncomeTxt"), "1,234/Min");
}

TEST(WalletWithoutOptionalLabels, TheRateReportStillShowsOnTheMap) {
    TestWorld bare;
    bare.Scene("scene/ui.json", R"({"objects": [
        {"name": "UI", "components": [{"type": "UIManager", "cashTxt": "./Cash", "map1IncomeTxt": "./Income"}],
         "children": [{"name": "Cash", "components": [{"type": "Text"}]},
                      {"name": "Income", "components": [{"type": "Text"}]}]}]})");
    World& w = bare.Build();
    w.RunFor(0.2);  // after the first report
    UIManager::inst->SetCashPerMin(25);
    w.RunFor(60);
    EXPECT_EQ(w.Find("UI/Income")->GetComponent<Text>()->text, "25/Min");
    UIManager::inst->UI_Map_Anim(true);  // no buttons in this scene: nothing to slide
}

TEST_F(UIWallet, SlidingTheButtonsFiresTheirTriggersAndCountsAsActivity) {
    tw.Build().Step();
    UIManager::noActivityTimer = 12;
    ui().UI_Map_Anim(false);
    EXPECT_EQ(UIManager::noActivityTimer, 0.0f);
    EXPECT_EQ(ui().mapBtn->TriggerCount("Out"), 1);
    EXPECT_EQ(ui().upgradeBtn->TriggerCount("Out"), 1);
    ui().UI_Map_Anim(true);
    EXPECT_EQ(ui().mapBtn->TriggerCount("In"), 1);
    EXPECT_EQ(ui().upgradeBtn->TriggerCount("In"), 1);
}

// A wallet beyond the float range would be stored as infinity, which no settings file can hold:
// it stops at the largest float, and what is stored reads back after a restart.
TEST_F(UIWallet, AWalletBeyondTheFloatRangeIsClampedAndReadsBackAfterARestart) {
    LaunchWithStored(3.0e38f);
    LogCapture log;
    ui().AddCurrency(3.0e38f, "Currency_1");
    EXPECT_EQ(Get(tw.world().GetSettings(), Keys::Currency_1), std::numeric_limits<float>::max());
    EXPECT_EQ(log.Count("AddCurrency clamped Currency_1", true), 1);
    EXPECT_EQ(ui().Currency1(), std::numeric_limits<int>::max());
    ui().AddCurrency(-1.0f, "Currency_1");  // still the largest float: the step is below its precision
    tw.Relaunch().Step();
    EXPECT_EQ(Get(tw.world().GetSettings(), Keys::Currency_1), std::numeric_limits<float>::max());
    EXPECT_EQ(UIManager::inst->Currency1(), std::numeric_limits<int>::max());
}
