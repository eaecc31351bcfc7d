// Every panel of the shipped game as a person sees it in the window, headless: each button a
// panel shows is drawn and a click at the middle of its picture presses it, in a landscape and a
// portrait window; the tutorial's overlay keeps the stick from a drag; the heads-up display's
// buttons cannot be pressed once slid away; the pointer arrow shows exactly when its target is
// outside the window's view.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/camera_rig.hpp"
#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "person_input.hpp"
#include "platform/camera.hpp"
#include "platform/game_object.hpp"
#include "platform/settings.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "play_view.hpp"
#include "player/player_controller.hpp"
#include "services/simulated_ad_network.hpp"
#include "support/shipped_game.hpp"
#include "support/test_world.hpp"
#include "ui/maker_lvlup_panel.hpp"
#include "ui/order_board.hpp"
#include "ui/order_ui.hpp"
#include "ui/player_upgrade_panel.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"
#include "ui/worker_unlock_ui.hpp"

using namespace orc;
using namespace orc::app;
using orc::test::TestWorld;

namespace {

struct WindowSize {
    int width, height;
};
constexpr WindowSize kSizes[] = {{1280, 720}, {540, 960}};

std::string SizeName(WindowSize s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// The shipped game with everything bought and everyone hired, `money` in the wallet, and
// optionally a tutorial step saved (as a player who stopped there left it) and stored levels.
struct Start {
    float money = 0;
    int tutorialStep = TutorialManager::kFinished;
    int playerSpeedLvl = 1, playerCapLvl = 1;
};

const SimulatedAdNetwork* Ads(World& w) {
    const GameObject* o = w.Find("AdsManager");
    return o ? o->GetComponent<SimulatedAdNetwork>() : nullptr;
}

Button* ButtonAt(World& w, const char* path) {
    GameObject* o = w.Find(path);
    return o ? o->GetComponent<Button>() : nullptr;
}

// The shipped game in a window of a person's: the view the window draws, the hands on it, and
// every press that reached a button.
class Screen {
public:
    Screen(WindowSize size, Start start) : size_(size) {
        test::UseShippedGameEveryoneHired(tw_);
        Settings settings(tw_.DataDir() + "/settings.json");
        Set(settings, Keys::Currency_1, start.money);
        Set(settings, Keys::TutIndex, start.tutorialStep);
        Set(settings, Keys::PlayerSpeedLvl, start.playerSpeedLvl);
        Set(settings, Keys::PlayerCapLvl, start.playerCapLvl);
        EXPECT_TRUE(settings.Flush());
        World& w = tw_.Build();
        view_.emplace(w);
        hands_.emplace(w);
        w.SetPressObserver([this](Button& b) { pressed_.push_back(&b); });
        view_->Follow(0, size.width, size.height);
        Run(2.5);  // past the splash and the tutorial's delayed entry
    }

    World& world() { return tw_.world(); }
    const ViewFrame& Frame() { return view_->Build(); }

    void Run(double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            hands_->Apply();
            world().Step();
            view_->Follow(1.0f / 60, size_.width, size_.height);
        }
    }

    // Frames until `done` holds, at most `seconds` of them (whatever the game's time scale);
    // whether it held.
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            if (done()) return true;
            Run(1.0 / 60);
        }
        return done();
    }

    // The middle of the picture drawn for `b`, if it is drawn.
    std::optional<Vec2> Middle(const Button* b) {
        for (const ViewWidget& w : Frame().widgets) {
            if (w.button == b && w.catchesClicks) return (w.p[0] + w.p[1] + w.p[2] + w.p[3]) * 0.25f;
        }
        return std::nullopt;
    }

    // A click (press and release) at `at` on the frame last drawn.
    void ClickAt(Vec2 at) {
        const ViewFrame& frame = Frame();
        WindowInput in;
        in.pointer = {{PointerEvent::Kind::Press, at}, {PointerEvent::Kind::Release, at}};
        hands_->Take(in, size_.height, &frame);
    }

    // A click at the middle of `b`'s picture presses `b`, and nothing else.
    ::testing::AssertionResult ClickMiddle(const Button* b, const std::string& what) {
        if (!b) return ::testing::AssertionFailure() << what << ": no such button";
        const std::optional<Vec2> at = Middle(b);
        if (!at) return ::testing::AssertionFailure() << what << " is not drawn";
        const ViewHit hit = Frame().HitAt(*at);
        if (hit.button != b) return ::testing::AssertionFailure() << what << " is covered or inert at its middle";
        pressed_.clear();
        ClickAt(*at);
        const std::vector<Button*> pressed = pressed_;
        Run(0.3);
        if (pressed.size() != 1 || pressed[0] != b)
            return ::testing::AssertionFailure() << "a click on " << what << " pressed " << pressed.size() << " buttons";
        return ::testing::AssertionSuccess();
    }

    // A finger put down at `from` and dragged to `to`, held for `seconds`, then lifted.
    void Drag(Vec2 from, Vec2 to, double seconds) {
        const ViewFrame& frame = Frame();
        WindowInput in;
        in.pointer = {{PointerEvent::Kind::Press, from}, {PointerEvent::Kind::Drag, to}};
        hands_->Take(in, size_.height, &frame);
        Run(seconds);
        in.pointer = {{PointerEvent::Kind::Release, to}};
        hands_->Take(in, size_.height, &Frame());
        Run(0.1);
    }

    bool StickHeld() const { return hands_->StickHeld(); }

    // Puts the player on maker `index`'s level-up zone and waits there for its panel.
    void StandAtMakerLevelUp(std::size_t index) {
        const GameObject* zone = GameManager::KitchenManager()->itemMakers.at(index)->upgradeTrig;
        ASSERT_NE(zone, nullptr);
        PlayerController::inst->gameObject->SetPosition(zone->Position());
        Run(1.5);
        ASSERT_TRUE(MakerLvlupPanel::inst->MakerLvlupPanelShown());
    }

