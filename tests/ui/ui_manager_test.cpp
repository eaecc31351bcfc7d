#include "ui/ui_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "core/tutorial_steps.hpp"
#include "dining/dining_manager.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/engine.hpp"
#include "support/core_scene.hpp"
#include "support/shipped_game.hpp"
#include "support/test_world.hpp"
#include "ui/tutorial_manager.hpp"

using namespace orc;
using orc::test::TestWorld;

namespace {
// Both helpers dereference without a check: `ui()` needs a built world, and `Label` needs a path
// whose object carries a Text. A test that ends its world must go through UIManager::inst itself
// afterwards.
struct UIWallet : test::CoreSceneTest {
    UIManager& ui() { return *UIManager::inst; }
    const std::string& Label(const char* path) { return tw.world().Find(path)->GetComponent<Text>()->text; }
    // A stored amount as a previous run left it, shown at the first frame.
    World& LaunchWithStored(float amount) {
        World& w = tw.Build();
        // Written between Build and the first Step and straight into the settings, not through
        // AddCurrency, so what the wallet shows afterwards can only come from its own reading of
        // the store.
        Set(w.GetSettings(), Keys::Currency_1, amount);
        w.Step();
        return w;
    }
};
}  // namespace

// The static pointer follows the life of the world: it points at the component on the "UI" object
// after Build and is null again after End, which static calls made later rely on.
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
    // Currency1 is the stored float cut to whole units, and the label groups its digits by
    // thousands. 1234567 is below 2^24, so a float holds it exactly and the expected text has no
    // rounding in it.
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
        // Number and label are checked apart because they differ below zero: -3.5 gives a
        // Currency1 of -3 while the label reads "0".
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
        // The payment is the whole-unit copy, not the stored float, so a fraction stays behind:
        // 12.75 shows as 12, paying 12 leaves 0.75 in the settings, and that again shows as 0.
        ui().AddCurrency(static_cast<float>(-ui().Currency1()), "Currency_1");
        EXPECT_EQ(ui().Currency1(), 0);
        EXPECT_EQ(Label("UI/CashTxt"), "0");
        EXPECT_FLOAT_EQ(Get(w.GetSettings(), Keys::Currency_1), c.left);
    }
}

TEST_F(UIWallet, AddCurrencyRefreshesTheCopyAndTheLabelAndPersists) {
    World& w = tw.Build();
    w.Step();
    // The half unit must survive the second payment: 1000.5 + 234 is stored as 1234.5, while the
    // copy and the label show 1234. Adding to the truncated copy would have lost it.
    ui().AddCurrency(1000.5f, "Currency_1");
    ui().UI_GiveCash(234);
    EXPECT_EQ(ui().Currency1(), 1234);
    EXPECT_EQ(Label("UI/CashTxt"), "1,234");
    w.Step();  // the settings are written at the end of the frame

    World& again = tw.Relaunch();
    // Checked before the new world's first frame, so the value is what the settings brought back
    // from disk; the copy and the label are checked after the frame that shows them.
    EXPECT_FLOAT_EQ(Get(again.GetSettings(), Keys::Currency_1), 1234.5f);
    again.Step();
    EXPECT_EQ(ui().Currency1(), 1234);
    EXPECT_EQ(Label("UI/CashTxt"), "1,234");
}

TEST_F(UIWallet, OnlyPaymentsOutAskTheTutorialToRecheck) {
    World& w = LaunchWithStored(100);
    int checks = 0;
    // The hook counts its calls in a local variable held by reference. Income of 10 must not call
    // it, and the payment of 30 must call it once: 100 + 10 - 30 leaves 80.
    ui().tutorialMoneyCheck = [&checks] { ++checks; };
    ui().AddCurrency(10, "Currency_1");
    EXPECT_EQ(checks, 0);
    ui().AddCurrency(-30, "Currency_1");
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(ui().Currency1(), 80);  // the check sees the wallet after the payment
    // An empty function takes the hook away, so the next payment also proves that AddCurrency
    // tests for a hook before calling it; calling an empty std::function would throw.
    ui().tutorialMoneyCheck = {};
    ui().AddCurrency(-30, "Currency_1");  // no tutorial: nothing to ask
    EXPECT_EQ(ui().Currency1(), 50);
    (void)w;
}

