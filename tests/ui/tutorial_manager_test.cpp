// The tutorial on the shipped game: every station bought as the saves say (all of them unless a
// test takes one back), the tutorial at a saved step, the step objects and arrow targets of the
// shipped content.
#include "ui/tutorial_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "dining/customer.hpp"
#include "dining/dining_manager.hpp"
#include "farm/farm_manager.hpp"
#include "platform/engine.hpp"
#include "player/camera_follow.hpp"
#include "scene/shipped_saves.hpp"
#include "support/test_world.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;

namespace {

namespace Step = TutSteps;

// Takes back the purchase of a tutorial step from the saves.
void Unbuy(ShippedSaves& s, int step) {
    auto unpay = [](std::optional<UnlockPriceData>& e) { e->paidAmount = 0; };
    switch (step) {
        case Step::DiningTable2Bought: unpay((*s.dining.diningData.tablesUnlockPrice)[1]); break;
        case Step::Maker2Bought: {
            FoodMakerData& m = *(*s.kitchen.kitchenData.makersData)[1];
            unpay(m.unlockData);
            m.speedLvl = m.capLvl = 0;
            break;
        }
        case Step::GrapeSource1Bought: unpay((*(*s.farm.inventoryData.inventPorts)[1]->unlockPrices)[0]); break;
        default: break;
    }
}

struct ShippedTutorial : ::testing::Test {
    test::TestWorld tw;
    // The game after its first frame at saved step `savedStep`, whose own purchase is not made.
    World& Launch(int savedStep, const std::function<void(ShippedSaves&, Settings&)>& prepare = {}) {
        // Each launch starts from these saves alone: the last world is ended (it saves as it
        // goes) and its files are gone before they are written.
        if (tw.HasWorld()) tw.End();
        std::filesystem::remove_all(tw.DataDir());
        std::filesystem::create_directories(tw.DataDir());
        if (!contentCopied) tw.UseShippedContent();
        contentCopied = true;
        ShippedSaves saves = ShippedSaves::Read(tw.ContentDir());
        saves.BuyEverything();
        Unbuy(saves, savedStep);
        Settings settings(tw.DataDir() + "/settings.json");
        Set(settings, Keys::TutIndex, savedStep);
        if (prepare) prepare(saves, settings);
        EXPECT_EQ(saves.Write(tw.DataDir()), "");
        EXPECT_TRUE(settings.Flush());
        World& w = tw.Build();
        w.Step();
        return w;
    }
    bool contentCopied = false;
    TutorialManager& tut() { return *TutorialManager::inst; }
    UIManager& ui() { return *UIManager::inst; }
    GameObject* StepObject(int step) { return tut().tutorialSteps.at(static_cast<std::size_t>(step - 1)); }
    bool StepObjectShown(int step) { return StepObject(step) && StepObject(step)->ActiveSelf(); }
    GameObject* Object(const std::string& path) { return tw.world().Find(path); }
};

}  // namespace

TEST_F(ShippedTutorial, ARestartResumesAtTheStepThatRecreatesALostMoment) {
    struct Case {
        int saved, resumed;
    };
    const Case cases[] = {{8, 7}, {10, 9}, {11, 9}, {12, 9}, {13, 9}, {19, 18}, {21, 20}, {22, 20}, {7, 7}, {18, 18}, {20, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE("saved step " + std::to_string(c.saved));
        Launch(c.saved);
        EXPECT_EQ(tut().TutorialIndex, c.resumed);
        EXPECT_TRUE(TutorialManager::IsTutorialPlaying);
    }
}

// Steps 9, 17, 18 and 20 are entered 2 s after the first frame (their object shows then), the
// others at once.
TEST_F(ShippedTutorial, SomeStepsAreEnteredTwoSecondsAfterARestart) {
    struct Case {
        int step;
        bool delayed;
    };
    for (const Case& c : {Case{9, true}, Case{17, true}, Case{18, true}, Case{20, true}, Case{7, false}, Case{16, false}}) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        World& w = Launch(c.step);
        ASSERT_EQ(tut().TutorialIndex, c.step);
        EXPECT_EQ(StepObjectShown(c.step), !c.delayed);
        w.RunFor(1.9);
        EXPECT_EQ(StepObjectShown(c.step), !c.delayed);
        w.RunFor(0.2);
        EXPECT_TRUE(StepObjectShown(c.step));
    }
}

