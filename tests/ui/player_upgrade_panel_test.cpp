// The player upgrade and skin panel of the shipped game, on ladders of the test's own.
#include "ui/player_upgrade_panel.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/game_manager.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "player/camera_follow.hpp"
#include "player/player_controller.hpp"
#include "support/design_events.hpp"
#include "support/killed_copy.hpp"
#include "support/rewarded_videos.hpp"
#include "support/temp_folder.hpp"
#include "ui/panel_world.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;
using orc::test::PanelWorld;

namespace {
// The shipped camera rig is the player's follow camera.
CameraFollow* Rig() { return dynamic_cast<CameraFollow*>(GameManager::camFollow); }

// Speed: level 3 is a video level. Capacity: level 4 is a video level, level 5 waits for the game
// level number 2. Five levels each, as many as the shipped panel has images per row.
constexpr std::string_view kLadders = R"({
  "speedUpgrades": [
    {"targetVal": 5, "price": 0}, {"targetVal": 6, "price": 120}, {"targetVal": 7, "onVideo": true},
    {"targetVal": 8, "price": 500}, {"targetVal": 9, "price": 900}],
  "capacityUpgrades": [
    {"targetVal": 3, "price": 0}, {"targetVal": 4, "price": 100}, {"targetVal": 5, "price": 250},
    {"targetVal": 6, "onVideo": true}, {"targetVal": 7, "price": 400, "lvlToUnlock": 2}]
})";

// Capacity level 2 is a video level.
constexpr std::string_view kVideoFirstLadders = R"({
  "speedUpgrades": [{"targetVal": 5}, {"targetVal": 6, "price": 120}, {"targetVal": 7, "price": 200},
                    {"targetVal": 8, "price": 300}, {"targetVal": 9, "price": 400}],
  "capacityUpgrades": [{"targetVal": 3}, {"targetVal": 4, "onVideo": true}, {"targetVal": 5, "price": 250},
                       {"targetVal": 6, "price": 300}, {"targetVal": 7, "price": 400}]
})";

World& LaunchOn(PanelWorld& pw, std::initializer_list<std::pair<IntKey, int>> settings, float wallet,
                std::string_view ladders = kLadders) {
    pw.Content("player_lvlup.json", ladders);
    return pw.Launch(settings, wallet);
}

struct PlayerPanelTest : ::testing::Test {
    PanelWorld pw;
    test::DesignEvents events;

    // After the tutorial, unless `inTutorial`: the HUD's buttons are in and can be pressed.
    World& Launch(std::initializer_list<std::pair<IntKey, int>> settings = {}, float wallet = 0,
                  std::string_view ladders = kLadders, bool inTutorial = false) {
        pw.dw.setup.tutorialDone = !inTutorial;
        return LaunchOn(pw, settings, wallet, ladders);
    }
    PlayerUpgradePanel& panel() { return pw.player(); }
    PlayerController& player() { return *PlayerController::inst; }
    int Stored(IntKey key) { return Get(pw.w().GetSettings(), key); }
    std::string Label(const Text* t) { return t ? t->text : "<no label>"; }
    static int Coloured(const std::vector<Image*>& bars, Color c) {
        int n = 0;
        for (const Image* b : bars) n += b->color == c ? 1 : 0;
        return n;
    }
    // Opens the panel on the player tab, as a person does from the HUD.
    void OpenPlayerTab() {
        ASSERT_TRUE(panel().upgradeBtn->Press());
        ASSERT_TRUE(panel().playerTabBtn->GetComponent<Button>()->Press());
    }
};

}  // namespace