private:
    WindowSize size_;
    TestWorld tw_;
    std::optional<PlayView> view_;
    std::optional<PersonInput> hands_;
    std::vector<Button*> pressed_;
};

// What a person does on one panel: how it is opened, and the buttons it shows, clicked in turn
// (each click leaves the next button on the screen).
struct PanelCase {
    const char* name;
    Start start;
    std::function<void(Screen&)> open;
    std::function<std::vector<std::pair<const Button*, std::string>>(Screen&)> buttons;
};

std::vector<std::pair<const Button*, std::string>> RowButtons() {
    std::vector<std::pair<const Button*, std::string>> out;
    const PlayerUpgradePanel& p = *PlayerUpgradePanel::inst;
    for (const auto* rows : {&p.unlockedWorkers, &p.unlockedWaiters}) {
        for (const GameObject* row : *rows) {
            const auto* ui = row->GetComponent<WorkerUnlockUI>();
            const std::string who = ui->nameTxt ? ui->nameTxt->text : row->name;
            out.emplace_back(ui->speedUpBtn, who + "'s speed");
            out.emplace_back(ui->capUpBtn, who + "'s capacity");
        }
    }
    return out;
}

std::vector<PanelCase> PanelCases() {
    constexpr float kRich = 1e6f;
    return {
        {"the heads-up display and the map", {kRich}, [](Screen&) {},
         [](Screen& s) -> std::vector<std::pair<const Button*, std::string>> {
             return {{ButtonAt(s.world(), "UI/MainCanvas/SupportBtn"), "the support button"},
                     {ButtonAt(s.world(), "UI/MainCanvas/MapBtn"), "the map button"},
                     {ButtonAt(s.world(), "UI/MainCanvas/MapPanel/CloseBtn"), "the map's close button"},
                     {ButtonAt(s.world(), "UI/MainCanvas/UpgradeBtn"), "the upgrade button"}};
         }},
        {"the upgrade panel's staff tab", {kRich},
         [](Screen& s) { ASSERT_TRUE(s.ClickMiddle(PlayerUpgradePanel::inst->upgradeBtn, "the upgrade button")); },
         [](Screen&) {
             auto buttons = RowButtons();
             buttons.emplace_back(PlayerUpgradePanel::inst->closeBtn, "the close button");
             return buttons;
         }},
        // At capacity level 2 already: the first capacity purchase is the tutorial's, which closes the panel.
        {"the upgrade panel's player tab", {kRich, TutorialManager::kFinished, 1, 2},
         [](Screen& s) {
             ASSERT_TRUE(s.ClickMiddle(PlayerUpgradePanel::inst->upgradeBtn, "the upgrade button"));
             ASSERT_TRUE(s.ClickMiddle(ButtonAt(s.world(), "PlayerUpgrade/UpgradePanel/Tabs/PlayerTabBtn"), "the player tab"));
         },
         [](Screen& s) -> std::vector<std::pair<const Button*, std::string>> {
             const PlayerUpgradePanel& p = *PlayerUpgradePanel::inst;
             return {{p.playerSpeedUpBtn, "the speed button"},
                     {p.playerCapUpBtn, "the capacity button"},
                     {p.playerSkinBtns.at(1), "skin 1"},
                     {p.playerSkinBtns.at(0), "skin 0"},
                     {ButtonAt(s.world(), "PlayerUpgrade/UpgradePanel/Tabs/StaffTabBtn"), "the staff tab"},
                     {p.closeBtn, "the close button"}};
         }},
        {"the maker panel", {kRich}, [](Screen& s) { s.StandAtMakerLevelUp(1); },
         [](Screen&) -> std::vector<std::pair<const Button*, std::string>> {
             const MakerLvlupPanel& p = *MakerLvlupPanel::inst;
             return {{p.makerSpeedUpBtn, "the speed button"}, {p.makerCapUpBtn, "the capacity button"}};
         }},
        // The player's speed level 4 is a rewarded video's: its button shows the badge, and the
        // video's panel has a close button of its own.
        {"a rewarded video", {kRich, TutorialManager::kFinished, 3},
         [](Screen& s) {
             ASSERT_TRUE(s.ClickMiddle(PlayerUpgradePanel::inst->upgradeBtn, "the upgrade button"));
             ASSERT_TRUE(s.ClickMiddle(ButtonAt(s.world(), "PlayerUpgrade/UpgradePanel/Tabs/PlayerTabBtn"), "the player tab"));
             ASSERT_TRUE(PlayerUpgradePanel::inst->playerSpeedVideoBtn->ActiveInHierarchy());
             const auto* ads = Ads(s.world());
             ASSERT_NE(ads, nullptr);
             // A press with no video loaded yet shows none: the person tries again a little later.
             for (int tries = 0; tries < 8 && !ads->Showing(AdFormat::Rewarded); ++tries) {
                 s.Run(3);
                 ASSERT_TRUE(s.ClickMiddle(PlayerUpgradePanel::inst->playerSpeedUpBtn, "the video button"));
             }
             ASSERT_TRUE(ads->videoCloseBtn->gameObject->ActiveInHierarchy());
         },
         [](Screen& s) -> std::vector<std::pair<const Button*, std::string>> {
             return {{Ads(s.world())->videoCloseBtn, "the video's close button"}};
         }},
        // The tutorial's steps 20 to 22: its own buttons over the panel, then the capacity.
        {"the tutorial's upgrade steps", {kRich, 20},
         [](Screen&) {},
         [](Screen& s) -> std::vector<std::pair<const Button*, std::string>> {
             return {{ButtonAt(s.world(), "UI/MainCanvas/TutorialTexts/Step20/UpgradeBtn"), "step 20's button"},
                     {ButtonAt(s.world(), "UI/MainCanvas/TutorialTexts/Step21/PlayerTabBtn"), "step 21's button"},
                     {PlayerUpgradePanel::inst->playerCapUpBtn, "the capacity button"}};
         }},
        {"the pause", {kRich}, [](Screen& s) { s.Run(61); },
         [](Screen& s) -> std::vector<std::pair<const Button*, std::string>> {
             return {{ButtonAt(s.world(), "UI/MainCanvas/PausePanel/ResumeBtn"), "the resume button"}};
         }},
        {"no internet", {kRich}, [](Screen&) { UIManager::inst->InternetResul(false); },
         [](Screen& s) -> std::vector<std::pair<const Button*, std::string>> {
             return {{ButtonAt(s.world(), "UI/MainCanvas/NoInternetPanel/RetryBtn"), "the retry button"}};
         }},
    };
}

}  // namespace