// A non-finite amount has to be stopped before it is added: NaN plus anything stays NaN, and
// infinity less any finite payment stays infinity, so the wallet could not recover by later
// payments. Each of the three values is refused with a log entry of its own, and both copy and
// store stay at 40.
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

    // SetCashPerMin replaces the running total, so a payer passes the present total plus its own
    // amount. The report shows that total and sets it back to 0.
    ui().SetCashPerMin(ui().CashPerMin() + 40);  // a customer pays 40 at a table
    EXPECT_EQ(ui().CashPerMin(), 40);
    // Reports are 60 s apart. After the first one at 0.1 s the next is due at about 60.1 s: this
    // run stops at 59.9 s, just short of it, and the following 0.2 s carries the clock past it.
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

// The map and upgrade buttons are out of reach while the tutorial plays: off the screen and not
// pressable. Sliding them in brings them back where the scene put them, pressable once there;
// sliding them out (the maker's level-up zone) takes them away at once. Of two slides asked in one
// frame the last one counts.
TEST(ShippedHud, TheMapAndUpgradeButtonsSlideOutOfReachAndBack) {
    TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    const Vec2 screen{1280, 720};  // interface units
    struct Shown {
        Button* button;
        RectTransform* rect;
        Vec2 placed;
    };
    std::vector<Shown> buttons;
    for (const char* path : {"UI/MainCanvas/MapBtn", "UI/MainCanvas/UpgradeBtn"}) {
        GameObject* o = w.Find(path);
        buttons.push_back({o->GetComponent<Button>(), o->GetComponent<RectTransform>(), {}});
        buttons.back().placed = buttons.back().rect->anchoredPosition;
    }
    auto onScreen = [&](const Shown& b) {  // some of it
        Vec2 c[4];
        b.rect->Corners(screen, c);
        return std::min({c[0].x, c[1].x, c[2].x, c[3].x}) < screen.x;
    };
    auto expectOut = [&](const char* when) {
        for (const Shown& b : buttons) {
            SCOPED_TRACE(b.button->gameObject->name + " " + when);
            EXPECT_FALSE(onScreen(b));
            EXPECT_FALSE(b.button->CanPress());
            EXPECT_FALSE(b.button->Press());
        }
    };
    auto expectIn = [&](const char* when) {
        for (const Shown& b : buttons) {
            SCOPED_TRACE(b.button->gameObject->name + " " + when);
            EXPECT_EQ(b.rect->anchoredPosition, b.placed);
            EXPECT_TRUE(b.button->CanPress());
        }
    };
    w.Step();
    ASSERT_TRUE(TutorialManager::IsTutorialPlaying);
    w.RunFor(0.5);
    expectOut("in the tutorial");

    UIManager& ui = *UIManager::inst;
    ui.UI_Map_Anim(true);
    w.RunFor(0.1);
    for (const Shown& b : buttons) EXPECT_FALSE(b.button->CanPress()) << "on the way in";
    w.RunFor(0.3);
    expectIn("slid in");
    ASSERT_TRUE(buttons[1].button->Press());

    ui.UI_Map_Anim(false);
    w.Step();
    for (const Shown& b : buttons) EXPECT_FALSE(b.button->CanPress()) << "at once on the way out";
    w.RunFor(0.4);
    expectOut("slid out");

    ui.UI_Map_Anim(false);
    ui.UI_Map_Anim(true);
    w.RunFor(0.4);
    expectIn("out, then in, in one frame");
    ui.UI_Map_Anim(true);
    ui.UI_Map_Anim(false);
    w.RunFor(0.4);
    expectOut("in, then out, in one frame");
}

// The scene gives UIManager no per-minute label and no sliding buttons. The report must skip the
// missing label and still reach the map's income text, and the slide must do nothing without its
// animators.
TEST(WalletWithoutOptionalLabels, TheRateReportStillShowsOnTheMap) {
    TestWorld bare;
    bare.Scene("scene/ui.json", R"({"objects": [
        {"name": "UI", "components": [{"type": "UIManager", "cashTxt": "./Cash", "map1IncomeTxt": "./Income"}],
         "children": [{"name": "Cash", "components": [{"type": "Text"}]},
                      {"name": "Income", "components": [{"type": "Text"}]}]}]})");
    World& w = bare.Build();
    w.RunFor(0.2);  // after the first report
    // Set after the first report has gone by, so that the report a minute later is the one that
    // carries the 25.
    UIManager::inst->SetCashPerMin(25);
    w.RunFor(60);
    EXPECT_EQ(w.Find("UI/Income")->GetComponent<Text>()->text, "25/Min");
    UIManager::inst->UI_Map_Anim(true);  // no buttons in this scene: nothing to slide
}

