#include "services/ads_manager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "platform/engine.hpp"
#include "services/analytics.hpp"
#include "services/event_log.hpp"
#include "services/fire_manager.hpp"
#include "support/test_world.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;

namespace {

// An ad network whose answers the test gives: loads wait until the test tells how they went.
class ScriptedAdNetwork : public AdNetwork {
public:
    void SetListener(AdNetworkListener* l) override { listener = l; }
    // Keeps the length alone, which is enough to tell that the 86-character key set in Build came
    // through.
    void SetSdkKey(std::string_view key) override { keyLength = key.size(); }
    void InitializeSdk() override { ++starts; }
    void CreateBanner(std::string_view) override { ++bannersCreated; }
    void SetBannerBackgroundColor(std::string_view, Color c) override { bannerColor = c; }
    void ShowBanner(std::string_view) override { bannerShown = true; }
    void HideBanner(std::string_view) override { bannerShown = false; }
    // Notes the time of the request and answers nothing, so a load stays open until the test
    // reports it. The clock pointer must be set before the first load.
    void LoadAd(AdFormat f, std::string_view) override { loads[Index(f)].push_back(*clock); }
    bool IsAdReady(AdFormat f, std::string_view) const override { return ready[Index(f)]; }
    // Showing uses up the ready ad, so another show needs a new Loaded call. The ad then counts as
    // open until the test calls OnAdHidden.
    void ShowAd(AdFormat f, std::string_view) override {
        ++shows[Index(f)];
        ready[Index(f)] = false;
    }
    void SetMuted(bool m) override { muted = m; }

    // Slot 0 of loads, ready and shows is for interstitials, slot 1 for rewarded videos.
    static int Index(AdFormat f) { return f == AdFormat::Interstitial ? 0 : 1; }
    void Loaded(AdFormat f) {
        // Set before the listener is told, so a listener that asks IsAdReady from within the
        // callback gets true.
        ready[Index(f)] = true;
        listener->OnAdLoaded(f);
    }

    // Points into the World, so it is valid only while that world lives.
    const double* clock = nullptr;
    AdNetworkListener* listener = nullptr;
    std::size_t keyLength = 0;
    int starts = 0, bannersCreated = 0;
    bool bannerShown = false, muted = false;
    Color bannerColor;
    std::vector<double> loads[2];
    bool ready[2] = {false, false};
    int shows[2] = {0, 0};
};

class AdsManagerTest : public ::testing::Test {
protected:
    // Leaves the manager just past its SDK start, with the world's clock at the moment the network
    // became ready. A failed ASSERT in here ends Build but not the test that called it.
    void Build(bool newUser, std::string dataFolder = {}) {
        // The fixed seed makes runs repeatable.
        world_ = std::make_unique<World>(WorldOptions{.seed = 7, .dataFolder = std::move(dataFolder)});
        World& w = *world_;
        net.clock = &w.time.time;
        GameObject* uiObj = w.CreateObject("UI");
        adbreak = w.CreateObject("AdBreak", uiObj);
        adbreak->SetActive(false);
        ui = uiObj->AddComponent<UIManager>();
        ui->adbreakObj = adbreak;
        analytics = w.CreateObject("Analytics")->AddComponent<Analytics>();
        fire = w.CreateObject("FireManager")->AddComponent<FireManager>();
        ads = w.CreateObject("AdsManager")->AddComponent<AdsManager>();
        // The network, key and unit ids are filled in before AwakePending, so the component finds
        // them when it wakes.
        ads->network = &net;
        ads->sdkKey = std::string(86, 'k');
        ads->InterstitialAdUnitId_Android = "0123456789abcdef";
        ads->RewardedAdUnitId_Android = "fedcba9876543210";
        w.AwakePending();
        GameManager::IsNewUser = newUser;
        w.RunFor(0.2);  // LoadAds after 0.1 s
        ASSERT_EQ(net.starts, 1);
        net.listener->OnSdkInitialized();
        readyAt = w.time.time;
    }
    void TearDown() override {
        // The world goes first, while the network its manager points to is still alive. IsNewUser
        // is static and would otherwise carry over into the next test.
        world_.reset();
        GameManager::IsNewUser = false;
    }
    World& w() { return *world_; }
    // Waits on interstitials alone. n is the total since Build, so a second show is awaited with
    // 2, and false means the time ran out.
    bool RunUntilShows(int n, double seconds) {
        return test::RunUntil(
            w(), [&] { return net.shows[0] >= n; }, seconds);
    }

