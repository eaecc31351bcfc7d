// The bot's hands in the window: clicks at drawn rectangles and a thumb on the stick, given to the
// window's hand as a person's pointer gives them, over the headless view of the shipped game.
#include <gtest/gtest.h>

#include <algorithm>

#include "bot/bot.hpp"
#include "core/tutorial_step.hpp"
#include "core/tutorial_steps.hpp"
#include "platform/game_object.hpp"
#include "platform/joystick.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "screen_hands.hpp"
#include "support/shipped_game.hpp"
#include "support/test_world.hpp"
#include "ui/ui_manager.hpp"
#include "window_hand.hpp"

using namespace orc;
using namespace orc::app;
using namespace orc::test;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kPastTheSplash = 2;  // seconds: the splash screen covers everything before

// A picture over the whole screen as the last child of `parent`: drawn over what comes before it.
GameObject* CoverUnder(World& w, GameObject* parent) {
    GameObject* cover = w.CreateObject("Cover", parent);
    auto* rect = cover->AddComponent<RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    cover->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
    return cover;
}

struct Screen {
    explicit Screen(World& w) : hand(w), hands(hand) { hand.Resize(kWidth, kHeight); }
    WindowHand hand;
    ScreenHands hands;
};

}  // namespace

// A click presses a button only where the view draws it, uncovered and live: the press goes
// through the view's hit test as a person's click does.
TEST(ScreenHands, PressOnlyWhatIsDrawnUncoveredAndLive) {
    struct Case {
        const char* name;
        void (*spoil)(World&, GameObject& button);
        bool pressed;
    };
    const Case cases[] = {
        {"drawn", [](World&, GameObject&) {}, true},
        {"covered by a picture drawn over it", [](World& w, GameObject&) { CoverUnder(w, w.Find("UI/MainCanvas")); },
         false},
        {"without a rectangle: not drawn", [](World&, GameObject& b) { b.GetComponent<RectTransform>()->SetEnabled(false); },
         false},
        {"hidden", [](World&, GameObject& b) { b.SetActive(false); }, false},
        {"drawn inert", [](World&, GameObject& b) { b.GetComponent<Button>()->interactable = false; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        UseShippedGameAllBought(tw);
        World& w = tw.Build();
        w.RunFor(kPastTheSplash);
        GameObject* map = w.Find("UI/MainCanvas/MapBtn");
        ASSERT_NE(map, nullptr);
        auto* button = map->GetComponent<Button>();
        int presses = 0;
        button->AddListener([&presses] { ++presses; });
        c.spoil(w, *map);
        Screen s(w);
        EXPECT_EQ(s.hands.Press(*button), c.pressed);
        EXPECT_EQ(presses, c.pressed ? 1 : 0);
        EXPECT_EQ(s.hand.Look().ClickPoint(button).has_value(), c.pressed);
    }
}

// The stick is a press where a thumb rests, clear of every widget and far enough from the edges
// for a full push, and a drag from there: the stick reads the push the bot wanted. With the whole
// screen covered there is nowhere to put the thumb, and the stick is not touched.
TEST(ScreenHands, TheStickIsADragFromWhereAThumbRests) {
    TestWorld tw;
    UseShippedGameAllBought(tw);
    World& w = tw.Build();
    w.RunFor(kPastTheSplash);
    Joystick* stick = Joystick::Find(w);
    ASSERT_NE(stick, nullptr);
    Screen s(w);
    for (const Vec2 push : {Vec2{1, 0}, Vec2{0, -1}, Vec2{-0.6f, 0.8f}}) {
        SCOPED_TRACE(testing::Message() << push.x << ", " << push.y);
        ASSERT_TRUE(s.hands.Push(push));
        s.hand.Apply();
        const std::optional<Vec2> thumb = s.hands.Thumb();
        ASSERT_TRUE(thumb.has_value());
        EXPECT_FALSE(s.hand.Look().HitAt(*thumb).onWidget);
        const float reach = stick->rangePixels * 1.2f;
        EXPECT_GE(thumb->x, reach);
        EXPECT_LE(thumb->x, kWidth - reach);
        EXPECT_GE(thumb->y, reach);
        EXPECT_LE(thumb->y, kHeight - reach);
        EXPECT_TRUE(w.pointer.held);
        EXPECT_NEAR(stick->Horizontal(), push.x, 0.01f);
        EXPECT_NEAR(stick->Vertical(), push.y, 0.01f);
    }
    s.hands.Release();
    s.hand.Apply();
    EXPECT_FALSE(w.pointer.held);
    EXPECT_FALSE(stick->IsPressed());

    CoverUnder(w, w.Find("UI/MainCanvas"));
    EXPECT_FALSE(s.hands.Push({1, 0}));
    s.hand.Apply();
    EXPECT_FALSE(stick->IsPressed());
    EXPECT_FALSE(w.pointer.held);
}

// A game paused for inactivity whose resume button is covered: the bot cannot press it, says so on
// its status line, and the game stays paused; uncovered, the bot's next look resumes the game.
TEST(BotThroughTheScreen, SaysWhatItCannotReachAndPressesItOnceItShows) {
    TestWorld tw;
    UseShippedGameAllBought(tw);
    World& w = tw.Build();
    w.RunFor(kPastTheSplash);
    Screen s(w);
    Bot bot(w, s.hands);
    UIManager::inst->PauseGame();
    GameObject* cover = CoverUnder(w, UIManager::inst->pausedPanel);
    for (int f = 0; f < 30; ++f) {
        bot.Tick();
        s.hand.Apply();
        w.Step();
    }
    EXPECT_TRUE(UIManager::IsGamePaused);
    EXPECT_EQ(bot.Unreached(), "the pause panel's resume button");

    cover->SetActive(false);
    bot.Tick();
    EXPECT_FALSE(UIManager::IsGamePaused);
    EXPECT_EQ(bot.Unreached(), "");
}

// A new game played by the bot through the screen, headless: every press a click on the picture the
// window would draw, every step a thumb's drag, from the first touch to the tutorial's end.
TEST(BotThroughTheScreen, PlaysANewGameToTheTutorialsEnd) {
    TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    Screen s(w);
    Bot bot(w, s.hands);
    constexpr long kFrames = 60L * 3600;  // an hour of game time; the tutorial takes under half
    long f = 0;
    for (; f < kFrames && TutorialStep::Index() < TutSteps::Finished; ++f) {
        bot.Tick();
        s.hand.Apply();
        w.Step();
    }
    EXPECT_LT(f, kFrames) << "the tutorial stopped at step " << TutorialStep::Index() << "; the bot cannot reach "
                          << bot.Unreached();
}