// One table over the panels: open each as a person would, then click every button it shows in
// turn at the middle of its picture, in a landscape and a portrait window.
TEST(ViewPanels, EveryButtonAPanelShowsIsDrawnAndAClickOnItsMiddlePressesIt) {
    for (WindowSize size : kSizes) {
        for (const PanelCase& c : PanelCases()) {
            SCOPED_TRACE(std::string(c.name) + " at " + SizeName(size));
            Screen s(size, c.start);
            c.open(s);
            if (::testing::Test::HasFatalFailure()) return;
            s.Run(0.5);
            for (const auto& [button, what] : c.buttons(s)) EXPECT_TRUE(s.ClickMiddle(button, what));
        }
    }
}

// What each panel's presses did: the tutorial ended with the capacity bought, the pause and the
// video are over, the upgrade panel closed.
TEST(ViewPanels, ThePressesDoWhatTheButtonsSay) {
    Screen s(kSizes[0], {1e6f, 20});
    for (const char* path : {"UI/MainCanvas/TutorialTexts/Step20/UpgradeBtn", "UI/MainCanvas/TutorialTexts/Step21/PlayerTabBtn"})
        ASSERT_TRUE(s.ClickMiddle(ButtonAt(s.world(), path), path));
    EXPECT_TRUE(PlayerUpgradePanel::inst->PanelShown());
    EXPECT_TRUE(PlayerUpgradePanel::inst->playerTabParent->ActiveInHierarchy());
    ASSERT_TRUE(s.ClickMiddle(PlayerUpgradePanel::inst->playerCapUpBtn, "the capacity button"));
    EXPECT_EQ(PlayerUpgradePanel::inst->CapLevel(), 2);
    EXPECT_EQ(TutorialManager::inst->TutorialIndex, TutorialManager::kFinished);
    EXPECT_FALSE(PlayerUpgradePanel::inst->PanelShown());
    s.Run(61);
    ASSERT_TRUE(UIManager::IsGamePaused);
    ASSERT_TRUE(s.ClickMiddle(ButtonAt(s.world(), "UI/MainCanvas/PausePanel/ResumeBtn"), "the resume button"));
    EXPECT_FALSE(UIManager::IsGamePaused);
}