    ScriptedAdNetwork net;
    std::unique_ptr<World> world_;
    UIManager* ui = nullptr;
    GameObject* adbreak = nullptr;
    Analytics* analytics = nullptr;
    FireManager* fire = nullptr;
    AdsManager* ads = nullptr;
    double readyAt = 0;
};

TEST_F(AdsManagerTest, StartsWithTheKeyThenShowsTheBannerFiveSecondsAfterReady) {
    Build(false);
    EXPECT_EQ(net.keyLength, 86u);
    EXPECT_EQ(AdsManager::InterstitialAdUnitId, "0123456789abcdef");
    EXPECT_EQ(net.bannersCreated, 1);
    EXPECT_EQ(net.bannerColor, (Color{0, 0, 0, 0}));
    // 4.8 s falls just short of the five seconds and 4.8 + 0.4 = 5.2 s just past them, so the
    // delay is caught from both sides.
    w().RunFor(4.8);
    EXPECT_FALSE(net.bannerShown);
    w().RunFor(0.4);
    EXPECT_TRUE(net.bannerShown);
    EXPECT_TRUE(AdsManager::bannerShowing);
}

// The gap is the number of seconds without an interstitial: 300 on a new user's run, 90 on later
// ones.
struct GapCase {
    bool newUser;
    double gap;
};

class AdsGapTest : public AdsManagerTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(AdsGapTest, NoInterstitialBeforeTheIntervalThenOneAtItsEnd) {
    Build(GetParam().newUser);
    net.Loaded(AdFormat::Interstitial);
    // For a gap of 90 this stops at 89.4 s, inside the countdown but before the show. The 1.2 s
    // below leads to 90.6 s, which leaves room for a half-second check after the end.
    w().RunFor(GetParam().gap - 0.6);
    EXPECT_EQ(net.shows[0], 0);
    EXPECT_TRUE(adbreak->ActiveSelf()) << "the countdown runs in the last 5 s with an ad ready";
    w().RunFor(1.2);  // the check runs every 0.5 s
    EXPECT_EQ(net.shows[0], 1);
    EXPECT_EQ(ads->GetStats().interstitialsShown, 1);
    // The next interval counts from the close.
    net.listener->OnAdHidden(AdFormat::Interstitial);
    EXPECT_FALSE(adbreak->ActiveSelf());
    const double closedAt = w().time.time;
    net.Loaded(AdFormat::Interstitial);
    ASSERT_TRUE(RunUntilShows(2, GetParam().gap + 2));
    // The tolerance covers the half-second between checks plus a little for the step size.
    EXPECT_NEAR(w().time.time - closedAt, GetParam().gap, 0.6);
}

INSTANTIATE_TEST_SUITE_P(FirstAndLaterRuns, AdsGapTest, ::testing::Values(GapCase{true, 300}, GapCase{false, 90}));

TEST_F(AdsManagerTest, TheCountdownShowsOnlyWithAnInterstitialReady) {
    Build(false);
    // 86 s is already within the last five seconds of the 90 s interval, so a missing ad is what
    // keeps the countdown hidden.
    w().RunFor(90 - 4.0);
    EXPECT_FALSE(adbreak->ActiveSelf());
    w().RunFor(10);
    EXPECT_FALSE(adbreak->ActiveSelf()) << "past the interval with nothing ready: no countdown, no show";
    EXPECT_EQ(net.shows[0], 0);
    net.Loaded(AdFormat::Interstitial);
    // Just over one check period: an overdue show goes out at the next check and doesn't wait for
    // a new interval.
    w().RunFor(0.6);
    EXPECT_EQ(net.shows[0], 1);
    EXPECT_TRUE(adbreak->ActiveSelf());
}

// An interstitial nobody closes holds the pacing: no second show is tried over it (each would
// fail, be reported and load again, twice a second), and the interval starts at its close.
TEST_F(AdsManagerTest, AnInterstitialLeftOpenHoldsThePacingUntilItCloses) {
    Build(false);
    net.Loaded(AdFormat::Interstitial);
    ASSERT_TRUE(RunUntilShows(1, 91));
    const std::size_t loads = net.loads[0].size();
    // More than three full intervals of 90 s, so pacing that ignored the open ad would have tried
    // again.
    w().RunFor(300);
    EXPECT_EQ(net.shows[0], 1);
    EXPECT_EQ(net.loads[0].size(), loads) << "nothing is loaded or reported while the ad is on screen";
    net.listener->OnAdHidden(AdFormat::Interstitial);
    net.Loaded(AdFormat::Interstitial);
    EXPECT_TRUE(RunUntilShows(2, 91));
}

TEST_F(AdsManagerTest, FourInterstitialLoadFailuresThenATenSecondPause) {
    Build(false);
    std::vector<double> failedAt;
    // The first load was made during Build, so pass i starts with i + 1 loads. The fourth failure
    // (i == 3) is followed by the long pause, and the extra 0.1 s lets the retry go out before the
    // next pass counts it.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(net.loads[0].size(), static_cast<std::size_t>(i + 1));
        failedAt.push_back(w().time.time);
        net.listener->OnAdLoadFailed(AdFormat::Interstitial, "No fill");
        w().RunFor(i == 3 ? 10.1 : 5.1);
    }
    // From each failure to the next load.
    std::vector<double> gaps;
    // Load i answers failure i - 1. Five failures after the first load make six loads and so five
    // gaps.
    for (std::size_t i = 1; i < net.loads[0].size(); ++i) gaps.push_back(net.loads[0][i] - failedAt[i - 1]);
    ASSERT_EQ(gaps.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(gaps[static_cast<std::size_t>(i)], 5.0, 0.05);
    EXPECT_NEAR(gaps[3], 10.0, 0.05);
    EXPECT_NEAR(gaps[4], 5.0, 0.05) << "the cycle begins again";
    EXPECT_EQ(ads->GetStats().loadFailures, 5);
}

struct VideoAnswers {
    std::vector<bool> heard;
    // The callback holds this object's address, so it must stay in place until the request is
    // answered. A list rather than a flag shows a second answer as well.
    RewardedVideos::Answer Ask() {
        return [this](bool rewarded) { heard.push_back(rewarded); };
    }
};

TEST_F(AdsManagerTest, ARewardedVideoTellsItsRequestOnce) {
    Build(false);
    VideoAnswers a;
    net.Loaded(AdFormat::Rewarded);
    ads->ShowRewardedAd(a.Ask());
    ASSERT_EQ(net.shows[1], 1);
    net.listener->OnRewardReceived();
    net.listener->OnAdHidden(AdFormat::Rewarded);
    // Leaves time for a second answer after the close; the list must still hold a single true.
    w().RunFor(2);
    EXPECT_EQ(a.heard, std::vector<bool>{true});
    EXPECT_EQ(Get(w().GetSettings(), Keys::FireVideoAd), 1);
    EXPECT_GE(net.loads[1].size(), 2u) << "the next video is loaded";
}

TEST_F(AdsManagerTest, AVideoClosedEarlyTellsFalseAndOneRewardedJustAfterItsCloseTellsTrue) {
    Build(false);
    VideoAnswers early, late;
    net.Loaded(AdFormat::Rewarded);
    ads->ShowRewardedAd(early.Ask());
    net.listener->OnAdHidden(AdFormat::Rewarded);
    // A close without a reward isn't answered until the grace time for a late reward has run out,
    // hence the wait just past it.
    w().RunFor(AdsManager::kLateRewardSeconds + 0.1);
    EXPECT_EQ(early.heard, std::vector<bool>{false});

    net.Loaded(AdFormat::Rewarded);
    ads->ShowRewardedAd(late.Ask());
    net.listener->OnAdHidden(AdFormat::Rewarded);
    // The reward comes halfway through the grace time. The full period that follows goes beyond
    // its end, where a stray false would show up in the list.
    w().RunFor(AdsManager::kLateRewardSeconds / 2);
    net.listener->OnRewardReceived();
    w().RunFor(AdsManager::kLateRewardSeconds);
    EXPECT_EQ(late.heard, std::vector<bool>{true});
}

TEST_F(AdsManagerTest, NoVideoReadyTellsFalseAtOnceAndLoadsOne) {
    Build(false);
    VideoAnswers a;
    // Loads were already requested in Build, so the count is compared with this start value.
    const std::size_t before = net.loads[1].size();
    ads->ShowRewardedAd(a.Ask());
    EXPECT_EQ(a.heard, std::vector<bool>{false});
    EXPECT_EQ(net.shows[1], 0);
    EXPECT_EQ(net.loads[1].size(), before + 1);
}

TEST_F(AdsManagerTest, TheAudioSettingMutesTheAdsBeforeEachLoad) {
    Build(false);
    EXPECT_FALSE(net.muted);
    Set(w().GetSettings(), Keys::Audio, 0);
    // The setting is changed first and the flag read after a load request, since the load is what
    // passes the mute on to the network.
    ads->LoadInterstitial();
    EXPECT_TRUE(net.muted);
}

}  // namespace