// Each stored level gives the player its value from the first frame and offers the next level:
// its price, the video badge, or "MAX" with a button that does nothing. A level the game level
// number has not reached shows as a white dot; a stored level beyond the ladder reads as its top.
TEST_F(PlayerPanelTest, EachRowShowsItsLevelAndOffersTheNext) {
    struct Case {
        IntKey key;
        int stored;  // -1: never stored
        float value;  // the player's speed or capacity
        int coloured;  // bars of reached levels
        const char* label;
        bool badge;
    };
    const Case cases[] = {
        {Keys::PlayerCapLvl, -1, 3, 1, "$100", false},
        {Keys::PlayerCapLvl, 2, 4, 2, "$250", false},
        {Keys::PlayerCapLvl, 3, 5, 3, "", true},
        {Keys::PlayerCapLvl, 4, 6, 4, "MAX", false},  // level 5 needs the game level number 2
        {Keys::PlayerCapLvl, 5, 7, 4, "MAX", false},  // stored by other content: its image stays a dot
        {Keys::PlayerCapLvl, 99, 7, 4, "MAX", false},
        {Keys::PlayerCapLvl, -3, 3, 1, "$100", false},
        {Keys::PlayerSpeedLvl, -1, 5, 1, "$120", false},
        {Keys::PlayerSpeedLvl, 2, 6, 2, "", true},
        {Keys::PlayerSpeedLvl, 5, 9, 5, "MAX", false},
        {Keys::PlayerSpeedLvl, 12, 9, 5, "MAX", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key.name) + " " + std::to_string(c.stored));
        PanelWorld fresh;  // a settings file of its own
        if (c.stored == -1) LaunchOn(fresh, {}, 0);
        else LaunchOn(fresh, {{c.key, c.stored}}, 0);
        PlayerUpgradePanel& p = panel();
        const bool cap = c.key.name == Keys::PlayerCapLvl.name;
        const std::vector<Image*>& bars = cap ? p.playerCapLvlBars : p.playerSpeedLvlBars;
        const Color reached = cap ? p.lvlupCapColor : p.lvlupSpeedColor;
        EXPECT_FLOAT_EQ(cap ? static_cast<float>(player().pickCapacity) : player().groundSpeed, c.value);
        EXPECT_EQ(Coloured(bars, reached), c.coloured);
        EXPECT_EQ(Coloured(bars, Color::White()), 5 - c.coloured);
        EXPECT_EQ(bars[4]->sprite, cap ? p.lvlupDotSp : p.lvlupBarSp);
        EXPECT_EQ(bars[0]->sprite, p.lvlupBarSp);
        EXPECT_EQ(Label(cap ? p.playerCapUpTxt : p.playerSpeedUpTxt), c.label);
        EXPECT_EQ((cap ? p.playerCapVideoBtn : p.playerSpeedVideoBtn)->ActiveSelf(), c.badge);
        const bool forSale = std::string_view(c.label) != "MAX";
        EXPECT_EQ((cap ? p.playerCapUpBtn : p.playerSpeedUpBtn)->ListenerCount(), forSale ? 1 : 0);
        if (c.stored > 5) {
            EXPECT_EQ(Get(fresh.w().GetSettings(), c.key), c.stored) << "reading never rewrites what is stored";
        }
    }
}

TEST_F(PlayerPanelTest, PricesAreTheLaddersForEachLevel) {
    Launch();
    PlayerUpgradePanel& p = panel();
    EXPECT_EQ(p.PlayerCapupPrice(2), 100);
    EXPECT_EQ(p.PlayerCapupPrice(1), 0);
    EXPECT_EQ(p.PlayerSpeedupPrice(4), 500);
    for (int lvl : {0, 6, -1}) {
        EXPECT_EQ(p.PlayerCapupPrice(lvl), PlayerUpgradePanel::kNoPrice) << lvl;
        EXPECT_EQ(p.PlayerSpeedupPrice(lvl), PlayerUpgradePanel::kNoPrice) << lvl;
    }
}

TEST_F(PlayerPanelTest, TooLittleMoneyBuysNothing) {
    World& w = Launch({{Keys::PlayerCapLvl, 2}}, 249);
    OpenPlayerTab();
    LogCapture log;
    EXPECT_TRUE(panel().playerCapUpBtn->Press());
    w.Step();
    EXPECT_EQ(log.Count("Not enought amount=> "), 1);
    EXPECT_EQ(PanelWorld::Wallet(), 249);
    EXPECT_EQ(Stored(Keys::PlayerCapLvl), 2);
    EXPECT_EQ(player().pickCapacity, 4);
    EXPECT_TRUE(events.sent.empty());
    EXPECT_TRUE(panel().PanelShown());
    EXPECT_EQ(panel().playerCapUpBtn->ListenerCount(), 1) << "the offer stands";
}

