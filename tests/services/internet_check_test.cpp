#include "services/internet_check.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine.hpp"
#include "services/simulated_web_request.hpp"
#include "support/test_world.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;
using orc::test::TestWorld;

namespace {

// The display with its pause and no-internet panels, and the check.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "UI",
     "components": [{"type": "UIManager", "cashTxt": "./CashTxt", "map1IncomeTxt": "./IncomeTxt",
                     "pausedPanel": "./PausePanel", "resumeBtn": "./PausePanel/Resume",
                     "noInterPanel": "./NoInternet", "retryBtn": "./NoInternet/Retry"}],
     "children": [
       {"name": "CashTxt", "components": [{"type": "Text"}]},
       {"name": "IncomeTxt", "components": [{"type": "Text"}]},
       {"name": "PausePanel", "active": false, "children": [{"name": "Resume", "components": [{"type": "Button"}]}]},
       {"name": "NoInternet", "active": false, "children": [{"name": "Retry", "components": [{"type": "Button"}]}]}]},
    {"name": "Diagnostics", "components": [{"type": "InternetCheck", "probeAddress": "https://probe.example/"}]}
  ]
})";

struct ConnectivityLoop : ::testing::Test {
    TestWorld tw;
    SimulatedNetwork* network = nullptr;

    World& Launch(SimulatedNetwork::Mode mode) {
        tw.Scene("scene/hud.json", kScene);
        World& w = tw.Build();
        auto net = std::make_unique<SimulatedNetwork>(w);
        net->mode = mode;
        net->requestSeconds = 0.25f;
        network = net.get();
        w.SetWebRequests(std::move(net));
        return w;
    }
    InternetCheck& check() { return *InternetCheck::inst; }
    bool PanelShown() { return tw.world().Find("UI/NoInternet")->ActiveSelf(); }
    Button& Retry() { return *tw.world().Find("UI/NoInternet/Retry")->GetComponent<Button>(); }
};

}  // namespace

// Offline: every probe fails, one answer each 2 s plus the request's own 0.25 s, real time, and
// the game stays stopped behind the panel throughout.
TEST_F(ConnectivityLoop, OfflineEveryProbeSaysNoAboutEveryTwoSecondsAndTheGameStaysStopped) {
    World& w = Launch(SimulatedNetwork::Mode::Offline);
    w.Step();
    EXPECT_FALSE(PanelShown()) << "no answer before the first probe finishes";
    w.RunFor(0.3);
    EXPECT_EQ(check().ProbesAnswered(), 1);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(w.time.timeScale, 0.0f);
    const double gameTime = w.time.time;
    w.RunFor(2.25 * 4);
    EXPECT_EQ(check().ProbesAnswered(), 5);
    EXPECT_EQ(check().ProbesFailed(), 5);
    EXPECT_EQ(network->requestsStarted, 5) << "the next probe waits for its 2 s";
    EXPECT_FALSE(check().isInternetConnected);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(w.time.timeScale, 0.0f);
    EXPECT_NEAR(w.time.time, gameTime, 1e-9) << "no game time passed";
    EXPECT_NEAR(check().SecondsWithoutInternet(), w.time.unscaledTime - 0.25, 1e-6) << "since the first answer";
}

// Retry tells the stored answer again at once; it starts no probe of its own.
TEST_F(ConnectivityLoop, RetryReportsTheLastAnswerAtOnceWithoutProbing) {
    World& w = Launch(SimulatedNetwork::Mode::Offline);
    w.RunFor(0.5);
    ASSERT_TRUE(PanelShown());
    // Something started the game behind the panel; the report of no stops it again at once.
    w.time.timeScale = 1;
    const int started = network->requestsStarted;
    ASSERT_TRUE(Retry().Press());
    EXPECT_EQ(w.time.timeScale, 0.0f) << "told no again at once";
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(network->requestsStarted, started);
    EXPECT_EQ(check().ProbesAnswered(), 1);
}

