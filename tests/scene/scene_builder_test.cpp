// What the scene builder takes from an object description: the placement of a widget, and nothing
// it does not know.
#include "scene/scene_builder.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "support/shipped_game.hpp"
#include "support/test_world.hpp"

using namespace orc;
using orc::test::TestWorld;

namespace {

constexpr Vec2 kScreen{1080, 1920};

// The rectangle a widget covers on the screen: left, bottom, right, top.
struct Box {
    float left, bottom, right, top;
};
Box OnScreen(const RectTransform& r) {
    Vec2 c[4];
    r.Corners(kScreen, c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

// Every object below `o` (itself included), active or not.
void Every(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (GameObject* c : o.Children()) Every(*c, out);
}

}  // namespace

// A "rect" is measured as a layout drawing measures it: from the top left corner of the rectangle
// above, y down; "fill" covers the rectangle above.
TEST(SceneBuilder, ARectPlacesAWidgetFromTheTopLeftOfTheRectangleAbove) {
    TestWorld tw;
    tw.Scene("scene/ui.json", R"({"objects": [
        {"name": "Panel", "rect": [40, 100, 1000, 800], "children": [
            {"name": "Row", "rect": [20, 30, 400, 120], "children": [
                {"name": "Label", "rect": "fill", "components": [{"type": "Text", "text": "Speed"}]}]}]},
        {"name": "Overlay", "rect": "fill"}]})");
    World& w = tw.Build();
    auto box = [&](const char* path) { return OnScreen(*w.Find(path)->GetComponent<RectTransform>()); };
    const Box panel = box("Panel");
    EXPECT_FLOAT_EQ(panel.left, 40);
    EXPECT_FLOAT_EQ(panel.top, 1920 - 100);
    EXPECT_FLOAT_EQ(panel.right, 1040);
    EXPECT_FLOAT_EQ(panel.bottom, 1920 - 900);
    const Box row = box("Panel/Row");
    EXPECT_FLOAT_EQ(row.left, 60);
    EXPECT_FLOAT_EQ(row.top, 1920 - 130);
    EXPECT_FLOAT_EQ(row.right, 460);
    EXPECT_FLOAT_EQ(row.bottom, 1920 - 250);
    const Box label = box("Panel/Row/Label");
    EXPECT_FLOAT_EQ(label.left, row.left);
    EXPECT_FLOAT_EQ(label.top, row.top);
    EXPECT_FLOAT_EQ(label.right, row.right);
    EXPECT_FLOAT_EQ(label.bottom, row.bottom);
    const Box overlay = box("Overlay");
    EXPECT_FLOAT_EQ(overlay.left, 0);
    EXPECT_FLOAT_EQ(overlay.bottom, 0);
    EXPECT_FLOAT_EQ(overlay.right, kScreen.x);
    EXPECT_FLOAT_EQ(overlay.top, kScreen.y);
}

// Every button of the game, and every picture and label of its screen panels, is placed on the
// portrait screen: the window draws and hits only what has a rectangle. The staff rows and order
// lines are built from templates once staff is hired and orders come.
TEST(SceneBuilder, EveryButtonAndPanelWidgetOfTheShippedGameHasARectangleOnTheScreen) {
    TestWorld tw;
    test::UseShippedGameEveryoneHired(tw);
    World& w = tw.Build();
    w.RunFor(30);
    std::vector<GameObject*> all;
    for (GameObject* root : w.Roots()) Every(*root, all);
    int buttons = 0, placed = 0;
    for (GameObject* o : all) {
        // The HUD (below "UI") moves some of its widgets, the off-screen arrow to the screen's edge.
        bool onPanel = false, onHud = false;
        for (const GameObject* g = o; g; g = g->Parent()) {
            if (g->Parent()) continue;
            onHud = g->name == "UI";
            for (const char* panel : {"PlayerUpgrade", "MakerLvlup", "OrderBoard", "ForcePanel"}) onPanel = onPanel || g->name == panel;
        }
        const bool button = o->GetComponent<Button>() != nullptr;
        buttons += button;
        if (!button && !((onPanel || onHud) && (o->GetComponent<Image>() || o->GetComponent<Text>()))) continue;
        SCOPED_TRACE(o->name + (o->Parent() ? " under " + o->Parent()->name : ""));
        const auto* rect = o->GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr);
        // Unscaled: the off-screen arrow is shown by its scale.
        EXPECT_GT(rect->Size(kScreen).x, 0);
        EXPECT_GT(rect->Size(kScreen).y, 0);
        const Box b = OnScreen(*rect);
        // Laid out children (staff rows, order lines) are stacked by the window, not by their rect.
        bool stacked = false;
        for (const GameObject* g = o->Parent(); g; g = g->Parent()) stacked = stacked || g->GetComponent<VerticalLayoutGroup>();
        // The tutorial's overlay covers any screen, under whichever panel holds it.
        if (o->name == "ForcePanel") {
            EXPECT_LE(b.left, -kScreen.x * 10);
            EXPECT_LE(b.bottom, -kScreen.y * 10);
            EXPECT_GE(b.right, kScreen.x * 11);
            EXPECT_GE(b.top, kScreen.y * 11);
        } else if (onPanel && !stacked) {
            EXPECT_GE(b.left, -0.5f);
            EXPECT_GE(b.bottom, -0.5f);
            EXPECT_LE(b.right, kScreen.x + 0.5f);
            EXPECT_LE(b.top, kScreen.y + 0.5f);
        }
        ++placed;
    }
    EXPECT_GE(buttons, 20);
    EXPECT_GT(placed, buttons);
    ASSERT_NE(w.Find("PlayerUpgrade/UpgradePanel/StaffTab"), nullptr);
    EXPECT_GE(w.Find("PlayerUpgrade/UpgradePanel/StaffTab")->ChildCount(), 4) << "a row per hired member";
}

