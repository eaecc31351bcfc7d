// The maker level-up panel of the shipped game, opened as the player's level-up zone opens it.
#include "ui/maker_lvlup_panel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager.hpp"
#include "core/save_records.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/engine.hpp"
#include "player/camera_follow.hpp"
#include "support/design_events.hpp"
#include "support/record_files.hpp"
#include "support/rewarded_videos.hpp"
#include "ui/panel_world.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;
using orc::test::DiningSetup;
using orc::test::PanelWorld;

namespace {
// The shipped camera rig is the player's follow camera.
CameraFollow* Rig() { return dynamic_cast<CameraFollow*>(GameManager::camFollow); }

// Shipped ladders of maker 1 (AppleGlass): speed 6, 5.25 for $40, 4.5 on video, 3.75 for $200,
// 3 for $350; capacity 3, 4 for $50, 5 for $120, 6 on video, 8 for $400.
struct MakerPanelTest : ::testing::Test {
    PanelWorld pw{Bought({1, 2})};
    test::DesignEvents events;

    static DiningSetup Bought(std::vector<int> makers) {
        DiningSetup s;
        s.makersPaid = std::move(makers);
        return s;
    }
    // The bought makers at levels 1, as their purchase leaves them.
    World& Launch(float wallet = 0) {
        World& w = pw.Launch({}, wallet);
        SetLevels(1, 1, 1);
        SetLevels(2, 1, 1);
        return w;
    }
    MakerLvlupPanel& panel() { return pw.maker(); }
    KitchenManager& kitchen() { return *GameManager::KitchenManager(); }
    ItemMaker& Maker(int id) { return *kitchen().itemMakers.at(static_cast<std::size_t>(id - 1)); }
    // What the player's level-up zone does when the player comes to rest in it.
    void Open(int id) {
        ItemMaker& m = Maker(id);
        kitchen().LvlupMaker = &m;
        UIManager::inst->ShowMakerLvlup(m.Id, m.machineSprite, m.machineName);
    }
    // ... and when the player leaves it.
    void Leave() {
        kitchen().LvlupMaker = nullptr;
        UIManager::inst->UI_Maker_LvlupExit();
    }
    void SetLevels(int id, int speed, int cap) {
        Maker(id).SoData->speedLvl = speed;
        Maker(id).SoData->capLvl = cap;
    }
    static int Coloured(const std::vector<Image*>& bars, Color c) {
        int n = 0;
        for (const Image* b : bars) n += b->color == c ? 1 : 0;
        return n;
    }
};

}  // namespace

// Each row colours as many bars as the maker's level and offers the next level: a price, the
// video badge with an empty label, or "MAX" with a button that does nothing.
TEST_F(MakerPanelTest, EachRowShowsTheLevelAndOffersTheNext) {
    struct Case {
        bool speed;
        int level;
        const char* label;
        bool badge;
    };
    const Case cases[] = {
        {true, 1, "$40", false}, {true, 2, "", true}, {true, 3, "$200", false}, {true, 5, "MAX", false},
        {false, 1, "$50", false}, {false, 3, "", true}, {false, 4, "$400", false}, {false, 5, "MAX", false},
    };
    Launch();
    MakerLvlupPanel& p = panel();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.speed ? "speed " : "capacity ") + std::to_string(c.level));
        SetLevels(1, c.speed ? c.level : 1, c.speed ? 1 : c.level);
        Open(1);
        ASSERT_TRUE(p.MakerLvlupPanelShown());
        EXPECT_EQ(p.ShownMakerId(), 1);
        const std::vector<Image*>& bars = c.speed ? p.makerSpeedLvlBars : p.makerCapLvlBars;
        ASSERT_EQ(bars.size(), 5u);
        EXPECT_EQ(Coloured(bars, c.speed ? p.lvlupSpeedColor : p.lvlupCapColor), c.level);
        EXPECT_EQ(Coloured(bars, Color::White()), 5 - c.level);
        EXPECT_EQ(bars[0]->sprite, p.lvlupBarSp);
        EXPECT_EQ((c.speed ? p.makerSpeedUpTxt : p.makerCapUpTxt)->text, c.label);
        EXPECT_EQ((c.speed ? p.makerSpeedVideoBtn : p.makerCapVideoBtn)->ActiveSelf(), c.badge);
        Button* btn = c.speed ? p.makerSpeedUpBtn : p.makerCapUpBtn;
        EXPECT_EQ(btn->ListenerCount(), std::string_view(c.label) == "MAX" ? 0 : 1);
        EXPECT_TRUE(btn->CanPress());
        Leave();
        EXPECT_FALSE(p.MakerLvlupPanelShown());
        EXPECT_EQ(p.ShownMakerId(), 0);
        EXPECT_EQ(btn->ListenerCount(), 0) << "leaving drops the offers";
    }
}