// The tutorial's last step: the upgrade panel forced open on the player tab, capacity level 2
// bought for 100 out of 150.
TEST_F(PlayerPanelTest, TheFirstCapacityLevelEndsTheTutorial) {
    World& w = Launch({}, 150, kLadders, true);
    TutorialManager& tutorial = *TutorialManager::inst;
    tutorial.TutorialIndex = TutSteps::PlayerCapLevel2;
    PlayerUpgradePanel& p = panel();
    p.UI_Upgrade_UpgradeBtn(true);
    p.UI_Player_PanelTab(true);
    ASSERT_EQ(p.forcePanel->Parent(), p.upgradePanel);
    ASSERT_EQ(p.upgradePanel->GetChild(0), p.forcePanel) << "drawn behind the panel's content";
    ASSERT_TRUE(p.forcePanel->ActiveSelf());
    ASSERT_TRUE(Rig()->IsCamZoomIn);
    const int slidIn = UIManager::inst->upgradeBtn->TriggerCount("In");
    // Closed here, the tutorial could not go on: no button would open the panel again.
    EXPECT_FALSE(p.closeBtn->CanPress());
    EXPECT_FALSE(p.closeBtn->Press());
    ASSERT_TRUE(p.PanelShown());

    ASSERT_TRUE(p.playerCapUpBtn->Press());
    EXPECT_EQ(PanelWorld::Wallet(), 50);
    EXPECT_EQ(Stored(Keys::PlayerCapLvl), 2);
    EXPECT_EQ(player().pickCapacity, 4);
    EXPECT_EQ(events.sent, (std::vector<std::string>{"Map1:Player:Capacity2"}));
    EXPECT_FALSE(p.PanelShown());
    EXPECT_FALSE(Rig()->IsCamZoomIn);
    EXPECT_EQ(p.forcePanel->Parent(), p.mainCanvas);
    EXPECT_FALSE(p.forcePanel->ActiveSelf());
    EXPECT_EQ(tutorial.TutorialIndex, TutSteps::Finished);
    EXPECT_EQ(UIManager::inst->upgradeBtn->TriggerCount("In"), slidIn + 1);
    EXPECT_EQ(Label(p.playerCapUpTxt), "$250");

    // Later levels are plain purchases, from the HUD's button once it is back.
    UIManager::inst->UI_GiveCash(250);
    EXPECT_FALSE(p.upgradeBtn->CanPress()) << "still sliding in";
    w.RunFor(0.4);
    OpenPlayerTab();
    ASSERT_TRUE(p.playerCapUpBtn->Press());
    EXPECT_TRUE(p.PanelShown());
    EXPECT_EQ(Stored(Keys::PlayerCapLvl), 3);
    EXPECT_EQ(events.sent.back(), "Map1:Player:Capacity3");
    EXPECT_TRUE(p.closeBtn->CanPress()) << "a plain panel from here on";
    w.Step();
}

// The first capacity level completes the tutorial's step only at that step. Bought at another
// (the panel opened while the HUD's buttons were in between steps), it passes no step: step 18
// would otherwise go on to 19, where the maker's zone opens no panel and the tutorial stays.
TEST_F(PlayerPanelTest, TheFirstCapacityLevelCompletesTheTutorialsStepOnlyAtThatStep) {
    for (int step : {+TutSteps::DiningTable2Bought, +TutSteps::Maker1PanelOpened, +TutSteps::UpgradeButtonPressed,
                     +TutSteps::PlayerCapLevel2}) {
        SCOPED_TRACE(step);
        PanelWorld fresh;
        LaunchOn(fresh, {}, 150);
        TutorialManager& tutorial = *TutorialManager::inst;
        tutorial.TutorialIndex = step;
        panel().UI_Upgrade_UpgradeBtn(false);
        panel().UI_Player_PanelTab(false);
        ASSERT_TRUE(panel().playerCapUpBtn->Press());
        EXPECT_EQ(Get(fresh.w().GetSettings(), Keys::PlayerCapLvl), 2);
        EXPECT_EQ(tutorial.TutorialIndex, step == TutSteps::PlayerCapLevel2 ? +TutSteps::Finished : step);
    }
}

