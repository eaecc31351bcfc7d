#pragma once
// The one owner of advertising: starts the ad network, keeps one interstitial and one rewarded
// video loaded, shows the banner, shows an interstitial whenever the interval of play since the
// last one has passed (announced by the HUD's ad-break countdown while one is ready), and shows
// rewarded videos for the upgrade buttons (it is the game's RewardedVideos while it lives). Every
// load, failure, show and reward goes to the two analytics senders.
#include <string>
#include <string_view>

#include "core/rewarded_video.hpp"
#include "platform/ad_network.hpp"
#include "platform/behaviour.hpp"
#include "platform/small_fn.hpp"

namespace orc {

class AdsManager : public Behaviour, public RewardedVideos, public AdNetworkListener {
public:
    static inline thread_local AdsManager* inst = nullptr;

    // Settings of the mediation account (checked when read from content; never logged in full).
    std::string sdkKey;
    std::string BannerAdUnitId_Android, InterstitialAdUnitId_Android, RewardedAdUnitId_Android;
    // The identifiers in use, copied when the SDK is started (the analytics name placements by them).
    static inline thread_local std::string BannerAdUnitId, InterstitialAdUnitId, RewardedAdUnitId;
    bool isSdkInitialized = false;
    static inline thread_local bool bannerShowing = false;
    float newUserInterGapSec = 300;
    float interGapSec = 90;
    double interPlayedTime = 0;  // game clock: start of the current interval
    int interRequestTime = 0;
    std::string interError;
    SmallFn<void(bool)> InterCallback;
    std::string adLoadingIcon, adLoadedIcon;
    int rewardRequestTime = 0;
    std::string rewardedError;
    Answer RewardedCallback;
    // The SDK (content names the object that carries it).
    AdNetwork* network = nullptr;

    // Real seconds a closed video waits for its reward before its request hears false: some
    // networks report the reward just after the close.
    static constexpr float kLateRewardSeconds = 1.0f;

    static bool ValidSdkKey(std::string_view key);   // 86 of [A-Za-z0-9_-]
    static constexpr std::size_t kAdUnitIdLength = 16;
    static bool ValidAdUnitId(std::string_view id);  // kAdUnitIdLength lower-case hex digits
    // The first four characters and the length: what a log line may show of a key or id.
    static std::string Masked(std::string_view secret);

    struct Stats {
        int interstitialsShown = 0;
        int rewardedVideosWatched = 0;  // rewards paid
        int loadFailures = 0;           // of both formats
    };
    const Stats& GetStats() const { return stats_; }

    void ShowRewardedAd(Answer callback) override;
    bool IsVideoLoaded() const;
    void ResetInterGap();
    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void RequestInter();
    void LoadInterstitial();
    void LoadRewardedAd();
    void RequestVideo();
    void MuteAudio();
    void ShowInterstitial(std::string_view adPath, SmallFn<void(bool)> callback);
    void ShowInterstitial(std::string_view adPath);
    void RecheckForInterShow();
    void SelfDestroy();

    // The ad network's events.
    void OnSdkInitialized() override;
    void OnAdLoaded(AdFormat format) override;
    void OnAdLoadFailed(AdFormat format, std::string_view error) override;
    void OnAdDisplayFailed(AdFormat format, std::string_view error) override;
    void OnAdHidden(AdFormat format) override;
    void OnRewardReceived() override;

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void LoadAds();
    void SetUpInterstitials();
    void SetUpRewarded();
    bool InterReady() const;
    double Now() const;
    void ReportShown(std::string_view adPath);
    void TellInter(bool shown);
    void TellReward(bool rewarded);

    Stats stats_;
    bool registered_ = false;
    bool interHandlers_ = false, rewardHandlers_ = false;
    RewardedVideos* outerVideos_ = nullptr;
    bool videoShowing_ = false;
    bool interShowing_ = false;  // an interstitial shown and not yet closed (or failed)
    unsigned videoRequest_ = 0;  // numbers the rewarded requests, for a late reward's wait
    static constexpr std::size_t kPreparedEventIdBytes = 64;
    std::string eventId_;  // the design event id of a show, its storage kept from show to show
};

}  // namespace orc
