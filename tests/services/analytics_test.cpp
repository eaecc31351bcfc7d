#include "services/analytics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "core/settings_keys.hpp"
#include "platform/engine.hpp"
#include "platform/portable.hpp"
#include "services/event_log.hpp"
#include "services/fire_manager.hpp"
#include "support/hang_guard.hpp"
#include "support/temp_folder.hpp"

using namespace orc;

namespace {

struct ErrorCase {
    const char* text;
    AdErrorKind kind;
};

TEST(Analytics, AdFailureTextsMapToTheServicesKinds) {
    for (const ErrorCase& c :
         {ErrorCase{"Network error", AdErrorKind::Offline}, ErrorCase{"Network Error", AdErrorKind::Offline},
          ErrorCase{"No fill", AdErrorKind::NoFill}, ErrorCase{"Internal error", AdErrorKind::InternalError},
          ErrorCase{"Invalid request", AdErrorKind::InvalidRequest}, ErrorCase{"", AdErrorKind::Unknown},
          ErrorCase{"network error", AdErrorKind::Unknown}})
        EXPECT_EQ(Analytics::GetLatestAdError(c.text), c.kind) << c.text;
}

TEST(Analytics, EventIdsTakeOneToFiveSegmentsOfTheAllowedCharacters) {
    for (const char* ok : {"Map1:Farm:UnlockSource:Grape:2", "Map1:Player:Capacity2", "Ads:Inter:Inter after gap", "A"})
        EXPECT_TRUE(Analytics::ValidEventId(ok)) << ok;
    for (const char* bad : {"Map1:Kitchen:Maker:1:Speed:2", "", "Map1::Speed", "Map1:", "Map1:Spe/ed",
                            "A:"
                            "0123456789012345678901234567890123456789012345678901234567890123x"})
        EXPECT_FALSE(Analytics::ValidEventId(bad)) << bad;
}

// A world with the two senders writing into a data folder.
class SendersTest : public ::testing::Test {
protected:
    void Launch() {
        world = std::make_unique<World>(WorldOptions{.seed = 3, .dataFolder = folder.Path().string()});
        analytics = world->CreateObject("Analytics")->AddComponent<Analytics>();
        fire = world->CreateObject("FireManager")->AddComponent<FireManager>();
        world->AwakePending();
        world->RunFrames(2);
    }
    std::vector<nlohmann::json> Lines(const std::string& name) {
        EventLines lines = ReadEventLines(folder.File("analytics/" + name + ".jsonl"));
        EXPECT_EQ(lines.error, "");
        return lines.events;
    }
    void End() { world.reset(); }

    test::TempFolder folder{"analytics"};
    std::unique_ptr<World> world;
    Analytics* analytics = nullptr;
    FireManager* fire = nullptr;
};

TEST_F(SendersTest, DesignEventsAreCollectorEventsAndTheSixSegmentMakerKeyIsKeptFlagged) {
    Launch();
    world->RunFor(1.0);
    ReportDesignEvent("Map1:Player:Speed2");
    ReportDesignEvent("Map1:Kitchen:Maker:1:Speed:2");
    End();
    std::vector<nlohmann::json> events = Lines("game_events");
    ASSERT_EQ(events.size(), 4u);  // session start, two design events, session end
    EXPECT_EQ(events[0]["category"], "user");
    const nlohmann::json& d = events[1];
    EXPECT_EQ(d["category"], "design");
    EXPECT_EQ(d["event_id"], "Map1:Player:Speed2");
    EXPECT_EQ(d["v"], 2);
    EXPECT_EQ(d["sdk_version"], "orchardine 0.1");
    EXPECT_EQ(d["device"], "unknown");
    EXPECT_EQ(d["session_num"], 1);
    EXPECT_NEAR(d["game_time"].get<double>(), 1.0, 0.1);
    EXPECT_FALSE(d.contains("id_valid"));
    EXPECT_EQ(events[2]["event_id"], "Map1:Kitchen:Maker:1:Speed:2");
    EXPECT_EQ(events[2]["id_valid"], false);
    EXPECT_EQ(events[3]["category"], "session_end");
    EXPECT_EQ(d["session_id"].get<std::string>().size(), 36u);
}

TEST_F(SendersTest, TheUserIdStaysAcrossLaunchesAndEachLaunchIsANewSession) {
    Launch();
    const std::string user = analytics->Identity().userId, session = analytics->SessionId();
    End();
    Launch();
    EXPECT_EQ(analytics->Identity().userId, user);
    EXPECT_EQ(analytics->Identity().sessionNum, 2);
    EXPECT_NE(analytics->SessionId(), session);
}

TEST_F(SendersTest, AFailedShowNamesTheKindAndTheVideoTimerStopsWhilePaused) {
    Launch();
    analytics->AdFailed_Inter("Network Error");
    analytics->Ad_VideoTimerStart();
    world->RunFor(2.0);
    analytics->Ad_VideoTimerPause();
    world->RunFor(5.0);
    analytics->Ad_VideoTimerResume();
    world->RunFor(1.0);
    analytics->AdShow_VideoWithTime();
    End();
    std::vector<nlohmann::json> events = Lines("game_events");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1]["ad_action"], "failed_show");
    EXPECT_EQ(events[1]["ad_fail_show_reason"], "offline");
    EXPECT_EQ(events[1]["ad_sdk_name"], "admob");
    EXPECT_EQ(events[2]["ad_type"], "rewarded_video");
    EXPECT_NEAR(events[2]["ad_duration"].get<double>(), 3.0, 0.05);
}

