#pragma once
// The shipped game with the first maker, the first apple source and the first dining table bought
// (a DiningWorld), for the interface's panels. Content files may be replaced before the launch (a
// test's own ladders); Launch stores what a previous run left in the settings, then plays the
// first frame.
//
//   PanelWorld pw;
//   pw.Content("player_lvlup.json", R"({...})");
//   World& w = pw.Launch({{Keys::PlayerCapLvl, 3}}, 150);
//   pw.player().UI_Player_CapUp(250, false);
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "core/settings_keys.hpp"
#include "dining/customer_fixture.hpp"
#include "ui/maker_lvlup_panel.hpp"
#include "ui/order_board.hpp"
#include "ui/player_upgrade_panel.hpp"

namespace orc::test {

class PanelWorld {
public:
    explicit PanelWorld(DiningSetup setup = {}) : dw(std::move(setup)) {}

    DiningWorld dw;

    void Content(const std::string& relativePath, std::string_view text) { dw.tw.WriteContent(relativePath, text); }
    // Builds on the area files of the setup, with `settings` and `wallet` stored, and plays the
    // first frame.
    World& Launch(std::initializer_list<std::pair<IntKey, int>> settings = {}, float wallet = 0);
    // Ends the game as quitting does and starts it again on the same data folder.
    World& Relaunch();

    World& w() { return dw.world(); }
    PlayerUpgradePanel& player();
    MakerLvlupPanel& maker();
    OrderBoard& board();
    // The wallet as the game reads it.
    static int Wallet();
};

}  // namespace orc::test