// A notice that stops the game is drawn over a panel that is open, and its button stays within
// reach there.
TEST(ViewPanels, ThePauseShowsOverAnOpenPanel) {
    for (WindowSize size : kSizes) {
        SCOPED_TRACE(SizeName(size));
        Screen s(size, {1e6f});
        ASSERT_TRUE(s.ClickMiddle(PlayerUpgradePanel::inst->upgradeBtn, "the upgrade button"));
        s.Run(61);
        ASSERT_TRUE(UIManager::IsGamePaused);
        EXPECT_TRUE(PlayerUpgradePanel::inst->PanelShown());
        EXPECT_TRUE(s.ClickMiddle(ButtonAt(s.world(), "UI/MainCanvas/PausePanel/ResumeBtn"), "the resume button"));
        EXPECT_FALSE(UIManager::IsGamePaused);
    }
}

// The labels and pictures of the buy buttons: a price the wallet cannot pay and "MAX" are greyed,
// a price it can pay is not; a video level shows its badge.
TEST(ViewPanels, BuyButtonsAreGreyedWhenTheWalletCannotPayAndAtMax) {
    struct Case {
        float money;
        int speedLvl, capLvl;
        bool speedGreyed, capGreyed;
        const char* speedLabel;
        const char* capLabel;
    };
    const Case cases[] = {
        {50, 1, 1, true, true, "$150", "$100"},
        {120, 1, 1, true, false, "$150", "$100"},
        {1e6f, 1, 1, false, false, "$150", "$100"},
        {1e6f, 5, 5, true, true, "MAX", "MAX"},
        {10, 3, 3, false, false, "", ""},  // video levels: no price to pay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.money) + " with levels " + std::to_string(c.speedLvl));
        Screen s(kSizes[1], {c.money, TutorialManager::kFinished, c.speedLvl, c.capLvl});
        ASSERT_TRUE(s.ClickMiddle(PlayerUpgradePanel::inst->upgradeBtn, "the upgrade button"));
        ASSERT_TRUE(s.ClickMiddle(ButtonAt(s.world(), "PlayerUpgrade/UpgradePanel/Tabs/PlayerTabBtn"), "the player tab"));
        const PlayerUpgradePanel& p = *PlayerUpgradePanel::inst;
        const ViewFrame& frame = s.Frame();
        auto look = [&](const Button* b, const std::string& label, bool greyed, const GameObject* badge) {
            bool picture = false, text = false, badgeShown = false;
            for (const ViewWidget& w : frame.widgets) {
                if (w.button != b) continue;
                if (w.look == WidgetLook::Button) {
                    picture = true;
                    EXPECT_EQ(w.greyed, greyed);
                }
                if (w.look == WidgetLook::Video) badgeShown = true;
                if (!w.image && w.text == label) {
                    text = true;
                    EXPECT_EQ(w.greyed, greyed);
                }
            }
            EXPECT_TRUE(picture);
            EXPECT_EQ(text, !label.empty()) << label;
            EXPECT_EQ(badgeShown, badge->ActiveInHierarchy());
            EXPECT_EQ(badgeShown, label.empty());
        };
        look(p.playerSpeedUpBtn, c.speedLabel, c.speedGreyed, p.playerSpeedVideoBtn);
        look(p.playerCapUpBtn, c.capLabel, c.capGreyed, p.playerCapVideoBtn);
    }
}