TEST_F(UIWallet, SlidingTheButtonsFiresTheirTriggersAndCountsAsActivity) {
    tw.Build().Step();
    // A value other than 0 is put in first, so the 0 read after the slide shows that UI_Map_Anim
    // reset the timer. `false` fires "Out" on both buttons and `true` fires "In".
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
    // The sum would be 6.0e38, while the largest float is about 3.4e38, so plain addition would
    // give infinity. Both amounts are finite, so the refusal of non-finite amounts does not catch
    // this case and the sum needs its own limit.
    ui().AddCurrency(3.0e38f, "Currency_1");
    EXPECT_EQ(Get(tw.world().GetSettings(), Keys::Currency_1), std::numeric_limits<float>::max());
    EXPECT_EQ(log.Count("AddCurrency clamped Currency_1", true), 1);
    EXPECT_EQ(ui().Currency1(), std::numeric_limits<int>::max());
    ui().AddCurrency(-1.0f, "Currency_1");  // still the largest float: the step is below its precision
    tw.Relaunch().Step();
    EXPECT_EQ(Get(tw.world().GetSettings(), Keys::Currency_1), std::numeric_limits<float>::max());
    EXPECT_EQ(UIManager::inst->Currency1(), std::numeric_limits<int>::max());
}

// The heads-up display on a scene of its own: a camera at (0, 10, -10) looking down 45 degrees
// along +z, the player at the origin, the display's widgets and, when asked, a tutorial at a
// saved step.
namespace {

// Stands in for the platform device and writes links and notices to one list, so a test can check
// their order as well as their text. `seen` is not owned: it must be set before the first call,
// and the list must outlive the calls.
struct RecordingDevice : Device {
    std::vector<std::string>* seen = nullptr;
    void OpenURL(std::string_view url) override { seen->push_back("link " + std::string(url)); }
    void ShowShortNotice(std::string_view message) override { seen->push_back("notice " + std::string(message)); }
};

nlohmann::json HudScene(bool tutorial) {
    // Several starting values are chosen so that a change can be seen: the bar is half full, the
    // panels are inactive and the arrow has scale zero. "Target" starts in the camera's view, and
    // paths beginning with "./" are relative to the object that holds the component.
    nlohmann::json objects = nlohmann::json::parse(R"([
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
       "components": [{"type": "Camera"}]},
      {"name": "UI",
       "components": [{"type": "UIManager", "cashTxt": "./CashTxt", "map1IncomeTxt": "./MapPanel/Income",
                       "map1PercentTxt": "./MapPanel/Percent", "map1PercentFillbar": "./MapPanel/Bar",
                       "mapBtn": "./MapBtn", "arrowIndicator": "./Arrow", "pausedPanel": "./PausePanel",
                       "resumeBtn": "./PausePanel/Resume", "adbreakObj": "./AdBreak",
                       "adbreakCounterTxt": "./AdBreak/Counter", "noInterPanel": "./NoInternet",
                       "retryBtn": "./NoInternet/Retry", "mailBtn": "./Support",
                       "supportMail": "help@orchardine.example", "splashPanel": "./Splash", "splashSeconds": 1.5}],
       "children": [
         {"name": "CashTxt", "components": [{"type": "Text"}]},
         {"name": "MapBtn", "components": [{"type": "Button", "shows": ["UI/MapPanel"]}, {"type": "Animator"}]},
         {"name": "MapPanel", "active": false, "children": [
           {"name": "Income", "components": [{"type": "Text"}]},
           {"name": "Percent", "components": [{"type": "Text"}]},
           {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.5}]}]},
         {"name": "Arrow", "scale": [0, 0, 0], "components": [{"type": "RectTransform"}, {"type": "Image"}]},
         {"name": "PausePanel", "active": false, "children": [{"name": "Resume", "components": [{"type": "Button"}]}]},
         {"name": "AdBreak", "active": false, "children": [{"name": "Counter", "components": [{"type": "Text"}]}]},
         {"name": "NoInternet", "active": false, "children": [{"name": "Retry", "components": [{"type": "Button"}]}]},
         {"name": "Support", "components": [{"type": "Button"}]},
         {"name": "Splash", "active": false}]},
      {"name": "Player", "components": [{"type": "PlayerController", "pickedParent": "./Holder"}],
       "children": [{"name": "Holder"}]},
      {"name": "Target", "position": [0, 0, 2]}
    ])");
    // The extra braces round the component matter: nlohmann::json reads a list of string-keyed
    // pairs as an object, so one pair of braces fewer would make "components" an object instead of
    // an array with one entry.
    if (tutorial) objects.push_back({{"name", "Tutorial"}, {"components", {{{"type", "TutorialManager"}}}}});
    return {{"objects", objects}};
}