// Completing step 8 hides its object and sends the tutorial's customer 5.5 s later, without
// saving step 9; a restart then goes back to step 7.
TEST_F(ShippedTutorial, TheFixedOrderCustomerComesFiveAndAHalfSecondsAfterStep8) {
    World& w = Launch(Step::ApplePicked);
    DiningManager& dining = *GameManager::DiningManager();
    auto fixedOrderCustomers = [&] {
        return std::count_if(dining.customers.begin(), dining.customers.end(), [](const Customer* c) {
            return c->gameObject->ActiveSelf() && c->FixedOrderName == ItemName::AppleGlass;
        });
    };
    tut().TutCompleteIndex(Step::ApplePicked);
    EXPECT_TRUE(StepObjectShown(Step::IngredientDropped));
    tut().TutCompleteIndex(Step::IngredientDropped);
    EXPECT_EQ(tut().TutorialIndex, Step::FirstOrderEmptyHanded);
    EXPECT_FALSE(StepObjectShown(Step::IngredientDropped));
    w.RunFor(5.4);
    EXPECT_EQ(fixedOrderCustomers(), 0);
    w.RunFor(0.2);
    EXPECT_EQ(fixedOrderCustomers(), 1);
    EXPECT_EQ(Get(w.GetSettings(), Keys::TutIndex), Step::IngredientDropped);

    tw.Relaunch().Step();
    EXPECT_EQ(tut().TutorialIndex, Step::ApplePicked);
}

// A restart finds the step's action done already: a hired farm worker skips step 15, maker 1's
// speed level 2 skips to step 21, a player upgrade ends the tutorial.
TEST_F(ShippedTutorial, AStepWhoseActionIsDoneAlreadyIsSkipped) {
    using Prepare = std::function<void(ShippedSaves&, Settings&)>;
    struct Case {
        const char* what;
        int saved;
        Prepare prepare;
        int entered;
    };
    const Prepare hireWorker1 = [](ShippedSaves& s, Settings&) {
        InventoryData& farm = s.farm.inventoryData;
        ShippedSaves::PayInFull((*farm.workersUnlock)[0]);
        (*farm.laboursSpeedLvl)[0] = (*farm.laboursCapLvl)[0] = 1;
    };
    const Prepare maker1Speed2 = [](ShippedSaves& s, Settings&) { (*s.kitchen.kitchenData.makersData)[0]->speedLvl = 2; };
    const Prepare playerSpeed2 = [](ShippedSaves&, Settings& k) { Set(k, Keys::PlayerSpeedLvl, 2); };
    const Prepare playerCap2 = [](ShippedSaves&, Settings& k) { Set(k, Keys::PlayerCapLvl, 2); };
    const Case cases[] = {
        {"farm worker 1 hired", Step::FarmWorker1Hired, hireWorker1, Step::Maker2Bought},
        {"no farm worker", Step::FarmWorker1Hired, {}, Step::FarmWorker1Hired},
        {"maker 1 at speed level 2", Step::Maker1PanelOpened, maker1Speed2, Step::PlayerTabPressed},
        {"maker 1 at speed level 1", Step::Maker1PanelOpened, {}, Step::Maker1PanelOpened},
        {"player speed level 2", Step::UpgradeButtonPressed, playerSpeed2, Step::Finished},
        {"player capacity level 2", Step::UpgradeButtonPressed, playerCap2, Step::Finished},
        {"no player upgrade", Step::UpgradeButtonPressed, {}, Step::UpgradeButtonPressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World& w = Launch(c.saved, c.prepare);
        w.RunFor(2.1);
        EXPECT_EQ(tut().TutorialIndex, c.entered);
        EXPECT_EQ(Get(w.GetSettings(), Keys::TutIndex), c.entered) << "the step entered is saved";
        EXPECT_EQ(TutorialManager::IsTutorialPlaying, c.entered != Step::Finished);
        w.RunFor(0.4);
        EXPECT_EQ(ui().upgradeBtn->GetComponent<Button>()->CanPress(), c.entered == Step::Finished)
            << "the HUD's buttons are out while the tutorial plays and come back when it ends";
    }
}

// Step by step from 3 to the end: each step's object shows, and the arrow points at the step's
// target and shows it (step 3's pile is left as it is). Steps that have no target of their own
// keep the last one; the end of the tutorial clears it.
TEST_F(ShippedTutorial, EachStepPointsTheArrowAtItsTargetAndShowsItsObject) {
    struct Case {
        int step;
        const char* target;  // nullptr: the previous step's
    };
    const Case cases[] = {
        {3, "StartCash"},
        {4, "DiningTables/Table1"},
        {5, "Kitchen/AppleGlassMaker"},
        {6, "Farm/AppleSource1"},
        {7, "Farm/AppleSource1/PickZone"},
        {8, "Kitchen/AppleGlassMaker/DropZone"},
        {9, nullptr},
        {10, "Kitchen/AppleGlassMaker/PickZone"},
        {11, "DiningTables/Table1"},
        {12, nullptr},
        {13, "DiningTables/Table1/CashZone"},
        {14, "DiningTables/Table2"},
        {15, "Farm/WorkerHiring1"},
        {16, "Kitchen/GrapeGlassMaker"},
        {17, "Farm/GrapeSource1"},
        {18, "Kitchen/AppleGlassMaker/LvlupZone"},
        {19, nullptr},
        {20, nullptr},
        {21, nullptr},
        {22, nullptr},
    };
    Launch(Step::StartCashCollected);
    const GameObject* last = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        ASSERT_EQ(tut().TutorialIndex, c.step);
        const GameObject* expected = c.target ? Object(c.target) : last;
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(ui().ArrowTargetTrans, expected);
        if (c.target) {
            EXPECT_TRUE(expected->ActiveSelf());
        }
        // Step 9 follows step 8 without being entered: neither object shows then.
        EXPECT_EQ(StepObjectShown(c.step), c.step != Step::FirstOrderEmptyHanded);
        last = expected;
        tut().TutCompleteIndex(c.step);
    }
    EXPECT_EQ(tut().TutorialIndex, Step::Finished);
    EXPECT_FALSE(TutorialManager::IsTutorialPlaying);
    EXPECT_EQ(ui().ArrowTargetTrans, nullptr);
}