TEST_F(MakerPanelTest, OpeningShowsTheMakerZoomedInAndHidesTheUpgradePanel) {
    Launch();
    PlayerUpgradePanel& upgrades = pw.player();
    upgrades.UI_Upgrade_CloseBtn();
    upgrades.upgradePanel->SetActive(true);
    UIManager::noActivityTimer = 30;
    Open(2);
    MakerLvlupPanel& p = panel();
    EXPECT_EQ(p.makerName->text, Maker(2).machineName);
    EXPECT_EQ(p.makerImage->sprite, Maker(2).machineSprite);
    EXPECT_FALSE(upgrades.PanelShown());
    EXPECT_TRUE(Rig()->IsCamZoomIn);
    pw.w().RunFor(0.3);
    EXPECT_EQ(Rig()->target->LocalPosition(), (Vec3{-1.2f, 2, 0}));
    Leave();
    EXPECT_FALSE(Rig()->IsCamZoomIn);
    EXPECT_EQ(UIManager::noActivityTimer, 0.0f);
}

// A next level that waits for a higher game level number is not for sale.
TEST_F(MakerPanelTest, ALevelAboveTheGameLevelNumberShowsMax) {
    pw.Content("maker_ladders_1.json", R"({
      "bakingUpgrades": [{"targetVal": 6}, {"targetVal": 5, "price": 40}, {"targetVal": 4, "price": 90, "lvlToUnlock": 2}],
      "capacityUpgrades": [{"targetVal": 3}, {"targetVal": 4, "price": 50}, {"targetVal": 5, "price": 90}]})");
    Launch();
    SetLevels(1, 2, 1);
    Open(1);
    EXPECT_EQ(panel().makerSpeedUpTxt->text, "MAX");
    EXPECT_EQ(panel().makerSpeedUpBtn->ListenerCount(), 0);
    EXPECT_EQ(panel().makerCapUpTxt->text, "$50");
    GameManager::inst->lvlNumber = 2;
    Open(1);
    EXPECT_EQ(panel().makerSpeedUpTxt->text, "$90");
}

TEST_F(MakerPanelTest, TooLittleMoneyBuysNothing) {
    World& w = Launch(149);
    Open(2);
    LogCapture log;
    ASSERT_TRUE(panel().makerCapUpBtn->Press());
    w.Step();
    EXPECT_EQ(log.Count("Not enought amount=> "), 1);
    EXPECT_EQ(PanelWorld::Wallet(), 149);
    EXPECT_EQ(Maker(2).SoData->capLvl, 1);
    EXPECT_EQ(Maker(2).stockCapacity, 3);
    EXPECT_TRUE(panel().MakerLvlupPanelShown());
    EXPECT_EQ(panel().makerCapUpBtn->ListenerCount(), 1) << "the offer stands";
    EXPECT_TRUE(events.sent.empty());
}

