// The bot at the no-internet panel of the shipped game.
#include <gtest/gtest.h>

#include <memory>

#include "bot/bot.hpp"
#include "platform/engine.hpp"
#include "player/player_controller.hpp"
#include "services/internet_check.hpp"
#include "services/simulated_web_request.hpp"
#include "support/test_world.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;

// While the panel shows the bot leaves the stick alone and presses retry every few seconds; when
// the network is back the game goes on and the bot plays again.
TEST(BotInternet, TheBotWaitsAtTheNoInternetPanelPressingRetryNowAndThen) {
    test::TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    auto net = std::make_unique<SimulatedNetwork>(w);
    net->mode = SimulatedNetwork::Mode::Offline;
    SimulatedNetwork& network = *net;
    w.SetWebRequests(std::move(net));
    Bot bot(w);
    bot.Tick();
    w.Step();
    int retries = 0;
    UIManager::inst->recheckInternetConnection = [&retries] {
        ++retries;
        InternetCheck::inst->RecheckInternetConnection();
    };
    auto play = [&](double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            bot.Tick();
            w.Step();
        }
    };
    play(1.0);
    ASSERT_TRUE(UIManager::inst->noInterPanel->ActiveSelf());
    const Vec3 at = PlayerController::inst->gameObject->Position();
    play(11.0);
    EXPECT_GE(retries, 2);
    EXPECT_LE(retries, 3);
    EXPECT_EQ(PlayerController::inst->gameObject->Position(), at);
    network.mode = SimulatedNetwork::Mode::Online;
    play(3.0);
    EXPECT_FALSE(UIManager::inst->noInterPanel->ActiveSelf());
    const int pressed = retries;
    play(10.0);
    EXPECT_EQ(retries, pressed);
    EXPECT_NE(PlayerController::inst->gameObject->Position(), at) << "the bot plays on";
}
