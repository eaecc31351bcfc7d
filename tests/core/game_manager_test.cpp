/*
 * Runs the core scene and checks how the game manager registers itself, tells a first launch from
 * later ones, and shows the level-up effect. Building a world fills the manager's static pointers
 * and ending it clears them. ShowVfx moves the effect under a target, picks the caption and
 * particles, and schedules ResetVfx 1.75 seconds later; ResetVfx hides it, takes it back under the
 * manager and cancels the pending call. Timing tests therefore look just before and just after
 * that moment.
 */
#include "core/game_manager.hpp"

#include <gtest/gtest.h>

#include "core/settings_keys.hpp"
#include "platform/engine.hpp"
#include "player/camera_follow.hpp"
#include "support/core_scene.hpp"
#include "support/test_world.hpp"
#include "ui/maker_lvlup_panel.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;

namespace {
// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
struct GameManagerTest : test::CoreSceneTest {};
}  // namespace

TEST_F(GameManagerTest, RegistersItselfAndTheMainCameraAtCreation) {
    World& w = tw.Build();
    ASSERT_NE(GameManager::inst, nullptr);
    EXPECT_EQ(GameManager::inst->gameObject, w.Find("GameManager"));
    EXPECT_EQ(GameManager::mainCam, w.mainCamera);
    EXPECT_EQ(GameManager::camTrans, w.Find("Main Camera"));
    EXPECT_EQ(GameManager::inst->lvlNumber, 1);
    EXPECT_EQ(GameManager::FarmManager(), nullptr);
    // The pointers are static and would outlive the world's objects, so ending the world has to
    // clear them, along with the new-user flag.
    tw.End();
    EXPECT_EQ(GameManager::inst, nullptr);
    EXPECT_EQ(GameManager::mainCam, nullptr);
    EXPECT_EQ(GameManager::camTrans, nullptr);
    EXPECT_FALSE(GameManager::IsNewUser);
}

TEST_F(GameManagerTest, IsNewUserOnlyOnTheLaunchThatWroteTheKey) {
    World& first = tw.Build();
    EXPECT_TRUE(GameManager::IsNewUser);
    // The fallback of -1 tells a missing key apart from a stored 0 or 1.
    EXPECT_EQ(first.GetSettings().GetInt("IsNewUser", -1), 1);
    first.RunFor(2);
    EXPECT_TRUE(GameManager::IsNewUser);  // for the whole run
    first.GetSaves().WaitForWriter();     // the settings go to disk off the game's thread
    EXPECT_NE(test::ReadText(tw.DataDir() + "/settings.json").find("IsNewUser"), std::string::npos);

    // The second launch finds the key the first one wrote, and that alone makes the user no longer
    // new.
    tw.Relaunch();
    EXPECT_FALSE(GameManager::IsNewUser);
}

TEST_F(GameManagerTest, AStoredZeroCountsAsPresent) {
    // The build has already written 1, so this overwrites it with 0 before the next launch looks.
    tw.Build().GetSettings().SetInt("IsNewUser", 0);
    World& second = tw.Relaunch();
    EXPECT_FALSE(GameManager::IsNewUser);
    EXPECT_EQ(second.GetSettings().GetInt("IsNewUser", -1), 0);  // presence only: never rewritten
}

TEST_F(GameManagerTest, ShowVfxEndsOneAndThreeQuarterSecondsAfterTheLastCall) {
    World& w = tw.Build();
    w.Step();
    GameManager& gm = *GameManager::inst;
    GameObject* a = w.Find("TargetA");
    GameObject* b = w.Find("TargetB");

    gm.ShowVfx(true, a);
    EXPECT_TRUE(gm.VfxShown());
    EXPECT_EQ(gm.lvlupVfx->Parent(), a);
    EXPECT_EQ(gm.lvlupVfx->LocalPosition(), Vec3::Zero());
    w.RunFor(1.0);
    // Counted from the first call, its end would fall at 1.75 s and this call's at 2.75 s. The
    // checks at 2.7 s and 2.8 s show that the newer call replaced the older end instead of adding
    // to it.
    gm.ShowVfx(true, b);
    EXPECT_EQ(gm.lvlupVfx->Parent(), b);
    EXPECT_EQ(gm.lvlupVfx->Position(), b->Position());
    w.RunFor(1.7);  // the first call's 1.75 s have long passed
    EXPECT_TRUE(gm.VfxShown());
    EXPECT_EQ(gm.lvlupVfx->Parent(), b);
    w.RunFor(0.1);
    EXPECT_FALSE(gm.VfxShown());
    EXPECT_FALSE(gm.speedVfx->ActiveSelf());
    EXPECT_FALSE(gm.capVfx->ActiveSelf());
    // Back under the manager, the effect no longer depends on the object it was shown on.
    EXPECT_EQ(gm.lvlupVfx->Parent(), gm.gameObject);
    EXPECT_FALSE(gm.IsInvoking("ResetVfx"));
}

