/*
 * Checks how RenderChecking turns the engine's visibility notices into switched objects and calls
 * to its listeners. The first test moves a table out of the camera's view and back while two
 * listeners record what they are told; the second builds an object that lacks the required probe
 * and expects the build to fail.
 */
#include "core/render_checking.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "content/fields.hpp"
#include "platform/engine.hpp"
#include "support/test_world.hpp"

using namespace orc;
using orc::test::TestWorld;

namespace {
// Model starts active and Glow inactive, so Glow shows that becoming visible switches objects on,
// and Model that leaving the view switches them off.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
     "components": [{"type": "Camera"}]},
    {"name": "Table", "position": [0, 0, 0],
     "components": [{"type": "VisibilityProbe", "radius": 0.5}, {"type": "RenderChecking", "objs": ["./Model", "./Glow"]}],
     "children": [{"name": "Model"}, {"name": "Glow", "active": false}]}
  ]
})";
}  // namespace

// The engine's notices switch the objects with the visibility and tell every listener once per
// change; nothing is told before the first notice.
TEST(RenderChecking, LeavingTheViewSwitchesObjsOffAndTellsFalseOnce) {
    TestWorld tw;
    tw.Scene("scene/table.json", kScene);
    World& w = tw.Build();
    GameObject* table = w.Find("Table");
    auto& checker = *table->GetComponent<RenderChecking>();
    EXPECT_FALSE(checker.IsVisible);
    std::vector<bool> told, toldToo;
    // Listeners are added before the first step, so that they also hear the first notice.
    checker.Visible.push_back([&told](bool v) { told.push_back(v); });
    checker.Visible.push_back([&toldToo](bool v) { toldToo.push_back(v); });

    w.Step();
    EXPECT_TRUE(checker.IsVisible);
    EXPECT_TRUE(w.Find("Table/Glow")->ActiveSelf()) << "switched on with the visibility";
    table->SetPosition({400, 0, 0});
    // Several frames pass out of view, yet the lists below hold a single false: a state that lasts
    // is not told again.
    w.RunFrames(3);
    EXPECT_FALSE(checker.IsVisible);
    EXPECT_FALSE(w.Find("Table/Model")->ActiveSelf());
    EXPECT_FALSE(w.Find("Table/Glow")->ActiveSelf());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_EQ(toldToo, told);
    table->SetPosition({0, 0, 0});
    w.Step();
    EXPECT_TRUE(w.Find("Table/Model")->ActiveSelf());
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
}

TEST(RenderChecking, ContentWithoutAProbeOnTheObjectIsRefused) {
    TestWorld tw;
    tw.Scene("scene/table.json", R"({"objects": [{"name": "Table", "components": [{"type": "RenderChecking"}]}]})");
    try {
        // The missing probe is reported while the scene is built, before any frame runs.
        tw.Build();
        FAIL() << "built";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("VisibilityProbe"), std::string::npos) << e.what();
    }
}