struct MilestoneCase {
    const char* key;
    int stored;
    int storedAfter;
    const char* sent;  // null: none
};

TEST_F(SendersTest, MilestoneEventsAtTheirCountsAndTheInterstitialCountStopsAbove100) {
    const MilestoneCase cases[] = {
        {"FireInterAd", 9, 10, "InterstitalAds_10"},
        {"FireInterAd", 10, 11, nullptr},
        {"FireInterAd", 24, 25, "InterstitalAds_25"},
        {"FireInterAd", 49, 50, "InterstitalAds_50"},
        {"FireInterAd", 99, 100, "InterstitalAds_100"},
        {"FireInterAd", 100, 101, nullptr},
        {"FireInterAd", 101, 101, nullptr},
        {"FireVideoAd", 9, 10, "RewardedAds_10"},
        {"FireVideoAd", 99, 100, "RewardedAds_100"},
        {"FireVideoAd", 101, 102, nullptr},
    };
    Launch();
    std::vector<std::string> expected;
    for (const MilestoneCase& c : cases) {
        world->GetSettings().SetInt(c.key, c.stored);
        if (std::string_view(c.key) == "FireInterAd")
            fire->InterSeen();
        else
            fire->VideoSeen();
        EXPECT_EQ(world->GetSettings().GetInt(c.key, 0), c.storedAfter) << c.key << " from " << c.stored;
        if (c.sent) expected.push_back(c.sent);
    }
    End();
    std::vector<std::string> sent;
    for (const nlohmann::json& e : Lines("app_events")) {
        const std::string name = e["event"];
        if (name != "login") sent.push_back(name);
    }
    EXPECT_EQ(sent, expected);
}

TEST_F(SendersTest, TheDependencyCheckSetsUpOnItsThreadAndReportsOnTheWorldsThread) {
    Launch();
    // The check runs on a thread of its own: frames until its answer comes, for a few real seconds at most.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fire->DependenciesAvailable() && std::chrono::steady_clock::now() < until) {
        world->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(fire->DependenciesAvailable(), std::optional<bool>(true));
    EXPECT_TRUE(fire->Service()->SetUp());
    LogCapture log;
    fire->CustomEvent("bad name!", "p", "v");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind("Fire=>", 0), 0u) << log.Lines()[0];
    End();
    std::vector<nlohmann::json> events = Lines("app_events");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "login");
    EXPECT_EQ(events[0]["user_properties"]["sign_up_method"], "Google");
}

TEST(EventLog, AKillMidWriteLosesOnlyTheCutLine) {
    test::TempFolder folder("events");
    {
        EventLog log(folder.Path().string(), "game_events");
        for (int i = 0; i < 5; ++i) log.Append({{"n", i}});
    }
    const std::string path = folder.File("analytics/game_events.jsonl");
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << R"({"n": 5, "event_id": "Map1:Pla)";
    }
    LogCapture log;
    EventLines lines = ReadEventLines(path);
    EXPECT_EQ(lines.error, "");
    EXPECT_TRUE(lines.skippedPartialLine);
    ASSERT_EQ(lines.events.size(), 5u);
    EXPECT_EQ(lines.events[4]["n"], 4);
    ASSERT_EQ(log.Lines().size(), 1u);
    // The next launch's writer cuts the broken line off before it appends.
    {
        EventLog again(folder.Path().string(), "game_events");
        again.Append({{"n", 6}});
    }
    lines = ReadEventLines(path);
    EXPECT_EQ(lines.error, "");
    EXPECT_FALSE(lines.skippedPartialLine);
    ASSERT_EQ(lines.events.size(), 6u);
    EXPECT_EQ(lines.events[5]["n"], 6);
}