TEST_F(PlayerPanelTest, ASpeedLevelIsBoughtAndReported) {
    Launch({}, 200);
    OpenPlayerTab();
    ASSERT_TRUE(panel().playerSpeedUpBtn->Press());
    EXPECT_EQ(PanelWorld::Wallet(), 80);
    EXPECT_EQ(Stored(Keys::PlayerSpeedLvl), 2);
    EXPECT_FLOAT_EQ(player().groundSpeed, 6);
    EXPECT_EQ(events.sent, (std::vector<std::string>{"Map1:Player:Speed2"}));
    EXPECT_TRUE(panel().PanelShown()) << "the speed purchase is no tutorial step";
    EXPECT_EQ(Label(panel().playerSpeedUpTxt), "");
    EXPECT_TRUE(panel().playerSpeedVideoBtn->ActiveSelf());
}

// No ads service, or a video that ends without its reward: nothing is granted and the row stays
// as it was. A reward grants the one level 0.1 s later.
TEST_F(PlayerPanelTest, AVideoLevelComesOnlyWithItsReward) {
    World& w = Launch({{Keys::PlayerCapLvl, 3}}, 1000);
    OpenPlayerTab();
    PlayerUpgradePanel& p = panel();
    {
        // Without an ads service: the world's own is set aside.
        const test::NoRewardedVideos none;
        LogCapture log;
        ASSERT_TRUE(p.playerCapUpBtn->Press());
        w.RunFor(0.5);
        EXPECT_EQ(log.Count("no rewarded video ready=>"), 1);
    }
    test::ScriptedVideos videos;
    ASSERT_TRUE(p.playerCapUpBtn->Press());
    ASSERT_TRUE(videos.Answer(false));
    w.RunFor(0.5);
    EXPECT_EQ(Stored(Keys::PlayerCapLvl), 3);
    EXPECT_EQ(player().pickCapacity, 5);
    EXPECT_TRUE(p.playerCapVideoBtn->ActiveSelf());
    EXPECT_EQ(PanelWorld::Wallet(), 1000);
    EXPECT_TRUE(events.sent.empty());

    ASSERT_TRUE(p.playerCapUpBtn->Press());
    ASSERT_TRUE(videos.Answer(true));
    w.RunFor(0.05);
    EXPECT_EQ(Stored(Keys::PlayerCapLvl), 3) << "the level comes 0.1 s after the reward";
    w.RunFor(0.1);
    EXPECT_EQ(Stored(Keys::PlayerCapLvl), 4);
    EXPECT_EQ(player().pickCapacity, 6);
    EXPECT_EQ(events.sent, (std::vector<std::string>{"Map1:Player:Capacity4"}));
    EXPECT_EQ(PanelWorld::Wallet(), 1000) << "a video level costs no money";
    EXPECT_EQ(Label(p.playerCapUpTxt), "MAX");

    // A late reward for a level already at the top grants nothing.
    p.UI_Player_CapUp(0, true);
    ASSERT_TRUE(videos.Answer(true));
    w.RunFor(0.2);
    EXPECT_EQ(Stored(Keys::PlayerCapLvl), 4);
    EXPECT_EQ(events.sent.size(), 1u);
}

// Content whose capacity level 2 is a video level: the reward completes the tutorial's step as a
// purchase would, so the tutorial can still end.
TEST_F(PlayerPanelTest, AFirstCapacityLevelEarnedByVideoAlsoEndsTheTutorial) {
    World& w = Launch({}, 0, kVideoFirstLadders, true);
    TutorialManager::inst->TutorialIndex = TutSteps::PlayerCapLevel2;
    test::ScriptedVideos videos;
    PlayerUpgradePanel& p = panel();
    p.UI_Upgrade_UpgradeBtn(true);
    p.UI_Player_PanelTab(true);
    ASSERT_TRUE(p.playerCapUpBtn->Press());
    ASSERT_TRUE(videos.Answer(true));
    w.RunFor(0.2);
    EXPECT_EQ(Stored(Keys::PlayerCapLvl), 2);
    EXPECT_EQ(TutorialManager::inst->TutorialIndex, TutSteps::Finished);
    EXPECT_FALSE(p.PanelShown());
    EXPECT_FALSE(p.forcePanel->ActiveSelf());
}

