#include "services/curl_web_request.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine.hpp"
#include "services/internet_check.hpp"
#include "services/local_https_server.hpp"
#include "support/temp_folder.hpp"
#include "support/test_world.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;
using orc::test::LocalHttpsServer;
using orc::test::TempFolder;
using orc::test::TestWorld;

namespace {

// Steps the world until `done` holds; the worker's answer arrives on real time, so this waits
// on the clock, with a bound far above any answer here.
template <class F>
bool StepUntil(World& w, F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        w.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct CurlRequests : ::testing::Test {
    TempFolder folder{"https"};
    World world;

    CurlOptions Trusting(const LocalHttpsServer& server) {
        CurlOptions o;
        o.caFile = server.CaFile();
        o.connectTimeoutMs = 2000;
        o.totalTimeoutMs = 3000;
        return o;
    }
    std::optional<WebResult> Fetch(const CurlOptions& options, const std::string& url) {
        CurlWebRequest request(world, options);
        std::optional<WebResult> got;
        EXPECT_TRUE(request.Get(url, [&got](const WebResult& r) { got = r; }));
        EXPECT_TRUE(request.Busy());
        EXPECT_FALSE(request.Get(url, [](const WebResult&) {})) << "one request at a time";
        EXPECT_TRUE(StepUntil(world, [&] { return got.has_value(); }));
        EXPECT_FALSE(request.Busy());
        return got;
    }
};

}  // namespace

TEST_F(CurlRequests, AnswersComeBackOnTheWorldsThreadWithTheirKind) {
    LocalHttpsServer ok(folder.Path().string(), LocalHttpsServer::Mode::Answer, 200);
    TempFolder otherFolder{"https"};
    LocalHttpsServer missing(otherFolder.Path().string(), LocalHttpsServer::Mode::Answer, 404);
    TempFolder bigFolder{"https"};
    LocalHttpsServer big(bigFolder.Path().string(), LocalHttpsServer::Mode::Answer, 200);
    big.SetBodySize(3 << 20);  // past what is read of a page
    struct Case {
        const char* name;
        CurlOptions options;
        std::string url;
        WebResult::Kind kind;
        long status;
    };
    CurlOptions systemAuthorities = Trusting(ok);
    systemAuthorities.caFile.clear();
    const Case cases[] = {
        {"trusted server, 200", Trusting(ok), ok.Url("/probe"), WebResult::Kind::Ok, 200},
        {"trusted server, 404", Trusting(missing), missing.Url(), WebResult::Kind::ProtocolError, 404},
        {"a page of 3 MiB, read in part", Trusting(big), big.Url(), WebResult::Kind::Ok, 200},
        {"certificate nobody vouches for", systemAuthorities, ok.Url(), WebResult::Kind::ConnectionError, 0},
        {"host name not on the certificate", Trusting(ok), "https://127.0.0.1:" + std::to_string(ok.Port()) + "/",
         WebResult::Kind::ConnectionError, 0},
        {"plain http is not spoken", Trusting(ok), "http://localhost:" + std::to_string(ok.Port()) + "/",
         WebResult::Kind::ConnectionError, 0},
        {"closed port", Trusting(ok), "https://localhost:" + std::to_string(LocalHttpsServer::ClosedPort()) + "/",
         WebResult::Kind::ConnectionError, 0},
    };
    const std::thread::id main = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurlWebRequest request(world, c.options);
        std::optional<WebResult> got;
        std::thread::id ranOn;
        ASSERT_TRUE(request.Get(c.url, [&](const WebResult& r) {
            got = r;
            ranOn = std::this_thread::get_id();
        }));
        ASSERT_TRUE(StepUntil(world, [&] { return got.has_value(); }));
        EXPECT_EQ(ranOn, main);
        EXPECT_EQ(got->kind, c.kind) << got->error;
        EXPECT_EQ(got->httpStatus, c.status);
        EXPECT_EQ(got->error.empty(), c.kind == WebResult::Kind::Ok) << got->error;
    }
    EXPECT_EQ(ok.Answered(), 1) << "only the trusted request got through";
}

TEST_F(CurlRequests, AServerThatNeverAnswersTimesOut) {
    LocalHttpsServer silent(folder.Path().string(), LocalHttpsServer::Mode::Silent);
    CurlOptions o = Trusting(silent);
    o.connectTimeoutMs = 300;
    o.totalTimeoutMs = 500;
    std::optional<WebResult> got = Fetch(o, silent.Url());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->kind, WebResult::Kind::ConnectionError);
    EXPECT_TRUE(got->error.find("imed out") != std::string::npos || got->error.find("timeout") != std::string::npos)
        << got->error;
}

// A request object that goes while its transfer hangs stops it, and its answer never runs.
TEST_F(CurlRequests, DestroyingARequestStopsItAndDropsItsAnswer) {
    LocalHttpsServer silent(folder.Path().string(), LocalHttpsServer::Mode::Silent);
    CurlOptions o = Trusting(silent);
    o.connectTimeoutMs = 60000;
    o.totalTimeoutMs = 60000;
    bool ran = false;
    {
        CurlWebRequest request(world, o);
        ASSERT_TRUE(request.Get(silent.Url(), [&ran](const WebResult&) { ran = true; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    world.RunFrames(3);
    EXPECT_FALSE(ran);
}

// The connectivity check over the real transport: a dead server stops the game behind the
// panel, one that answers lets it go on.
TEST(CurlInternetCheck, TheGameStopsWhileTheServerIsDownAndGoesOnWhenItAnswers) {
    TempFolder folder{"https"};
    LocalHttpsServer server(folder.Path().string(), LocalHttpsServer::Mode::Answer, 503);
    TestWorld tw;
    tw.Scene("scene/hud.json", R"({"objects": [
      {"name": "UI", "components": [{"type": "UIManager", "cashTxt": "./Cash", "map1IncomeTxt": "./Income",
                                     "noInterPanel": "./NoInternet"}],
       "children": [{"name": "Cash", "components": [{"type": "Text"}]}, {"name": "Income", "components": [{"type": "Text"}]},
                    {"name": "NoInternet", "active": false}]},
      {"name": "Diagnostics", "components": [{"type": "InternetCheck", "probeAddress": ")" +
                                   server.Url("/probe") + R"("}]}]})");
    World& w = tw.Build();
    CurlOptions o;
    o.caFile = server.CaFile();
    w.SetWebRequests(std::make_unique<CurlWebRequests>(w, o));
    InternetCheck& check = *InternetCheck::inst;
    ASSERT_TRUE(StepUntil(w, [&] { return check.ProbesAnswered() >= 1; }));
    EXPECT_EQ(w.time.timeScale, 0.0f);
    EXPECT_TRUE(w.Find("UI/NoInternet")->ActiveSelf());
    server.SetStatus(200);
    ASSERT_TRUE(StepUntil(w, [&] { return check.isInternetConnected; }));
    EXPECT_EQ(w.time.timeScale, 1.0f);
    EXPECT_FALSE(w.Find("UI/NoInternet")->ActiveSelf());
    EXPECT_EQ(check.ProbesFailed(), check.ProbesAnswered() - 1);
    // A large page is as good an answer as a small one: its end is not waited for.
    server.SetBodySize(3 << 20);
    const int answered = check.ProbesAnswered();
    ASSERT_TRUE(StepUntil(w, [&] { return check.ProbesAnswered() >= answered + 2; }));
    EXPECT_TRUE(check.isInternetConnected);
    EXPECT_EQ(w.time.timeScale, 1.0f);
    EXPECT_EQ(check.ProbesFailed(), 1);
}