// A key the builder does not know is refused with the file and its path, at every level: an object,
// a component, an object read inside a component, a scene file, game.json and a data asset.
TEST(SceneBuilder, AKeyNoReaderKnowsIsAContentErrorNamingItsPath) {
    struct Case {
        std::string file, pointer, value, path, mentions;
    };
    const std::string panel = "/objects/0/children/0";
    const Case cases[] = {
        {"scene/upgrade_panel.json", panel + "/children/1/rects", "[0, 0, 10, 10]", panel + "/children/1/rects",
         "the fields an object description reads (name"},
        {"scene/upgrade_panel.json", panel + "/children/2/components/1/intractable", "false",
         panel + "/children/2/components/1/intractable", "the fields a Button reads (type, interactable, shows, hides)"},
        {"scene/map.json", "/objects/1/components/0/floors/0/sise", "[3, 3]", "/objects/1/components/0/floors/0/sise",
         "a NavMeshSurface reads"},
        {"scene/map.json", "/object", "[]", "/object", "the fields of a scene file (objects, templates, pools)"},
        {"scene/core.json", "/pools/AppelItem", "3", "/pools/AppelItem", "the name of a template of the content"},
        {"scene/core.json", "/pools/AppleItem", "5000", "/pools/AppleItem",
         "the number of copies built at start-up from 0 to 1000"},
        {"scene/core.json", "/pools/AppleItem", "-1", "/pools/AppleItem", "from 0 to 1000"},
        {"scene/upgrade_panel.json", "/templates/WorkerUpgradeRow/children/1/colour", "[1, 1, 1, 1]",
         "/templates/WorkerUpgradeRow/children/1/colour", "an object description reads"},
        {"scene/kitchen.json", "/templates/KitchenWaiter/components/0/type", R"("Waitress")",
         "/templates/KitchenWaiter/components/0/type", "the name of a known component type"},
        {"game.json", "/asset", "{}", "/asset", "the game file reads (animations, scene, assets)"},
        {"items.json", "/itemPrices", "[1]", "/itemPrices", "this asset reads"},
        {"player_lvlup.json", "/speedUpgrades/0/prise", "5", "/speedUpgrades/0/prise", "this asset reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.pointer);
        TestWorld tw;
        tw.UseShippedContent();
        nlohmann::json j = nlohmann::json::parse(test::ReadText(tw.ContentDir() + "/" + c.file));
        const nlohmann::json::json_pointer at(c.pointer);
        ASSERT_TRUE(j.contains(at.parent_pointer())) << "the case names a place the file has";
        j[at] = nlohmann::json::parse(c.value);
        tw.WriteContent(c.file, j.dump(1));
        try {
            tw.Build();  // a template's objects are checked as it is registered, before any copy is built
            ADD_FAILURE() << "built";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.File(), tw.ContentDir() + "/" + c.file);
            EXPECT_EQ(e.Path(), c.path);
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

// One placement per widget, in a form the builder reads.
TEST(SceneBuilder, ARectInAnotherFormOrBesideARectTransformIsRefused) {
    struct Case {
        std::string object, mentions;
    };
    const Case cases[] = {
        {R"({"name": "A", "rect": [1, 2, 3]})", "[left, top, width, height]"},
        {R"({"name": "A", "rect": [0, 0, -5, 10]})", "a width and height of 0 or more"},
        {R"({"name": "A", "rect": "full"})", "\"fill\""},
        {R"({"name": "A", "rect": [0, 0, 1e39, 10]})", "within the range of a float"},
        {R"({"name": "A", "rect": "fill", "components": [{"type": "RectTransform"}]})", "not both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        TestWorld tw;
        tw.Scene("scene/ui.json", R"({"objects": [)" + c.object + "]}");
        try {
            tw.Build();
            ADD_FAILURE() << "built";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.Path(), "/objects/0/rect");
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}