TEST_F(PlayerPanelTest, ASkinIsChosenForFreeAndTheChosenOneChangesNothing) {
    Launch();
    PlayerUpgradePanel& p = panel();
    PlayerController& pc = player();
    auto expectChosen = [&](int chosen) {
        for (int i = 0; i < 2; ++i) {
            const bool selected = i == chosen;
            EXPECT_EQ(p.playerSkinTxts[static_cast<std::size_t>(i)]->text, selected ? "Selected" : "Select") << i;
            EXPECT_EQ(p.playerSkinsImages[static_cast<std::size_t>(i)]->color, selected ? p.lvlupBlueColor : p.lvlupGreyColor) << i;
            EXPECT_EQ(pc.skins[static_cast<std::size_t>(i)]->ActiveSelf(), selected) << i;
        }
    };
    expectChosen(0);
    OpenPlayerTab();
    ASSERT_TRUE(p.playerSkinBtns[1]->Press());
    EXPECT_EQ(Stored(Keys::PlayerSkinNum), 1);
    expectChosen(1);
    EXPECT_EQ(PanelWorld::Wallet(), 0);

    // Pressing the worn skin again maps nothing: a skin hidden meanwhile stays hidden.
    pc.skins[1]->SetActive(false);
    UIManager::noActivityTimer = 20;
    ASSERT_TRUE(p.playerSkinBtns[1]->Press());
    EXPECT_FALSE(pc.skins[1]->ActiveSelf());
    EXPECT_EQ(UIManager::noActivityTimer, 0.0f) << "a press is activity";
    ASSERT_TRUE(p.playerSkinBtns[0]->Press());
    expectChosen(0);
}

// The HUD's upgrade button opens the panel on the staff tab, zoomed in on the player, who turns
// to the camera; the tabs switch; closing zooms out.
TEST_F(PlayerPanelTest, TheHudButtonOpensThePanelZoomedInOnTheStaffTab) {
    World& w = Launch();
    PlayerUpgradePanel& p = panel();
    CameraFollow& rig = *Rig();
    ASSERT_FALSE(p.PanelShown());
    ASSERT_TRUE(p.upgradeBtn->gameObject->IsChildOf(UIManager::inst->gameObject)) << "the HUD's own button";
    const Vec3 toCamera = w.mainCamera->gameObject->Position() - player().gameObject->Position();
    ASSERT_TRUE(p.upgradeBtn->Press());
    EXPECT_TRUE(p.PanelShown());
    EXPECT_FALSE(p.upgradeClickForcePanel->ActiveSelf());
    EXPECT_TRUE(p.staffUiParent->ActiveSelf());
    EXPECT_FALSE(p.playerTabParent->ActiveSelf());
    EXPECT_EQ(p.staffTabBtn->color, p.lvlupBlueColor);
    EXPECT_EQ(p.playerTabBtn->color, p.lvlupGreyColor);
    EXPECT_TRUE(rig.IsCamZoomIn);
    EXPECT_TRUE(player().playerTweening) << "turning to the camera";
    w.RunFor(0.5);
    EXPECT_FLOAT_EQ(w.mainCamera->fieldOfView, 35);
    EXPECT_EQ(rig.target->LocalPosition(), (Vec3{0, -3, 0}));
    EXPECT_LT(Vec3::Angle(player().gameObject->Forward(), Vec3{toCamera.x, 0, toCamera.z}), 1.0f);

    ASSERT_TRUE(p.playerTabBtn->GetComponent<Button>()->Press());
    EXPECT_TRUE(p.playerTabParent->ActiveSelf());
    EXPECT_FALSE(p.staffUiParent->ActiveSelf());
    EXPECT_EQ(p.playerTabBtn->color, p.lvlupBlueColor);
    EXPECT_EQ(p.staffTabBtn->color, p.lvlupGreyColor);

    ASSERT_TRUE(p.closeBtn->Press());
    EXPECT_FALSE(p.PanelShown());
    EXPECT_FALSE(rig.IsCamZoomIn);
    w.RunFor(0.7);
    EXPECT_FLOAT_EQ(w.mainCamera->fieldOfView, 60);

    p.UI_Upgrade_UpgradeBtn(true);
    EXPECT_TRUE(p.upgradeClickForcePanel->ActiveSelf());
}