// Entering a step, or a payment out of the wallet during it, moves the camera to the step's
// target for 2.5 s when the wallet can pay for it: once per step, whichever comes first.
TEST_F(ShippedTutorial, TheCameraLooksAtTheTargetOncePerStepWhenTheWalletCanPay) {
    World& w = Launch(Step::DiningTable2Bought);
    CameraRig& rig = *GameManager::camFollow;
    const int price = GameManager::DiningManager()->DiningTableUnlockPrice(2);
    ASSERT_GT(price, 0);
    EXPECT_FALSE(rig.IsFocusTarget) << "the wallet is empty";
    ui().UI_GiveCash(price + 100000);  // earnings ask for no check
    EXPECT_FALSE(rig.IsFocusTarget);

    ui().AddCurrency(-1, "Currency_1");
    EXPECT_TRUE(rig.IsFocusTarget);
    EXPECT_EQ(rig.FocusTarget, Object("DiningTables/Table2"));
    EXPECT_FLOAT_EQ(rig.focusDuration, 2.5f);
    w.RunFor(2.6);
    EXPECT_FALSE(rig.IsFocusTarget) << "back to the player";
    ui().AddCurrency(-1, "Currency_1");
    EXPECT_FALSE(rig.IsFocusTarget) << "once per step";

    tut().TutCompleteIndex(Step::DiningTable2Bought);
    ASSERT_EQ(tut().TutorialIndex, Step::FarmWorker1Hired);
    EXPECT_TRUE(rig.IsFocusTarget) << "entering the next step, with the wallet full";
    EXPECT_EQ(rig.FocusTarget, Object("Farm/WorkerHiring1"));
    w.RunFor(2.6);
    ui().AddCurrency(-1, "Currency_1");
    EXPECT_FALSE(rig.IsFocusTarget);
}

// Step 20's upgrade button shows while the wallet can pay for the player's capacity level 2 (a
// price the upgrade panel tells); its press opens the panel, its player tab's press the tab,
// each step by step. Without the panel no price is known and the button never shows.
TEST_F(ShippedTutorial, TheUpgradeStepsOpenThePanelThroughWhatItInstalls) {
    for (bool panel : {true, false}) {
        SCOPED_TRACE(panel ? "with the panel" : "without the panel");
        World& w = Launch(Step::UpgradeButtonPressed, [](ShippedSaves&, Settings& k) { Set(k, Keys::Currency_1, 150.0f); });
        std::vector<std::string> opened;
        if (panel) {
            ui().playerCapupPrice = [](int lvl) { return lvl == 2 ? 100 : DiningManager::kNoPrice; };
            ui().openUpgradePanel = [&opened](bool forced) { opened.push_back(forced ? "panel forced" : "panel"); };
            ui().openPlayerTab = [&opened](bool forced) { opened.push_back(forced ? "tab forced" : "tab"); };
        } else {
            // The shipped upgrade panel installs these; without one there is no price to afford.
            ui().playerCapupPrice = {};
            ui().openUpgradePanel = {};
            ui().openPlayerTab = {};
        }
        w.RunFor(2.1);
        GameObject* upgradeBtn = StepObject(Step::UpgradeButtonPressed)->GetChild(0);
        EXPECT_EQ(upgradeBtn->ActiveSelf(), panel);
        ui().AddCurrency(-60, "Currency_1");
        EXPECT_FALSE(upgradeBtn->ActiveSelf()) << "90 left";
        if (!panel) continue;
        ui().UI_GiveCash(15);
        ui().AddCurrency(-5, "Currency_1");
        EXPECT_TRUE(upgradeBtn->ActiveSelf()) << "100 left";

        const int slidOut = ui().upgradeBtn->TriggerCount("Out");
        ASSERT_TRUE(upgradeBtn->GetComponent<Button>()->Press());
        EXPECT_EQ(ui().upgradeBtn->TriggerCount("Out"), slidOut + 1);
        EXPECT_EQ(tut().TutorialIndex, Step::PlayerTabPressed);
        ASSERT_TRUE(StepObjectShown(Step::PlayerTabPressed));
        ASSERT_TRUE(StepObject(Step::PlayerTabPressed)->GetComponentInChildren<Button>()->Press());
        EXPECT_EQ(tut().TutorialIndex, Step::PlayerCapLevel2);
        EXPECT_EQ(opened, (std::vector<std::string>{"panel forced", "tab forced"}));
    }
}
