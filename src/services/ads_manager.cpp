/*
 * Drives the ad network from two sides: timers and game code ask for loads and shows, and the
 * network answers through the listener events. Awake claims the single instance and schedules
 * LoadAds, which starts the SDK; OnSdkInitialized then sets up banner, interstitials and rewarded
 * videos. From there a repeating check shows interstitials when their interval has run out, and
 * failed loads are retried by timer. Callbacks are stored and answered through TellInter and
 * TellReward. A reward also restarts the interstitial interval, so the two formats share
 * interPlayedTime.
 */
#include "services/ads_manager.hpp"

#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "platform/log.hpp"
#include "platform/world.hpp"
#include "services/analytics.hpp"
#include "services/fire_manager.hpp"
#include "ui/ui_manager.hpp"
#include "services/single_instance.hpp"

namespace orc {

bool AdsManager::ValidSdkKey(std::string_view key) {
    if (key.size() != 86) return false;
    for (char c : key) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool AdsManager::ValidAdUnitId(std::string_view id) {
    if (id.size() != kAdUnitIdLength) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Sixteen characters starting with "abcd" come out as "abcd... (16 characters)", enough to tell
// keys apart in a log.
std::string AdsManager::Masked(std::string_view secret) {
    return std::string(secret.substr(0, 4)) + "... (" + std::to_string(secret.size()) + " characters)";
}

void AdsManager::Awake() {
    // A second instance leaves here with registered_ still false, which later keeps its OnDestroy
    // from undoing the registrations of the first.
    if (!ClaimSingleInstance(inst, *this)) return;
    registered_ = true;
    // The previous provider is remembered so that OnDestroy can put it back.
    outerVideos_ = RewardedVideos::inst;
    RewardedVideos::inst = this;
    bannerShowing = false;
    // Room for the ids copied when the network starts and for the event ids put together on a
    // show, made here with the world rather than during play.
    for (std::string* id : {&BannerAdUnitId, &InterstitialAdUnitId, &RewardedAdUnitId}) id->reserve(kAdUnitIdLength);
    eventId_.reserve(kPreparedEventIdBytes);
    Invoke("LoadAds", 0.1f, [this] { LoadAds(); });
}

void AdsManager::LoadAds() {
    BannerAdUnitId = BannerAdUnitId_Android;
    InterstitialAdUnitId = InterstitialAdUnitId_Android;
    RewardedAdUnitId = RewardedAdUnitId_Android;
    if (!network) {
        LogError("ads: no ad network on the ads object=>");
        return;
    }
    // The listener is set before InitializeSdk, so an event raised during that call already finds
    // this object.
    network->SetListener(this);
    network->SetSdkKey(sdkKey);
    if (LogWanted(LogLevel::Info)) Log("ads: starting the ad network with the key " + Masked(sdkKey));
    network->InitializeSdk();
}

double AdsManager::Now() const { return world->time.time; }

bool AdsManager::InterReady() const {
    return isSdkInitialized && network && network->IsAdReady(AdFormat::Interstitial, InterstitialAdUnitId);
}

bool AdsManager::IsVideoLoaded() const {
    return isSdkInitialized && network && network->IsAdReady(AdFormat::Rewarded, RewardedAdUnitId);
}

void AdsManager::OnSdkInitialized() {
    // Must be set first: RequestBanner and LoadInterstitial return at once while it is false.
    isSdkInitialized = true;
    RequestBanner();
    SetUpInterstitials();
    SetUpRewarded();
}

void AdsManager::RequestBanner() {
    if (!isSdkInitialized) return;
    network->CreateBanner(BannerAdUnitId);
    network->SetBannerBackgroundColor(BannerAdUnitId, Color{0, 0, 0, 0});
    Invoke("ShowBanner", 5.0f, [this] { ShowBanner(); });
}

void AdsManager::ShowBanner() {
    if (!isSdkInitialized || bannerShowing) return;
    network->ShowBanner(BannerAdUnitId);
    bannerShowing = true;
}

void AdsManager::HideBanner() {
    if (!isSdkInitialized) return;
    network->HideBanner(BannerAdUnitId);
    bannerShowing = false;
}

void AdsManager::MuteAudio() {
    // An audio setting of 0 means muted. Both load methods call this before loading, so a changed
    // setting reaches the network with the next load.
    if (network) network->SetMuted(Get(world->GetSettings(), Keys::Audio) == 0);
}

void AdsManager::SetUpInterstitials() {
    // Until this flag is set the interstitial events are ignored, so it has to precede the first
    // load, whose result would otherwise be lost.
    interHandlers_ = true;
    LoadInterstitial();
    interPlayedTime = Now();
    InvokeRepeating("RecheckForInterShow", 10.0f, 0.5f, [this] { RecheckForInterShow(); });
}

void AdsManager::LoadInterstitial() {
    if (!isSdkInitialized) return;
    MuteAudio();
    network->LoadAd(AdFormat::Interstitial, InterstitialAdUnitId);
}

void AdsManager::RequestInter() {
    if (!isSdkInitialized) return;
    if (!bannerShowing) RequestBanner();
    if (!InterReady()) LoadInterstitial();
}

void AdsManager::ResetInterGap() { interPlayedTime = Now(); }

void AdsManager::RecheckForInterShow() {
    // Never over a full-screen ad on screen: a rewarded video's reward restarts the interval anyway,
    // and an interstitial not yet closed would only fail the show (and report it) every tick.
    if (videoShowing_ || interShowing_) return;
    const bool firstRun = GameManager::IsNewUser;
    // With an interval start of 100 and a gap of 90, end is 190: the countdown can appear from 185
    // and a show is tried from 190.
    const double end = interPlayedTime + (firstRun ? newUserInterGapSec : interGapSec);
    const double now = Now();
    // For a new user the countdown is requested just within the last five seconds before end; for
    // others the request continues past end while an ad is ready.
    if (now >= end - 5 && (!firstRun || now < end) && InterReady()) {
        if (UIManager::inst) UIManager::inst->CheckAdbreakObj();
    }
    if (now >= end) ShowInterstitial("Inter after gap");
}

void AdsManager::ReportShown(std::string_view adPath) {
    ++stats_.interstitialsShown;
    if (Analytics::inst) {
        // assign and append reuse the storage reserved in Awake. "Inter after gap" gives
        // "Ads:Inter:Inter after gap", 25 characters, well within the 64 prepared.
        eventId_.assign("Ads:Inter:").append(adPath);
        Analytics::inst->DesignEvent(eventId_);
        if (FireManager::inst) FireManager::inst->CustomEvent("Ads", "Inter", adPath);
        Analytics::inst->AdShow_Inter();
    }
    if (FireManager::inst) FireManager::inst->InterSeen();
}

void AdsManager::ShowInterstitial(std::string_view adPath) {
    // Drops the callback of an earlier request, so that closing this ad does not answer it.
    InterCallback.Reset();
    if (InterReady()) {
        // The interval restarts just when an ad is ready. Otherwise its start is left alone and
        // RecheckForInterShow tries again on its next tick.
        interPlayedTime = Now();
        interShowing_ = true;
        network->ShowAd(AdFormat::Interstitial, InterstitialAdUnitId);
        ReportShown(adPath);
        return;
    }
    if (Analytics::inst) Analytics::inst->AdFailed_Inter(interError);
    LoadInterstitial();
}

void AdsManager::ShowInterstitial(std::string_view adPath, SmallFn<void(bool)> callback) {
    InterCallback = std::move(callback);
    if (!isSdkInitialized) {
        TellInter(false);
        return;
    }
    // Unlike the overload without a callback, this restarts the interval even if no ad is ready.
    interPlayedTime = Now();
    if (InterReady()) {
        // Set before ShowAd, so that a failure reported during the call can clear it and is not
        // overwritten afterwards.
        interShowing_ = true;
        network->ShowAd(AdFormat::Interstitial, InterstitialAdUnitId);
        ReportShown(adPath);
        return;
    }
    TellInter(false);
    if (Analytics::inst) Analytics::inst->AdFailed_Inter(interError);
    LoadInterstitial();
}

void AdsManager::TellInter(bool shown) {
    if (!InterCallback) return;
    SmallFn<void(bool)> cb = std::move(InterCallback);  // the answer may ask again
    cb(shown);
}

void AdsManager::TellReward(bool rewarded) {
    // The request is being answered now, so a pending late-reward wait has nothing left to do.
    CancelInvoke("LateRewardWait");
    if (!RewardedCallback) return;
    // The callback is taken out of the member before it runs, because it may call ShowRewardedAd
    // and store a new one there.
    Answer cb = std::move(RewardedCallback);
    cb(rewarded);
}

void AdsManager::SetUpRewarded() {
    rewardHandlers_ = true;
    LoadRewardedAd();
}

void AdsManager::LoadRewardedAd() {
    // The one operation that may be asked before the SDK is started; the network ignores it then.
    if (!network) return;
    MuteAudio();
    network->LoadAd(AdFormat::Rewarded, RewardedAdUnitId);
}

void AdsManager::RequestVideo() {
    if (isSdkInitialized && !IsVideoLoaded()) LoadRewardedAd();
}

void AdsManager::ShowRewardedAd(Answer callback) {
    if (!isSdkInitialized) return;
    // A request still waiting for a late reward hears false: the new one takes its place.
    TellReward(false);
    // A new number makes a wait started for an earlier request fail its comparison, so it cannot
    // answer this one.
    ++videoRequest_;
    RewardedCallback = std::move(callback);
    if (IsVideoLoaded()) {
        videoShowing_ = true;
        network->ShowAd(AdFormat::Rewarded, RewardedAdUnitId);
        if (Analytics::inst) Analytics::inst->Ad_VideoTimerStart();
        return;
    }
    // With no video loaded the caller hears false at once, and the load below serves a later
    // request.
    TellReward(false);
    if (Analytics::inst) Analytics::inst->AdFailed_Reward(rewardedError);
    LoadRewardedAd();
}

void AdsManager::OnAdLoaded(AdFormat format) {
    if (format == AdFormat::Interstitial) {
        if (!interHandlers_) return;
        if (Analytics::inst) {
            Analytics::inst->DesignEvent("AdLoaded:Inter:Loaded");
            if (FireManager::inst) FireManager::inst->CustomEvent("AdLoaded", "Inter", "Loaded");
        }
        // A successful load clears the count, so the next run of failures gets its full number of
        // quick retries.
        interRequestTime = 0;
        return;
    }
    if (!rewardHandlers_) return;
    if (Analytics::inst) {
        Analytics::inst->DesignEvent("AdLoaded:Video:Loaded");
        if (FireManager::inst) FireManager::inst->CustomEvent("AdLoaded", "Video", "Loaded");
    }
    rewardRequestTime = 0;
}

void AdsManager::OnAdLoadFailed(AdFormat format, std::string_view error) {
    if (format == AdFormat::Interstitial) {
        if (!interHandlers_) return;
        ++stats_.loadFailures;
        if (Analytics::inst) {
            Analytics::inst->DesignEvent("AdLoaded:Inter:Failed");
            if (FireManager::inst) FireManager::inst->CustomEvent("AdLoaded", "Inter", "Failed");
        }
        interError = error;
        // Counts 0, 1 and 2 each lead to a retry after 5 seconds. The fourth failure in a row
        // finds 3, resets the count and waits 10 seconds, after which RequestInter starts the
        // cycle again.
        if (interRequestTime < 3) {
            ++interRequestTime;
            Invoke("LoadInterstitial", 5.0f, [this] { LoadInterstitial(); });
        } else {
            interRequestTime = 0;
            Invoke("RequestInter", 10.0f, [this] { RequestInter(); });
        }
        return;
    }
    if (!rewardHandlers_) return;
    ++stats_.loadFailures;
    rewardedError = error;
    if (Analytics::inst) {
        Analytics::inst->DesignEvent("AdLoaded:Video:Failed");
        if (FireManager::inst) FireManager::inst->CustomEvent("AdLoaded", "Video", "Failed");
    }
    TellReward(false);
    // Three retries at most, for counts 0, 1 and 2. After that the count stays at 3 and no timer
    // is set; a later RequestVideo or ShowRewardedAd can still start a load, and a success or a
    // reward resets the count.
    if (rewardRequestTime <= 2) {
        ++rewardRequestTime;
        Invoke("LoadRewardedAd", 5.0f, [this] { LoadRewardedAd(); });
    }
}

void AdsManager::OnAdDisplayFailed(AdFormat format, std::string_view /*error*/) {
    if (format == AdFormat::Interstitial) {
        if (!interHandlers_) return;
        interShowing_ = false;
        TellInter(false);
        // Failed shows and failed loads share this count, so two failed loads and one failed show
        // use up the quick retries together.
        if (interRequestTime > 2) {
            interRequestTime = 0;
            Invoke("RequestInter", 10.0f, [this] { RequestInter(); });
        } else {
            ++interRequestTime;
            Invoke("LoadInterstitial", 5.0f, [this] { LoadInterstitial(); });
        }
        return;
    }
    if (!rewardHandlers_) return;
    videoShowing_ = false;
    TellReward(false);
}

void AdsManager::OnAdHidden(AdFormat format) {
    if (format == AdFormat::Interstitial) {
        if (!interHandlers_) return;
        interShowing_ = false;
        if (UIManager::inst) UIManager::inst->DisableAdBreak();
        TellInter(true);
        // Moves the interval start from the moment of showing to the moment of closing, so time
        // spent in the ad does not count towards the next one.
        interPlayedTime = Now();
        RequestInter();
        return;
    }
    if (!rewardHandlers_) return;
    videoShowing_ = false;
    // A reward reported just after the close still counts: the request hears false only when
    // none came within the wait (or a new request takes its place first).
    if (RewardedCallback) {
        // If the reward came before the close, TellReward has already emptied the callback and no
        // wait is started. The wait runs on real time and carries its request's number.
        InvokeRealtime("LateRewardWait", kLateRewardSeconds, [this, request = videoRequest_] {
            if (request == videoRequest_) TellReward(false);
        });
    }
    LoadRewardedAd();
    if (Analytics::inst) Analytics::inst->AdShow_VideoWithTime();
}

void AdsManager::OnRewardReceived() {
    if (!rewardHandlers_) return;
    ++stats_.rewardedVideosWatched;
    TellReward(true);
    rewardRequestTime = 0;
    // Watching a video postpones the next interstitial: a reward at 150 with a gap of 90 moves the
    // due time to 240.
    interPlayedTime = Now();
    if (FireManager::inst) FireManager::inst->VideoSeen();
    LoadRewardedAd();
    if (Analytics::inst) Analytics::inst->Ad_RewardReceived();
}

void AdsManager::OnApplicationPause(bool paused) {
    // An instance that lost the claim stays out, so the video timer is not paused or resumed
    // twice.
    if (!registered_ || !Analytics::inst) return;
    if (paused)
        Analytics::inst->Ad_VideoTimerPause();
    else
        Analytics::inst->Ad_VideoTimerResume();
}

void AdsManager::SelfDestroy() {
    // Cleared before the destruction is requested, so that this object is no longer found through
    // inst; OnDestroy does the remaining cleanup.
    if (inst == this) inst = nullptr;
    world->Destroy(gameObject);
}

void AdsManager::OnDestroy() {
    if (registered_) {
        // The network holds a plain pointer to its listener, which would dangle after this object
        // is gone.
        if (network) network->SetListener(nullptr);
        if (inst == this) inst = nullptr;
        // The previous provider returns just if this object is still the current one; a provider
        // installed later is left in place.
        if (RewardedVideos::inst == this) RewardedVideos::inst = outerVideos_;
    }
    // Destroying an ads object ends the application, saved first (nothing more at the world's own end).
    world->Quit();
}

}  // namespace orc