TEST_F(GameManagerTest, EachLevelUpShowsOnlyItsOwnCaptionAndParticles) {
    struct Case {
        bool speed;
        const char* caption;
    };
    World& w = tw.Build();
    w.Step();
    GameManager& gm = *GameManager::inst;
    // Alternating, so a part left over from the other kind would show.
    for (const Case& c : {Case{true, "speed_caption"}, Case{false, "cap_caption"}, Case{true, "speed_caption"}}) {
        gm.ShowVfx(c.speed, w.Find("TargetA"));
        EXPECT_EQ(gm.speedVfx->ActiveInHierarchy(), c.speed) << c.caption;
        EXPECT_EQ(gm.capVfx->ActiveInHierarchy(), !c.speed) << c.caption;
        EXPECT_EQ(gm.lvlupTxtSr->sprite, c.caption);
        // Half a second is shorter than the effect, so each later call arrives while the previous
        // kind is still showing and has to switch it off itself.
        w.RunFor(0.5);
    }
}

TEST_F(GameManagerTest, ShowVfxHidesTheMakerPanelAndSlidesTheButtonsIn) {
    World& w = tw.Build();
    w.Step();
    UIManager& ui = *UIManager::inst;
    // Without this the check that the panel is hidden could pass on a panel that was never open.
    ASSERT_TRUE(MakerLvlupPanel::inst->MakerLvlupPanelShown());
    // A non-zero start value, so the 0 below can only come from ShowVfx; no frame runs in between.
    UIManager::noActivityTimer = 30;
    GameManager::inst->ShowVfx(false, w.Find("TargetA"));
    EXPECT_FALSE(MakerLvlupPanel::inst->MakerLvlupPanelShown());
    EXPECT_EQ(ui.mapBtn->TriggerCount("In"), 1);
    EXPECT_EQ(ui.upgradeBtn->TriggerCount("In"), 1);
    EXPECT_EQ(ui.mapBtn->TriggerCount("Out"), 0);
    EXPECT_EQ(UIManager::noActivityTimer, 0.0f);
}

TEST_F(GameManagerTest, ResetVfxEndsTheEffectAtOnceAndCancelsTheDelayedEnd) {
    World& w = tw.Build();
    w.Step();
    GameManager& gm = *GameManager::inst;
    gm.ShowVfx(true, w.Find("TargetA"));
    gm.ResetVfx();
    EXPECT_FALSE(gm.VfxShown());
    EXPECT_EQ(gm.lvlupVfx->Parent(), gm.gameObject);
    EXPECT_FALSE(gm.IsInvoking("ResetVfx"));
    // A new effect right after is not cut short by the cancelled end of the old one.
    w.RunFor(1.0);
    gm.ShowVfx(true, w.Find("TargetB"));
    // The old end would have come at 1.75 s, which is 0.75 s into the new effect. At 2.7 s the new
    // one is still within its own time, which ends at 2.75 s.
    w.RunFor(1.7);
    EXPECT_TRUE(gm.VfxShown());
}

TEST(GameManagerRig, FindsTheRigOnTheMainCameraAndTheEffectsEndReleasesItsFocus) {
    // The manager wakes only when activated, after the rig has been put on the camera.
    std::string scene(test::kCoreScene);
    const std::string gm = R"({"name": "GameManager",)";
    // With the manager inactive, Build leaves it asleep and the test decides when it looks for the
    // rig.
    scene.replace(scene.find(gm), gm.size(), gm + R"( "active": false,)");
    test::TestWorld tw;
    tw.Scene("scene/core.json", scene);
    World& w = tw.Build();
    auto* rig = w.Find("Main Camera")->AddComponent<CameraFollow>();
    // The rig has to wake before the manager is activated, since the manager picks it up as it
    // wakes.
    w.AwakePending();
    w.Find("GameManager")->SetActive(true);
    ASSERT_NE(GameManager::inst, nullptr);
    EXPECT_EQ(GameManager::camFollow, rig);
    w.Step();

    rig->FocusTarget = w.Find("TargetA");
    rig->IsFocusTarget = true;
    GameManager::inst->ShowVfx(true, w.Find("TargetA"));
    w.RunFor(1.7);
    EXPECT_TRUE(rig->IsFocusTarget);  // the camera stays on the staff member while the effect shows
    w.RunFor(0.1);
    // The delayed end falls between 1.7 s and 1.8 s and is what releases the focus; the test
    // itself never clears the flag.
    EXPECT_FALSE(rig->IsFocusTarget);
    tw.End();
    EXPECT_EQ(GameManager::camFollow, nullptr);
}