TEST_F(MakerPanelTest, ABoughtLevelAppliesToTheMakerAndTheRowMovesOn) {
    Launch(1000);
    Open(2);
    const int price = kitchen().makersLvlupSo[1].capacityUpgrades[1].price;
    ASSERT_TRUE(panel().makerCapUpBtn->Press());
    EXPECT_EQ(PanelWorld::Wallet(), 1000 - price);
    EXPECT_EQ(Maker(2).SoData->capLvl, 2);
    EXPECT_EQ(Maker(2).stockCapacity, 4);
    EXPECT_EQ(Coloured(panel().makerCapLvlBars, panel().lvlupCapColor), 2);
    EXPECT_EQ(panel().makerCapUpTxt->text, "$" + std::to_string(kitchen().makersLvlupSo[1].capacityUpgrades[2].price));
    EXPECT_TRUE(panel().MakerLvlupPanelShown());
    EXPECT_EQ(events.sent, (std::vector<std::string>{"Map1:Kitchen:Maker:2:Capacity:2"}));

    ASSERT_TRUE(panel().makerSpeedUpBtn->Press());
    EXPECT_EQ(Maker(2).SoData->speedLvl, 2);
    EXPECT_FLOAT_EQ(Maker(2).makingTime, 5.25f);
    EXPECT_EQ(events.sent.back(), "Map1:Kitchen:Maker:2:Speed:2");
}

// The tutorial's step 18: maker 1 at speed level 1 with the price of level 2 in the wallet opens
// the panel in its forced form; the speed button stays usable, and buying closes the panel and
// completes step 19.
TEST_F(MakerPanelTest, TheForcedFormLeavesTheSpeedButtonUsableAndItsPurchaseEndsIt) {
    World& w = Launch(100);
    TutorialManager& tutorial = *TutorialManager::inst;
    tutorial.TutorialIndex = TutSteps::Maker1PanelOpened;
    SetLevels(1, 1, 1);
    Open(1);
    MakerLvlupPanel& p = panel();
    ASSERT_TRUE(p.Forced());
    EXPECT_EQ(p.makerLvlupPanel->gameObject->GetChild(0), p.forcePanel) << "behind the panel's controls";
    EXPECT_EQ(tutorial.TutorialIndex, TutSteps::Maker1SpeedLevel2);
    EXPECT_TRUE(p.makerSpeedUpBtn->CanPress());
    EXPECT_FALSE(p.makerCapUpBtn->CanPress());

    ASSERT_TRUE(p.makerSpeedUpBtn->Press());
    EXPECT_EQ(PanelWorld::Wallet(), 60);
    EXPECT_EQ(Maker(1).SoData->speedLvl, 2);
    EXPECT_FLOAT_EQ(Maker(1).makingTime, 5.25f);
    EXPECT_FALSE(p.MakerLvlupPanelShown());
    EXPECT_FALSE(p.Forced());
    EXPECT_EQ(p.forcePanel->Parent(), p.mainCanvas);
    EXPECT_FALSE(p.forcePanel->ActiveSelf());
    EXPECT_EQ(tutorial.TutorialIndex, TutSteps::UpgradeButtonPressed);
    EXPECT_FALSE(Rig()->IsCamZoomIn);

    // The player stays in the zone; the next visit opens the panel as usual.
    Leave();
    w.Step();
    Open(1);
    EXPECT_FALSE(p.Forced());
    EXPECT_TRUE(p.makerCapUpBtn->CanPress());
    EXPECT_EQ(p.makerSpeedUpTxt->text, "");
    EXPECT_TRUE(p.makerSpeedVideoBtn->ActiveSelf());
}

TEST_F(MakerPanelTest, WithoutThePriceOfTheTutorialLevelThePanelOpensAsUsual) {
    Launch(39);
    TutorialManager::inst->TutorialIndex = TutSteps::Maker1PanelOpened;
    SetLevels(1, 1, 1);
    Open(1);
    EXPECT_FALSE(panel().Forced());
    EXPECT_TRUE(panel().makerCapUpBtn->CanPress());
    EXPECT_EQ(TutorialManager::inst->TutorialIndex, TutSteps::Maker1PanelOpened);
}

// Leaving a forced panel without its purchase takes the blocking overlay with it.
TEST_F(MakerPanelTest, LeavingTheForcedFormReleasesTheOverlay) {
    Launch(100);
    TutorialManager::inst->TutorialIndex = TutSteps::Maker1PanelOpened;
    Open(1);
    ASSERT_TRUE(panel().Forced());
    Leave();
    EXPECT_EQ(panel().forcePanel->Parent(), panel().mainCanvas);
    EXPECT_FALSE(panel().forcePanel->ActiveSelf());
    EXPECT_TRUE(panel().makerCapUpBtn->interactable);
    Open(2);
    EXPECT_FALSE(panel().Forced());
}