// Launch can be called repeatedly within a test. Object pointers belong to the world of that
// launch and are looked up again after the next one.
struct HudDisplay : ::testing::Test {
    TestWorld tw;
    // The scene after its first frame, with the tutorial (if any) at `savedStep`.
    World& Launch(int savedStep = TutSteps::Finished, bool tutorial = true) {
        // The scene is listed at the first launch and its file rewritten at later ones, which lets
        // one test run its cases with and without a tutorial.
        if (!sceneListed) tw.Scene("scene/hud.json", HudScene(tutorial).dump());
        else tw.WriteContent("scene/hud.json", HudScene(tutorial).dump());
        sceneListed = true;
        // Goes into the settings file before Build, so the world starts as a game that was left at
        // this tutorial step.
        Settings saved(tw.DataDir() + "/settings.json");
        Set(saved, Keys::TutIndex, savedStep);
        EXPECT_TRUE(saved.Flush());
        World& w = tw.Build();
        w.Step();
        return w;
    }
    UIManager& ui() { return *UIManager::inst; }
    GameObject* Object(const char* path) { return tw.world().Find(path); }
    bool sceneListed = false;
    Button& ButtonAt(const char* path) { return *Object(path)->GetComponent<Button>(); }
    const std::string& Label(const char* path) { return Object(path)->GetComponent<Text>()->text; }
};

}  // namespace

