// A game started on a settings file whose values it cannot play: a tutorial step outside the
// steps is brought to a step the tutorial has, and a value of the wrong kind sets the file aside
// (with its last good copy read) as any unreadable value does, never read as 0 and written over.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "core/settings_keys.hpp"
#include "platform/engine.hpp"
#include "support/test_world.hpp"
#include "ui/tutorial_manager.hpp"

using namespace orc;

TEST(SettingsValues, AGameStartsOnASoundStepAndKeepsAsideAValueOfTheWrongKind) {
    struct Case {
        std::string settings;      // settings.json as the game finds it
        std::string lastGoodCopy;  // settings.json.bak, when there is one
        int step;                  // the tutorial's step once the game has started and the screen was touched
        bool keptAside;            // settings.json went to settings.json.unreadable-1
        float wallet;
    };
    const std::string intMin = std::to_string(INT_MIN), intMax = std::to_string(INT_MAX);
    // A first start's step 2 goes on to 3 at the first touch; a saved 3 stays.
    constexpr int kTouched = TutSteps::StartCashCollected;
    const Case cases[] = {
        {R"({"TutIndex": 3, "Currency_1": {"float": 40.0}})", "", kTouched, false, 40},
        // Below the steps the tutorial begins again; above them it is over, then brought back to
        // the first purchase the (new) areas do not hold, as any saved step past it is.
        {R"({"TutIndex": )" + intMin + "}", "", kTouched, false, 0},
        {R"({"TutIndex": 0})", "", kTouched, false, 0},
        {R"({"TutIndex": 24})", "", TutSteps::DiningTable1Bought, false, 0},
        {R"({"TutIndex": )" + intMax + "}", "", TutSteps::DiningTable1Bought, false, 0},
        // The wallet is kept as a float: a bare number is not the store's form for it.
        {R"({"TutIndex": 3, "Currency_1": 500})", "", kTouched, true, 0},
        {R"({"TutIndex": 3, "Currency_1": 500})", R"({"TutIndex": 3, "Currency_1": {"float": 120.0}})", kTouched, true, 120},
        {R"({"TutIndex": {"float": 24.0}, "Currency_1": {"float": 40.0}})", "", kTouched, true, 0},
        // Values the store never reads.
        {R"({"Currency_1": {"float": 1)" + std::string(5000, '0') + "}}", "", kTouched, true, 0},
        {R"({"TutIndex": 2147483648})", "", kTouched, true, 0},
        {R"({"Currency_1": "lots"})", "", kTouched, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.substr(0, 80) + (c.lastGoodCopy.empty() ? "" : " with a last good copy"));
        test::TestWorld tw;
        tw.UseShippedContent();
        const std::string file = tw.DataDir() + "/settings.json";
        test::WriteBytes(file, c.settings);
        if (!c.lastGoodCopy.empty()) test::WriteBytes(file + ".bak", c.lastGoodCopy);
        LogCapture log;
        World& w = tw.Build();
        w.Step();
        // The first touch of the screen, reported every frame as a held finger does.
        for (int frame = 0; frame < 120; ++frame) {
            TutorialManager::inst->TutCompleteIndex(TutSteps::TouchScreen);
            w.Step();
        }
        EXPECT_EQ(log.Count("Unknow tutorail index", true), 0);
        const int step = TutorialManager::inst->TutorialIndex;
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(Get(w.GetSettings(), Keys::TutIndex), step);
        EXPECT_EQ(Get(w.GetSettings(), Keys::Currency_1), c.wallet);
        const std::string aside = file + ".unreadable-1";
        EXPECT_EQ(std::filesystem::exists(aside), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(test::ReadText(aside), c.settings) << "kept as it was found";
        }
    }
}
