#pragma once
// The smallest scene the core and the interface need: a main camera, the GameManager with its
// level-up effect, the UI root with the wallet labels, the map and upgrade buttons and the maker
// level-up panel's canvas (shown), and that panel's component on "MakerLvlup". Two spare objects,
// "TargetA" and "TargetB", serve as targets.
//
//   TestWorld tw;
//   tw.Scene("scene/core.json", kCoreScene);
//
// or derive a fixture from CoreSceneTest, which does that in SetUp.
#include <gtest/gtest.h>

#include <string_view>

#include "support/test_world.hpp"

namespace orc::test {

inline constexpr std::string_view kCoreScene = R"({
  "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
     "components": [{"type": "Camera"}]},
    {"name": "GameManager",
     "components": [{"type": "GameManager", "capacitySp": "cap_caption", "speedSp": "speed_caption",
                     "lvlupVfx": "./LvlupVfx", "lvlupTxtSr": "./LvlupVfx/Caption",
                     "speedVfx": "./LvlupVfx/SpeedVfx", "capVfx": "./LvlupVfx/CapVfx"}],
     "children": [
       {"name": "LvlupVfx", "active": false, "children": [
         {"name": "Caption", "components": [{"type": "Image"}]},
         {"name": "SpeedVfx", "active": false},
         {"name": "CapVfx", "active": false}]}]},
    {"name": "UI",
     "components": [{"type": "UIManager", "cashTxt": "./CashTxt", "cashPerMinTxt": "./CashPerMinTxt",
                     "map1IncomeTxt": "./Map1IncomeTxt", "mapBtn": "./MapBtn", "upgradeBtn": "./UpgradeBtn"}],
     "children": [
       {"name": "CashTxt", "components": [{"type": "Text"}]},
       {"name": "CashPerMinTxt", "components": [{"type": "Text"}]},
       {"name": "Map1IncomeTxt", "components": [{"type": "Text"}]},
       {"name": "MapBtn", "components": [{"type": "Animator"}]},
       {"name": "UpgradeBtn", "components": [{"type": "Animator"}]},
       {"name": "MakerLvlupPanel", "components": [{"type": "CanvasGroup"}]}]},
    {"name": "TargetA", "position": [5, 0, 5]},
    {"name": "TargetB", "position": [-5, 0, 3]},
    {"name": "MakerLvlup", "components": [{"type": "MakerLvlupPanel", "makerLvlupPanel": "UI/MakerLvlupPanel"}]}
  ]
})";

struct CoreSceneTest : ::testing::Test {
    TestWorld tw;
    void SetUp() override { tw.Scene("scene/core.json", kCoreScene); }
};

}  // namespace orc::test