// Levels bought reach the disk in their frame and are what the next launch starts with.
TEST_F(PlayerPanelTest, BoughtLevelsSurviveARestart) {
    World& w = Launch({}, 1000);
    OpenPlayerTab();
    ASSERT_TRUE(panel().playerSpeedUpBtn->Press());
    ASSERT_TRUE(panel().playerCapUpBtn->Press());  // the first capacity level closes the panel
    w.Step();
    test::TempFolder killed("killed");
    test::KilledCopy(pw.dw.tw.DataDir(), killed.Path() / "data");
    const auto onDisk = nlohmann::json::parse(test::ReadText(killed.File("data/settings.json")));
    EXPECT_EQ(onDisk.value("PlayerCapLvl", 0), 2) << "written at the end of the purchase's frame";
    EXPECT_EQ(onDisk.value("PlayerSpeedLvl", 0), 2);
    pw.Relaunch();
    EXPECT_EQ(Stored(Keys::PlayerCapLvl), 2);
    EXPECT_EQ(Stored(Keys::PlayerSpeedLvl), 2);
    EXPECT_EQ(player().pickCapacity, 4);
    EXPECT_FLOAT_EQ(player().groundSpeed, 6);
    EXPECT_EQ(Label(panel().playerCapUpTxt), "$250");
}

// The shipped ladders start where the shipped player stands (mapping them at start-up changes
// nothing on a first start), rise level by level, and offer one video level in each row.
TEST(PlayerPanelContent, TheShippedLaddersStartAtThePlayersOwnValues) {
    test::TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    const float sceneSpeed = PlayerController::inst->groundSpeed;
    const int sceneCap = PlayerController::inst->pickCapacity;
    w.Step();
    const WorkerUpgradeSo& so = PlayerUpgradePanel::inst->playerLvlupSo;
    for (const auto* ladder : {&so.speedUpgrades, &so.capacityUpgrades}) {
        ASSERT_GE(ladder->size(), 2u);
        EXPECT_EQ(ladder->front().price, 0);
        int videos = 0;
        for (std::size_t i = 1; i < ladder->size(); ++i) {
            EXPECT_GT((*ladder)[i].targetVal, (*ladder)[i - 1].targetVal) << i;
            videos += (*ladder)[i].onVideo ? 1 : 0;
        }
        EXPECT_GE(videos, 1);
    }
    EXPECT_FLOAT_EQ(so.speedUpgrades.front().targetVal, sceneSpeed);
    EXPECT_FLOAT_EQ(static_cast<float>(so.capacityUpgrades.front().targetVal), static_cast<float>(sceneCap));
    EXPECT_FLOAT_EQ(PlayerController::inst->groundSpeed, sceneSpeed);
    EXPECT_EQ(PlayerController::inst->pickCapacity, sceneCap);
}

// A row with more level images than its ladder has levels is a content error naming the row.
TEST(PlayerPanelContent, MoreLevelImagesThanLevelsIsAContentError) {
    test::TestWorld tw;
    tw.UseShippedContent();
    tw.WriteContent("player_lvlup.json", R"({
      "speedUpgrades": [{"targetVal": 5}, {"targetVal": 6, "price": 10}, {"targetVal": 7, "price": 20}, {"targetVal": 8, "price": 30}],
      "capacityUpgrades": [{"targetVal": 3}, {"targetVal": 4, "price": 10}, {"targetVal": 5, "price": 20},
                           {"targetVal": 6, "price": 30}, {"targetVal": 7, "price": 40}]})");
    try {
        tw.Build();
        ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.File(), tw.ContentDir() + "/scene/upgrade_panel.json");
        EXPECT_NE(std::string(e.what()).find("playerSpeedLvlBars: expected at most 4 level images"), std::string::npos) << e.what();
    }
}