// In the tutorial's forced form of maker 1's panel, the overlay covers the whole window: a drag on
// it walks nobody and reaches no button below; the speed button the step asks for is pressed, the
// capacity button is drawn greyed and a click on it presses nothing.
TEST(ViewPanels, TheForcedPanelsOverlaySwallowsADragAndLeavesTheAskedButtonPressable) {
    for (WindowSize size : kSizes) {
        SCOPED_TRACE(SizeName(size));
        Screen s(size, {5000, 18});
        s.StandAtMakerLevelUp(0);
        ASSERT_TRUE(MakerLvlupPanel::inst->Forced());
        const Vec3 before = PlayerController::inst->gameObject->Position();
        const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
        for (Vec2 from : {Vec2{w * 0.1f, h * 0.2f}, Vec2{w * 0.9f, h * 0.3f}, Vec2{w * 0.02f, h * 0.98f}}) {
            const ViewHit hit = s.Frame().HitAt(from);
            EXPECT_TRUE(hit.onWidget);
            EXPECT_EQ(hit.button, nullptr);
            s.Drag(from, from + Vec2{0, -150}, 1.0);
            EXPECT_FALSE(s.StickHeld());
            EXPECT_LT(Vec3::Distance(PlayerController::inst->gameObject->Position(), before), 0.01f);
        }
        EXPECT_FALSE(s.Frame().ClickPoint(ButtonAt(s.world(), "UI/MainCanvas/UpgradeBtn"))) << "under the overlay";
        const Button* cap = MakerLvlupPanel::inst->makerCapUpBtn;
        const std::optional<Vec2> capAt = s.Middle(cap);
        ASSERT_TRUE(capAt);
        EXPECT_EQ(s.Frame().HitAt(*capAt).shown, cap);
        EXPECT_EQ(s.Frame().HitAt(*capAt).button, nullptr);
        for (const ViewWidget& wd : s.Frame().widgets) {
            if (wd.button == cap) {
                EXPECT_TRUE(wd.greyed);
            }
        }
        const int capLvl = GameManager::KitchenManager()->itemMakers[0]->SoData->capLvl;
        s.ClickAt(*capAt);
        s.Run(0.2);
        EXPECT_EQ(GameManager::KitchenManager()->itemMakers[0]->SoData->capLvl, capLvl);
        EXPECT_TRUE(s.ClickMiddle(MakerLvlupPanel::inst->makerSpeedUpBtn, "the speed button"));
        EXPECT_EQ(TutorialManager::inst->TutorialIndex, 20);
        EXPECT_FALSE(MakerLvlupPanel::inst->MakerLvlupPanelShown());
    }
}