// No ads service, or a video closed early: nothing. A reward levels up the maker whose button was
// pressed, 0.1 s later, even when another maker's panel is open by then.
TEST_F(MakerPanelTest, AVideoLevelGoesToTheMakerItWasAskedFor) {
    World& w = Launch();
    SetLevels(1, 2, 1);
    Open(1);
    {
        // Without an ads service: the world's own is set aside.
        const test::NoRewardedVideos none;
        LogCapture log;
        ASSERT_TRUE(panel().makerSpeedUpBtn->Press());
        w.RunFor(0.5);
        EXPECT_EQ(log.Count("no rewarded video ready=>"), 1);
        EXPECT_EQ(Maker(1).SoData->speedLvl, 2);
    }
    test::ScriptedVideos videos;
    ASSERT_TRUE(panel().makerSpeedUpBtn->Press());
    ASSERT_TRUE(videos.Answer(false));
    w.RunFor(0.5);
    EXPECT_EQ(Maker(1).SoData->speedLvl, 2);
    EXPECT_TRUE(events.sent.empty());

    ASSERT_TRUE(panel().makerSpeedUpBtn->Press());
    Leave();
    Open(2);
    const std::string maker2Label = panel().makerSpeedUpTxt->text;
    ASSERT_TRUE(videos.Answer(true));
    w.RunFor(0.05);
    EXPECT_EQ(Maker(1).SoData->speedLvl, 2) << "0.1 s after the reward";
    w.RunFor(0.1);
    EXPECT_EQ(Maker(1).SoData->speedLvl, 3);
    EXPECT_FLOAT_EQ(Maker(1).makingTime, 4.5f);
    EXPECT_EQ(Maker(2).SoData->speedLvl, 1);
    EXPECT_EQ(panel().makerSpeedUpTxt->text, maker2Label) << "maker 2's row is maker 2's";
    EXPECT_EQ(Coloured(panel().makerSpeedLvlBars, panel().lvlupSpeedColor), 1);
    EXPECT_EQ(events.sent, (std::vector<std::string>{"Map1:Kitchen:Maker:1:Speed:3"}));
}

// A maker not bought yet (its level-up zone may show) has no level for sale.
TEST_F(MakerPanelTest, AMakerNotBoughtSellsNoLevel) {
    Launch(1000);
    ASSERT_FALSE(Maker(3).Unlocked);
    Open(3);
    EXPECT_EQ(panel().makerSpeedUpTxt->text, "MAX");
    EXPECT_EQ(panel().makerCapUpTxt->text, "MAX");
    EXPECT_EQ(panel().makerSpeedUpBtn->ListenerCount(), 0);
    panel().UI_Maker_CapUp(3, 0, false);
    EXPECT_EQ(Maker(3).SoData->capLvl, 0);
    EXPECT_EQ(PanelWorld::Wallet(), 1000);
}

// The kitchen file holds the bought levels at the end of the purchase's frame, and the next
// launch starts from them.
TEST_F(MakerPanelTest, BoughtLevelsSurviveARestart) {
    World& w = Launch(1000);
    Open(2);
    ASSERT_TRUE(panel().makerCapUpBtn->Press());
    ASSERT_TRUE(panel().makerSpeedUpBtn->Press());
    w.Step();
    const std::string file = pw.dw.SavePath(kitchen().kitchenSo.datName);
    const KitchenData onDisk = test::ReadRecordFile<KitchenData>(file);
    EXPECT_EQ((*onDisk.makersData)[1]->capLvl, 2);
    EXPECT_EQ((*onDisk.makersData)[1]->speedLvl, 2);

    pw.Relaunch();
    EXPECT_EQ(Maker(2).SoData->capLvl, 2);
    EXPECT_EQ(Maker(2).stockCapacity, 4);
    EXPECT_FLOAT_EQ(Maker(2).makingTime, 5.25f);
    EXPECT_EQ(PanelWorld::Wallet(), 1000 - 150 - 120);
}