TEST(EventLog, ABadLineInTheMiddleIsAnErrorNamingIt) {
    test::TempFolder folder("events");
    const std::string path = folder.File("e.jsonl");
    test::WriteBytes(path, std::string("{\"a\":1}\n[1,2]\n{\"b\":2}\n"));
    EventLines lines = ReadEventLines(path);
    EXPECT_NE(lines.error.find("line 2"), std::string::npos) << lines.error;
    EXPECT_EQ(lines.events.size(), 1u);
}

TEST(EventLog, RotationKeepsTheFilesBounded) {
    test::TempFolder folder("events");
    EventLogLimits limits;
    limits.maxFileBytes = 1000;
    limits.keptFiles = 2;
    limits.flushBytes = 300;
    EventLog log(folder.Path().string(), "game_events", limits);
    for (int i = 0; i < 500; ++i) log.Append({{"event_id", "Map1:Player:Speed2"}, {"n", i}});
    log.Flush();
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder.File("analytics"))) {
        files.push_back(e.path().filename().string());
        EXPECT_LE(std::filesystem::file_size(e.path()), limits.maxFileBytes);
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"game_events.1.jsonl", "game_events.2.jsonl", "game_events.jsonl"}));
    EventLines newest = ReadEventLines(log.Path(), limits);
    ASSERT_FALSE(newest.events.empty());
    EXPECT_EQ(newest.events.back()["n"], 499);
    EventLines older = ReadEventLines(log.RotatedPath(1), limits);
    ASSERT_FALSE(older.events.empty());
    EXPECT_EQ(older.events.back()["n"].get<int>() + 1, newest.events.front()["n"].get<int>());
}

// The writer is held up (as by a stalled disk) inside a task: the game's thread still appends a
// flush's worth and hands it over without waiting, and once the writer goes on, every line is in
// the file in the order appended, the task having run after the lines before it and before those
// after it.
TEST(EventLog, TheGameAppendsWithoutWaitingOnAHeldWriterAndLosesNothing) {
    if constexpr (!kThreads) GTEST_SKIP() << "a build without threads writes as it hands over";
    test::HangGuard guard(60);
    test::TempFolder folder("events");
    EventLogLimits limits;
    limits.flushBytes = 200;
    std::promise<void> release;
    std::shared_future<void> held = release.get_future().share();
    std::string seenByTask;
    std::string path;
    {
        EventLog log(folder.Path().string(), "game_events", limits);
        path = log.Path();
        log.Append({{"n", 0}});
        log.RunOnWriter([&, held] {
            seenByTask = test::ReadText(path);
            held.wait();
            return std::string("analytics: the held task ended");
        });
        const std::string pad(40, 'x');
        for (int n = 1; n <= 5; ++n) log.Append({{"n", n}, {"pad", pad}});  // one hand-off, at the 4th
        release.set_value();
        LogCapture captured;
        EXPECT_TRUE(log.Flush());
        // What the writer has to say is said on the game's thread.
        EXPECT_TRUE(captured.Contains("the held task ended"));
        log.Append({{"n", 6}});
    }
    EXPECT_EQ(seenByTask, "{\"n\":0}\n");
    EventLines lines = ReadEventLines(path, limits);
    ASSERT_EQ(lines.error, "");
    ASSERT_EQ(lines.events.size(), 7u);
    for (int n = 0; n < 7; ++n) EXPECT_EQ(lines.events[n]["n"], n);
}

// The writer's failure is told on the game's thread, where the game's log, and a test, hear it.
TEST(EventLog, AFileTheWriterCannotWriteIsToldOnTheGameThread) {
    test::TempFolder folder("events");
    std::filesystem::create_directories(folder.File("analytics/game_events.jsonl/inside"));
    EventLog log(folder.Path().string(), "game_events");
    log.Append({{"n", 1}});
    LogCapture captured;
    EXPECT_FALSE(log.Flush());
    EXPECT_TRUE(captured.Contains("analytics: cannot write")) << "told where a test or the game hears it";
}

TEST(EventLog, NoDataFolderTouchesNoFile) {
    EventLog log("", "game_events");
    log.Append({{"n", 1}});
    EXPECT_TRUE(log.Flush());
    EXPECT_EQ(log.Path(), "");
    EXPECT_EQ(log.Count(), 1);
}

}  // namespace
