/*
 * Checks that a version label is filled when its component becomes active, not when the scene is
 * built, and again at each later activation.
 */
#include "core/game_version.hpp"

#include <gtest/gtest.h>

#include "platform/engine.hpp"
#include "support/test_world.hpp"

using namespace orc;
using orc::test::TestWorld;

TEST(GameVersion, ShowsTheVersionWheneverItsLabelBecomesActive) {
    TestWorld tw;
    // Shown relies on the Text of its own object, while Holder has none and names another object's
    // label through txt.
    tw.Scene("scene/ui.json", R"({"objects": [
        {"name": "Shown", "components": [{"type": "Text"}, {"type": "GameVersion"}]},
        {"name": "Settings", "active": false, "children": [
            {"name": "Label", "components": [{"type": "Text", "text": "-"}]},
            {"name": "Holder", "components": [{"type": "GameVersion", "txt": "Settings/Label"}]}]}]})");
    World& w = tw.Build();
    const std::string expected = std::string("Version: ") + ORCHARDINE_VERSION;
    EXPECT_EQ(w.Find("Shown")->GetComponent<Text>()->text, expected);
    Text* label = w.Find("Settings/Label")->GetComponent<Text>();
    EXPECT_EQ(label->text, "-");  // not active yet
    w.Find("Settings")->SetActive(true);
    EXPECT_EQ(label->text, expected);
    // Spoiling the text first makes the second activation prove a fresh write; otherwise the old
    // text would pass.
    label->text = "changed";
    w.Find("Settings")->SetActive(false);
    w.Find("Settings")->SetActive(true);
    EXPECT_EQ(label->text, expected);
}
