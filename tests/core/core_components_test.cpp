// Content of the core's components: what each reads, and the errors a wrong field gives.
#include <gtest/gtest.h>

#include <string>

#include "content/fields.hpp"
#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "support/core_scene.hpp"
#include "support/test_world.hpp"

using namespace orc;
using orc::test::TestWorld;

namespace {
// The core scene with one text replaced, so each case differs from a good scene in one field.
std::string CoreSceneWith(std::string_view from, std::string_view to) {
    // Only the first match is replaced, so the searched text has to be specific enough to hit the
    // intended object.
    std::string s(test::kCoreScene);
    auto at = s.find(from);
    // A non-fatal check, since gtest's ASSERT macros need a function that returns void. When the
    // text is not found the scene comes back unchanged, and the guard below keeps replace from
    // throwing on npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}
}  // namespace

// Each scene goes through a real build, and the ContentError it throws must carry the file, the
// path and the reason both in its accessors and in its message.
TEST(CoreComponents, AWrongFieldNamesTheFileTheJsonPathAndWhatWasExpected) {
    struct Case {
        std::string scene;
        const char* path;
        const char* expected;
    };
    // Paths count from zero, so /objects/1/components/0 is the first component of the second
    // object. The speedVfx and lvlupTxtSr cases point at objects of the scene that are in the
    // wrong place or lack the component, which a mere "does it exist" check would let through.
    const Case cases[] = {
        {CoreSceneWith(R"("type": "GameManager",)", R"("type": "GameManager", "lvlNumber": "one",)"),
         "/objects/1/components/0/lvlNumber", "expected a whole number, found \"one\""},
        {CoreSceneWith(R"("speedVfx": "./LvlupVfx/SpeedVfx")", R"("speedVfx": "TargetA")"),
         "/objects/1/components/0/speedVfx", "expected an object inside lvlupVfx"},
        {CoreSceneWith(R"("lvlupTxtSr": "./LvlupVfx/Caption")", R"("lvlupTxtSr": "./LvlupVfx/CapVfx")"),
         "/objects/1/components/0/lvlupTxtSr", "the component this field needs"},
        {CoreSceneWith(R"("cashTxt": "./CashTxt", )", ""), "/objects/2/components/0/cashTxt",
         "missing required field"},
        {CoreSceneWith(R"({"name": "TargetA", "position": [5, 0, 5]})",
                       R"({"name": "TargetA", "components": [{"type": "Item", "itemName": "Banana"}]})"),
         "/objects/3/components/0/itemName", "expected an item kind"},
        {CoreSceneWith(R"({"name": "TargetA", "position": [5, 0, 5]})",
                       R"({"name": "TargetA", "components": [{"type": "GameVersion"}]})"),
         "/objects/3/components/0/txt", "a Text on the same object"},
    };
    for (const Case& c : cases) {
        // A new world for each case, so a failed build cannot affect the next one.
        TestWorld tw;
        tw.Scene("scene/core.json", c.scene);
        try {
            tw.Build();
            // Reached only when Build returns normally; without it a wrong field that is accepted
            // would pass unnoticed.
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.File(), tw.ContentDir() + "/scene/core.json");
            EXPECT_EQ(e.Path(), c.path);
            std::string what = e.what();
            // The file and the path must stand together in this exact form, not just appear
            // somewhere in the text.
            EXPECT_NE(what.find(tw.ContentDir() + "/scene/core.json: at " + c.path), std::string::npos) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
        }
        EXPECT_FALSE(tw.HasWorld());
        EXPECT_EQ(GameManager::inst, nullptr);  // the half-built world left nothing registered
    }
}

// Bowl gives values that differ from the defaults, so a field that is skipped when reading shows
// up. Plain gives its kind alone, which leaves 0.63, 0.55 and 0 to the defaults.
TEST(CoreComponents, ItemReadsItsKindAndOffsetsWithTheirDefaults) {
    TestWorld tw;
    tw.Scene("scene/items.json", R"({"objects": [
        {"name": "Bowl", "components": [{"type": "Item", "itemName": "MixedBowl", "xOffset": 0.8, "yOffset": 0.45,
                                         "eatClipVal": 2}]},
        {"name": "Plain", "components": [{"type": "Item", "itemName": "Grape"}]}]})");
    World& w = tw.Build();
    Item* bowl = w.Find("Bowl")->GetComponent<Item>();
    Item* plain = w.Find("Plain")->GetComponent<Item>();
    EXPECT_EQ(bowl->itemName, ItemName::MixedBowl);
    EXPECT_FLOAT_EQ(bowl->xOffset, 0.8f);
    EXPECT_FLOAT_EQ(bowl->yOffset, 0.45f);
    EXPECT_EQ(bowl->eatClipVal, 2);
    EXPECT_EQ(plain->itemName, ItemName::Grape);
    EXPECT_FLOAT_EQ(plain->xOffset, 0.63f);
    EXPECT_FLOAT_EQ(plain->yOffset, 0.55f);
    EXPECT_EQ(plain->eatClipVal, 0);
}

// Build throws on a wrong field, so getting past it shows that the shipped files satisfy the
// checks made while building. The second of running time then covers the first frames.
TEST(CoreComponents, ShippedContentBuilds) {
    TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    w.RunFor(1);
    ASSERT_NE(GameManager::inst, nullptr);
    EXPECT_FALSE(GameManager::inst->VfxShown());
}