namespace {

// The interstitial's countdown: from 5 s before the end of the interval, with an ad ready, it
// counts 5, 4, 3, 2, 1, a second each, and the interstitial shows 5 s after it came; the ad's close
// hides it.
TEST_F(AdsManagerTest, TheCountdownComesFiveSecondsBeforeTheIntervalEndsAndCountsFiveToOne) {
    Build(false);
    Text* counter = w().CreateObject("CounterTxt", adbreak)->AddComponent<Text>();
    ui->adbreakCounterTxt = counter;
    net.Loaded(AdFormat::Interstitial);
    w().RunFor(90 - 5.6);
    EXPECT_FALSE(adbreak->ActiveSelf()) << "more than 5 s left";
    std::vector<std::string> counted;
    double shownAt = -1;
    for (int f = 0; f < 60 * 12; ++f) {
        w().Step();
        if (net.shows[0] > 0) break;
        if (!adbreak->ActiveSelf()) continue;
        if (shownAt < 0) shownAt = w().time.time;
        if (counted.empty() || counted.back() != counter->text) counted.push_back(counter->text);
    }
    ASSERT_EQ(net.shows[0], 1);
    EXPECT_NEAR(shownAt - readyAt, 90 - 5, 0.55) << "the check runs every 0.5 s";
    EXPECT_EQ(counted, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_NEAR(w().time.time - shownAt, 5, 0.05);
    net.listener->OnAdHidden(AdFormat::Interstitial);
    EXPECT_FALSE(adbreak->ActiveSelf());
}

// A rewarded video that pays its reward restarts the interstitial's interval: none comes at the
// end of the interval it interrupted, the next one a whole interval after the reward.
TEST_F(AdsManagerTest, ARewardedVideoRestartsTheInterstitialInterval) {
    Build(false);
    net.Loaded(AdFormat::Interstitial);
    w().RunFor(60);
    VideoAnswers a;
    net.Loaded(AdFormat::Rewarded);
    ads->ShowRewardedAd(a.Ask());
    net.listener->OnRewardReceived();
    net.listener->OnAdHidden(AdFormat::Rewarded);
    const double rewardedAt = w().time.time;
    ASSERT_EQ(a.heard, std::vector<bool>{true});
    w().RunFor(60);  // past the end of the first interval
    EXPECT_EQ(net.shows[0], 0);
    ASSERT_TRUE(RunUntilShows(1, 40));
    EXPECT_NEAR(w().time.time - rewardedAt, 90, 0.6);
}

}  // namespace