// When the network comes back the next finished probe says yes and the game goes on.
TEST_F(ConnectivityLoop, BackOnlineTheNextProbeResumesTheGame) {
    World& w = Launch(SimulatedNetwork::Mode::Offline);
    w.RunFor(1.0);
    ASSERT_EQ(w.time.timeScale, 0.0f);
    network->mode = SimulatedNetwork::Mode::Online;
    w.RunFor(1.0);
    EXPECT_TRUE(PanelShown()) << "the next probe starts only after the 2 s wait";
    w.RunFor(1.0);
    EXPECT_TRUE(check().isInternetConnected);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(w.time.timeScale, 1.0f);
    EXPECT_NEAR(check().SecondsWithoutInternet(), 2.25, 1e-6)
        << "from the first answer (0.25 s) to the good one (2.5 s)";
    const double gameTime = w.time.time;
    w.RunFor(1.0);
    EXPECT_GT(w.time.time, gameTime + 0.9);
}

// The inactivity pause and a lost connection each hold the game: it goes on only when neither
// does, whichever ends first.
TEST_F(ConnectivityLoop, ThePauseAndALostConnectionHoldTheGameTogether) {
    World& w = Launch(SimulatedNetwork::Mode::Online);
    w.RunFor(0.5);
    UIManager& ui = *UIManager::inst;
    ui.PauseGame();
    w.RunFor(5.0);  // two good probes while the pause panel shows
    EXPECT_GE(check().ProbesAnswered(), 2);
    EXPECT_EQ(w.time.timeScale, 0.0f) << "a good probe does not start the game behind the pause panel";
    EXPECT_TRUE(UIManager::IsGamePaused);

    network->mode = SimulatedNetwork::Mode::Offline;
    w.RunFor(2.5);
    ASSERT_TRUE(PanelShown());
    ASSERT_TRUE(w.Find("UI/PausePanel/Resume")->GetComponent<Button>()->Press());
    EXPECT_EQ(w.time.timeScale, 0.0f) << "resume does not start the game behind the no-internet panel";
    network->mode = SimulatedNetwork::Mode::Online;
    w.RunFor(2.5);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(w.time.timeScale, 1.0f);
}

// A flaky network fails about its share of probes, drawn from the world's generator.
TEST_F(ConnectivityLoop, AFlakyNetworkFailsItsShareOfProbes) {
    World& w = Launch(SimulatedNetwork::Mode::Flaky);
    network->failureRate = 0.5f;
    w.RunFor(2.25 * 80);
    EXPECT_EQ(check().ProbesAnswered(), 80);
    EXPECT_GT(check().ProbesFailed(), 20);
    EXPECT_LT(check().ProbesFailed(), 60);
}

TEST_F(ConnectivityLoop, WithoutANetworkOrWithTheFlagClearNothingIsProbed) {
    {
        tw.Scene("scene/hud.json", kScene);
        World& w = tw.Build();
        LogCapture log;
        w.RunFor(5);
        EXPECT_EQ(log.Count("no network to check the internet with=>"), 1);
        EXPECT_EQ(check().ProbesAnswered(), 0);
        EXPECT_EQ(w.time.timeScale, 1.0f);
    }
    std::string scene = kScene;
    scene.replace(scene.find("\"probeAddress\""), 0, "\"checkInternetInBuild\": false, ");
    tw.WriteContent("scene/hud.json", scene);
    World& w = tw.Build();
    auto net = std::make_unique<SimulatedNetwork>(w);
    SimulatedNetwork& n = *net;
    w.SetWebRequests(std::move(net));
    w.RunFor(5);
    EXPECT_EQ(n.requestsStarted, 0);
}

TEST(ProbeAddress, OnlyPlainHttpsAddressesWithAHostAreTaken) {
    struct Case {
        std::string address;
        bool taken;
    };
    const Case cases[] = {
        {"https://www.example.com/", true},
        {"https://www.example.com", true},
        {"https://127.0.0.1:8443/probe?x=1", true},
        {"http://www.example.com/", false},
        {"HTTPS://www.example.com/", false},
        {"ftp://example.com/", false},
        {"https:///path", false},
        {"https://", false},
        {"https://user:secret@example.com/", false},
        {"https://exa mple.com/", false},
        {"https://example.com/\n", false},
        {"https://example.com/" + std::string(2100, 'a'), false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(InternetCheck::IsProbeAddress(c.address), c.taken) << c.address;
}

TEST(ProbeAddress, ContentWithABadAddressIsRefused) {
    TestWorld tw;
    std::string scene = kScene;
    scene.replace(scene.find("https://probe.example/"), 22, "http://probe.example/");
    tw.Scene("scene/hud.json", scene);
    try {
        tw.Build();
        FAIL() << "built";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("probeAddress"), std::string::npos) << e.what();
    }
}