TEST_F(HudDisplay, AMinuteWithoutActivityPausesTheGameOnlyWhenNoTutorialStepPlays) {
    struct Case {
        const char* what;
        int savedStep;
        bool tutorial;
        bool pauses;
    };
    // The pause needs a tutorial that is present and finished. With no TutorialManager in the
    // scene the minute passes without a pause, just as it does while a step plays.
    const Case cases[] = {
        {"tutorial over", TutSteps::Finished, true, true},
        {"a tutorial step playing", TutSteps::PlayerCapLevel2, true, false},
        {"no tutorial in the scene", TutSteps::Finished, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World& w = Launch(c.savedStep, c.tutorial);
        LogCapture log;
        // 59.5 s stays below the limit of 60 and the next second crosses it, which leaves half a
        // second on either side for the length of a frame.
        w.RunFor(59.5);
        EXPECT_FALSE(UIManager::IsGamePaused);
        w.RunFor(1.0);
        EXPECT_EQ(UIManager::IsGamePaused, c.pauses);
        EXPECT_EQ(Object("UI/PausePanel")->ActiveSelf(), c.pauses);
        EXPECT_EQ(w.time.timeScale, c.pauses ? 0.0f : 1.0f);
        // Taken once the pause is on. RunFor goes on stepping frames at time scale 0, so five more
        // seconds must neither move the game time nor log a second pause.
        const double gameTime = w.time.time;
        w.RunFor(5.0);
        EXPECT_EQ(log.Count("Game paused=>"), c.pauses ? 1 : 0) << "paused once";
        if (c.pauses) {
            EXPECT_EQ(w.time.time, gameTime) << "game time stands still";
        }
    }
}

TEST_F(HudDisplay, ResumeRestartsTheMinuteAndActivityPutsThePauseOff) {
    World& w = Launch();
    w.RunFor(30);
    // Without this reset the pause would come 30 s into the next run. With it the limit lies 60 s
    // from here, so the world is still running 89.5 s after the launch.
    Hud::ResetInactivity();  // the player moves
    w.RunFor(59.5);
    EXPECT_FALSE(UIManager::IsGamePaused);
    w.RunFor(1.0);
    ASSERT_TRUE(UIManager::IsGamePaused);

    LogCapture log;
    ASSERT_TRUE(ButtonAt("UI/PausePanel/Resume").Press());
    EXPECT_EQ(log.Count("Game resume=>"), 1);
    EXPECT_FALSE(UIManager::IsGamePaused);
    EXPECT_FALSE(Object("UI/PausePanel")->ActiveSelf());
    EXPECT_EQ(w.time.timeScale, 1.0f);
    // The timer had reached its limit when the game paused. Resuming must set it back to 0, or the
    // game would pause again almost at once.
    w.RunFor(59.5);
    EXPECT_FALSE(UIManager::IsGamePaused) << "a new minute from the press";
    w.RunFor(1.0);
    EXPECT_TRUE(UIManager::IsGamePaused);
}

TEST_F(HudDisplay, IsOutsideViewPortIsTrueOnlyForAPointTheCameraSees) {
    Launch();
    // Straight behind the camera, on its axis: it would project onto the middle of the screen.
    const Vec3 behind = Vec3{0, 10, -10} - Object("Main Camera")->Forward() * 10.0f;
    // Callers must read the result as "in view": a point in front of the camera and on screen
    // gives true, while one off to the side or behind gives false.
    EXPECT_TRUE(ui().IsOutsideViewPort({0, 0, 2}));
    EXPECT_FALSE(ui().IsOutsideViewPort({40, 0, 0}));
    EXPECT_FALSE(ui().IsOutsideViewPort(behind));
}

// The arrow grows in 0.3 s while its target is off screen, turns toward it and glides to its place
// on the circle round its anchor; it shrinks away when the target shows or is cleared.
TEST_F(HudDisplay, TheArrowPointsAtAnOffScreenTargetAndShrinksAwayOtherwise) {
    struct Case {
        const char* what;
        Vec3 target;
        bool shown;
        float angle;  // checked when shown; degrees
    };
    // The same point as in the viewport test, written out: the camera's backward direction is (0,
    // 0.707, -0.707), so ten units behind it lies (0, 17.07, -17.07).
    const Vec3 behind = Vec3{0, 10, -10} + Vec3{0, 0.7071068f, -0.7071068f} * 10.0f;
    // The expected angles equal atan2(z, x) of the target, seen from the player at the origin,
    // plus 135 degrees: (40, 0, 0) gives 0 + 135 = 135, and the point behind the camera gives -90
    // + 135 = 45.
    const Case cases[] = {
        {"on screen", {0, 0, 2}, false, 0},
        {"at the player's +x side", {40, 0, 0}, true, 135},
        {"straight behind the camera", behind, true, 45},  // atan2 of -z is -90 degrees
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World& w = Launch();
        GameObject* arrow = Object("UI/Arrow");
        Object("Target")->SetPosition(c.target);
        ui().ArrowTargetTrans = Object("Target");
        // Longer than the 0.3 s the arrow takes to grow, so the scale can be compared exactly with
        // one or zero.
        w.RunFor(0.5);
        EXPECT_EQ(ui().isArrowOn, c.shown);
        EXPECT_EQ(arrow->LocalScale(), c.shown ? Vec3::One() : Vec3::Zero());
        if (!c.shown) continue;
        EXPECT_NEAR(ui().indicatorAngle, c.angle, 1e-3f);
        const float r = ui().arrowRadius, a = c.angle * Mathf::Deg2Rad;
        const Vec2 place = arrow->GetComponent<RectTransform>()->anchoredPosition;
        // The arrow glides to its place, so the position gets a wider tolerance than the angle. At
        // 135 degrees it is heading for (-0.707 r, 0.707 r), up and to the left of its anchor.
        EXPECT_NEAR(place.x, r * std::cos(a), 0.1f);
        EXPECT_NEAR(place.y, r * std::sin(a), 0.1f);
        const Vec3 turned = arrow->LocalRotation() * Vec3::Right();
        // Both directions go through atan2, so they are compared in the same range of -180 to 180
        // degrees, whatever number of full turns the rotation was built from.
        EXPECT_NEAR(std::atan2(turned.y, turned.x), std::atan2(std::sin(a), std::cos(a)), 1e-3f);

        ui().ArrowTargetTrans = nullptr;
        w.RunFor(0.5);
        EXPECT_FALSE(ui().isArrowOn);
        EXPECT_EQ(arrow->LocalScale(), Vec3::Zero());
    }
}

TEST_F(HudDisplay, TheAdBreakCountsFiveToOneOnceHoweverOftenItIsStarted) {
    World& w = Launch();
    GameObject* notice = Object("UI/AdBreak");
    ui().CheckAdbreakObj();
    EXPECT_TRUE(notice->ActiveSelf());
    EXPECT_EQ(Label("UI/AdBreak/Counter"), "5");
    // The counter drops once a second: after 2.5 s it has dropped twice, from 5 to 3. Had the
    // second call started it again, the label would be back at 5.
    w.RunFor(2.5);
    EXPECT_EQ(Label("UI/AdBreak/Counter"), "3");
    ui().CheckAdbreakObj();  // while it shows: nothing changes
    EXPECT_EQ(Label("UI/AdBreak/Counter"), "3");
    w.RunFor(1.0);
    EXPECT_EQ(Label("UI/AdBreak/Counter"), "2");
    w.RunFor(1.0);
    EXPECT_EQ(Label("UI/AdBreak/Counter"), "1");
    EXPECT_TRUE(notice->ActiveSelf());
    w.RunFor(0.6);
    EXPECT_FALSE(notice->ActiveSelf()) << "5 s after it appeared";

    // Hidden early by the interstitial's close, then started again: one countdown, from 5.
    ui().CheckAdbreakObj();
    // Stops the first countdown halfway through a second. If it lived on, its next drop would come
    // 0.5 s after the restart, so the "5" read at 0.7 s shows that it ended, and the "4" at 1.2 s
    // belongs to the new one.
    w.RunFor(1.5);
    ui().DisableAdBreak();
    EXPECT_FALSE(notice->ActiveSelf());
    ui().CheckAdbreakObj();
    w.RunFor(0.7);
    EXPECT_EQ(Label("UI/AdBreak/Counter"), "5");
    w.RunFor(0.5);
    EXPECT_EQ(Label("UI/AdBreak/Counter"), "4");
}

TEST(MapPercentText, AHalfGoesToTheEvenNeighbour) {
    struct Case {
        float completion;
        const char* shown;
    };
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true ties: they go to 12 and 38,
    // where rounding halves up would give 13 and 38. The other cases are no ties and go to the
    // nearest whole number.
    for (const Case& c : {Case{0.125f, "12% Completed"}, Case{0.375f, "38% Completed"}, Case{0.0f, "0% Completed"},
                          Case{0.126f, "13% Completed"}, Case{0.994f, "99% Completed"}, Case{1.0f, "100% Completed"}})
        EXPECT_EQ(UIManager::MapPercentText(c.completion), c.shown) << c.completion;
}

TEST_F(HudDisplay, TheMapButtonOpensThePanelFilledWithTheCompletion) {
    Launch();
    Hud::noActivityTimer = 20;
    ASSERT_TRUE(ButtonAt("UI/MapBtn").Press());
    EXPECT_EQ(Hud::noActivityTimer, 0.0f);
    EXPECT_TRUE(Object("UI/MapPanel")->ActiveSelf());
    EXPECT_EQ(Label("UI/MapPanel/Percent"), "0% Completed") << "no area in this scene";
    // The scene starts the bar at 0.5, so an empty bar shows that the press wrote the completion
    // to it.
    EXPECT_EQ(Object("UI/MapPanel/Bar")->GetComponent<Image>()->fillAmount, 0.0f);
}

// No internet stops the game behind its panel until a check succeeds; resuming from the pause
// does not start it behind the panel.
TEST_F(HudDisplay, NoInternetStopsTheGameUntilACheckSucceedsAndRetryAsksTheCheck) {
    World& w = Launch();
    ui().InternetResul(false);
    EXPECT_TRUE(Object("UI/NoInternet")->ActiveSelf());
    EXPECT_EQ(w.time.timeScale, 0.0f);
    // Resuming normally sets the time scale back to 1. Here the missing connection still holds the
    // game, so the scale has to stay 0 after the pause has ended.
    ui().PauseGame();
    ui().ResumeGame();
    EXPECT_EQ(w.time.timeScale, 0.0f);

    {
        LogCapture log;
        ASSERT_TRUE(ButtonAt("UI/NoInternet/Retry").Press());
        EXPECT_EQ(log.Count("no connectivity check to ask again=>"), 1);
    }
    int asked = 0;
    ui().recheckInternetConnection = [&asked] { ++asked; };
    ButtonAt("UI/NoInternet/Retry").Press();
    EXPECT_EQ(asked, 1);

    // The earlier pause has already been resumed, so the connection is the last thing holding the
    // game, and a successful check lets time run again.
    ui().InternetResul(true);
    EXPECT_FALSE(Object("UI/NoInternet")->ActiveSelf());
    EXPECT_EQ(w.time.timeScale, 1.0f);
}

TEST_F(HudDisplay, SupportOpensAMailToTheSupportAddressAndNoticesGoToTheDevice) {
    World& w = Launch();
    std::vector<std::string> seen;
    auto device = std::make_unique<RecordingDevice>();
    // Set before the move, since `device` is null once the world owns the object. The list stays
    // with the test, which reads it afterwards.
    device->seen = &seen;
    w.SetDevice(std::move(device));
    ASSERT_TRUE(ButtonAt("UI/Support").Press());
    UIManager::ShowAndroidToastMessage("Level up!");
    EXPECT_EQ(seen, (std::vector<std::string>{"link mailto:help@orchardine.example?subject=Orchardine&body=",
                                              "notice Level up!"}));
    tw.End();
    UIManager::ShowAndroidToastMessage("nobody to show it");  // no interface: nothing happens
}

TEST_F(HudDisplay, TheSplashShowsFromCreationUntilItsTimeIsUp) {
    // Builds the scene directly because Launch would already run a frame, and the splash has to be
    // seen before the first one. With 1.5 s set in the scene, it still shows after 1.4 s and is
    // gone after 1.6 s.
    tw.Scene("scene/hud.json", HudScene(true).dump());
    World& w = tw.Build();
    EXPECT_TRUE(Object("UI/Splash")->ActiveSelf());
    w.Step();
    w.RunFor(1.4);
    EXPECT_TRUE(Object("UI/Splash")->ActiveSelf());
    w.RunFor(0.2);
    EXPECT_FALSE(Object("UI/Splash")->ActiveSelf());
}

// The shipped content wires the display's buttons to their operations and panels.
TEST(ShippedHud, TheButtonsOfTheDisplayDoWhatTheySay) {
    TestWorld tw;
    test::UseShippedGameAllBought(tw);  // after the tutorial: the map button is in
    World& w = tw.Build();
    auto object = [&w](const char* path) { return w.Find(std::string("UI/MainCanvas/") + path); };
    auto press = [&](const char* path) { return object(path)->GetComponent<Button>()->Press(); };
    EXPECT_TRUE(object("Splash")->ActiveSelf());
    w.Step();
    w.RunFor(1.6);
    EXPECT_FALSE(object("Splash")->ActiveSelf());
    UIManager& ui = *UIManager::inst;
    EXPECT_EQ(ui.arrowIndicator->gameObject, object("ArrowHolder/Arrow"));
    EXPECT_EQ(ui.arrowIndicator->gameObject->LocalScale(), Vec3::Zero()) << "hidden until a target is off screen";

    ASSERT_TRUE(press("MapBtn"));
    EXPECT_TRUE(object("MapPanel")->ActiveSelf());
    const float p = (GameManager::FarmManager()->CalculatePercent() + GameManager::KitchenManager()->CalculatePercent() +
                     GameManager::DiningManager()->CalculatePercent()) /
                    3.0f;
    EXPECT_EQ(ui.map1PercentTxt->text, UIManager::MapPercentText(p));
    EXPECT_FLOAT_EQ(ui.map1PercentFillbar->fillAmount, p);
    ASSERT_TRUE(press("MapPanel/CloseBtn"));
    EXPECT_FALSE(object("MapPanel")->ActiveSelf());

    ui.PauseGame();
    EXPECT_TRUE(object("PausePanel")->ActiveSelf());
    ASSERT_TRUE(press("PausePanel/ResumeBtn"));
    EXPECT_FALSE(UIManager::IsGamePaused);

    LogCapture log;
    // Retry asks the shipped connectivity check, which tells its last answer again: no probe has
    // finished in this world without a network, so not connected, and the game stops at once.
    ui.InternetResul(false);
    w.time.timeScale = 1;
    ASSERT_TRUE(press("NoInternetPanel/RetryBtn"));
    EXPECT_TRUE(object("NoInternetPanel")->ActiveSelf());
    EXPECT_EQ(w.time.timeScale, 0.0f);
    EXPECT_EQ(log.Count("no connectivity check to ask again=>"), 0);
    ASSERT_TRUE(press("SupportBtn"));
    EXPECT_EQ(log.Count("open link=> mailto:support@orchardine.example?subject=Orchardine&body="), 1);
    ui.CheckAdbreakObj();
    EXPECT_TRUE(object("AdBreak")->ActiveSelf());
    EXPECT_EQ(object("AdBreak/CounterTxt")->GetComponent<Text>()->text, "5");
}