// The heads-up display's buttons, once the game has slid them away (moved past the window's
// edge, scaled to nothing or hidden), cannot be pressed: no point of the window reaches them and a
// click where they were presses nothing. Part way out, what is still inside is pressed.
TEST(ViewPanels, TheHudsButtonsCannotBePressedWhileSlidOut) {
    Screen s(kSizes[0], {0});
    GameObject* mapBtn = s.world().Find("UI/MainCanvas/MapBtn");
    auto* rect = mapBtn->GetComponent<RectTransform>();
    const Button* map = mapBtn->GetComponent<Button>();
    const std::optional<Vec2> was = s.Middle(map);
    ASSERT_TRUE(was);
    const Vec2 home = rect->anchoredPosition;
    struct Case {
        const char* name;
        std::function<void()> slide;
        bool reachable;
    };
    const Case cases[] = {
        {"past the right edge", [&] { rect->anchoredPosition = home + Vec2{rect->sizeDelta.x + 60, 0}; }, false},
        {"past the top edge", [&] { rect->anchoredPosition = home + Vec2{0, rect->sizeDelta.y + 60}; }, false},
        {"half out", [&] { rect->anchoredPosition = home + Vec2{rect->sizeDelta.x * 0.5f + 30, 0}; }, true},
        {"scaled to nothing", [&] { mapBtn->SetLocalScale(Vec3::Zero()); }, false},
        {"hidden", [&] { mapBtn->SetActive(false); }, false},
        {"back in", [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rect->anchoredPosition = home;
        mapBtn->SetLocalScale(Vec3::One());
        mapBtn->SetActive(true);
        c.slide();
        const ViewFrame& frame = s.Frame();
        const std::optional<Vec2> at = frame.ClickPoint(map);
        EXPECT_EQ(at.has_value(), c.reachable);
        if (at) {
            EXPECT_EQ(frame.HitAt(*at).button, map);
        }
        if (!c.reachable) {
            EXPECT_NE(frame.HitAt(*was).button, map);
        }
    }
}

// The pointer arrow against the window's own view, over a grid of ground points across the map:
// it shows exactly when the point is outside what the window draws, at any window shape.
TEST(ViewArrow, ShowsExactlyWhenItsTargetIsOutsideTheWindowsView) {
    for (WindowSize size : {kSizes[0], kSizes[1], WindowSize{400, 300}}) {
        SCOPED_TRACE(SizeName(size));
        Screen s(size, {0});
        ASSERT_EQ(s.world().mainCamera->pixelWidth, size.width);
        ASSERT_EQ(s.world().mainCamera->pixelHeight, size.height);
        GameObject* target = s.world().CreateObject("ArrowProbe");
        UIManager::inst->ArrowTargetTrans = target;
        int shown = 0, hidden = 0;
        for (int i = 0; i <= 40; ++i) {
            for (int j = 0; j <= 40; ++j) {
                const Vec3 p{-20.0f + i, 0, -15.0f + j * 0.75f};
                target->SetPosition(p);
                // The arrow is decided in the coming frame with the camera as the window last drew it.
                const ViewTransform drawn = s.Frame().view;
                s.world().Step();
                const bool onScreen = drawn.OnScreen(p);
                ASSERT_EQ(UIManager::inst->isArrowOn, !onScreen) << p.x << ", " << p.z;
                (onScreen ? hidden : shown) += 1;
            }
        }
        EXPECT_GT(shown, 100);
        EXPECT_GT(hidden, 50);
    }
}

// The order board shows a line per item the customers may order, stacked down the board, each
// with its icon; a line with open orders shows its count in its circle.
TEST(ViewPanels, TheOrderBoardShowsEachLineWithItsCount) {
    Screen s(kSizes[1], {0});
    s.Run(40);
    const ViewFrame& frame = s.Frame();
    ASSERT_NE(OrderBoard::inst, nullptr);
    int open = 0;
    float lastTop = -1;
    for (const OrderUI* line : OrderBoard::inst->orderUIs) {
        SCOPED_TRACE(std::string(ToString(line->ItemName)));
        const ViewWidget* icon = nullptr;
        const ViewWidget* count = nullptr;
        for (const ViewWidget& w : frame.widgets) {
            if (w.look == WidgetLook::Item && w.icon == line->ItemName) icon = &w;
            if (line->countTxt && !w.image && w.text == line->countTxt->text && icon && !count &&
                std::fabs(w.p[0].y - icon->p[0].y) < 60)
                count = &w;
        }
        ASSERT_NE(icon, nullptr);
        EXPECT_GT(icon->p[3].y, lastTop) << "below the line before";
        lastTop = icon->p[3].y;
        if (line->Qty > 0) {
            ++open;
            ASSERT_NE(count, nullptr);
            EXPECT_EQ(count->text, std::to_string(line->Qty));
        }
    }
    EXPECT_GE(OrderBoard::inst->orderUIs.size(), 4u);
    EXPECT_GT(open, 0) << "customers waiting for orders after 40 s";
}

// The window frames what the game's camera frames: the upgrade panel's zoom narrows the view
// (the player drawn larger) and closing it widens it again; a focus moves the view onto its
// target and, once over, back onto the player.
TEST(ViewCamera, PanelZoomsAndFocusMovesAreSeenInTheWindow) {
    Screen s(kSizes[1], {0});
    const Vec3 player = PlayerController::inst->gameObject->Position();
    const float before = s.Frame().view.PixelsAt(player, 1);
    ASSERT_TRUE(s.ClickMiddle(PlayerUpgradePanel::inst->upgradeBtn, "the upgrade button"));
    s.Run(1);
    EXPECT_FLOAT_EQ(s.Frame().view.fieldOfView, 35);
    EXPECT_GT(s.Frame().view.PixelsAt(player, 1), before * 1.1f);
    ASSERT_TRUE(s.ClickMiddle(PlayerUpgradePanel::inst->closeBtn, "the close button"));
    s.Run(1);
    EXPECT_FLOAT_EQ(s.Frame().view.fieldOfView, 60);

    GameObject* target = s.world().Find("Kitchen/GrapeGlassMaker");
    ASSERT_NE(target, nullptr);
    const Vec2 middle{kSizes[1].width * 0.5f, kSizes[1].height * 0.5f};
    auto fromMiddle = [&](Vec3 p) { return (s.Frame().view.ToScreen(p) - middle).Magnitude(); };
    const float far = fromMiddle(target->Position());
    GameManager::camFollow->MoveOnOtherTarget(target, 3.0f);
    s.Run(2);
    EXPECT_TRUE(s.Frame().view.OnScreen(target->Position()));
    EXPECT_LT(fromMiddle(target->Position()), kSizes[1].height * 0.15f);
    EXPECT_LT(fromMiddle(target->Position()), far * 0.5f);
    s.Run(3);
    EXPECT_TRUE(s.Frame().view.OnScreen(PlayerController::inst->gameObject->Position())) << "back on the player";
}
