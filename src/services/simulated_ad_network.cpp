/*
 * Plays ads out with two slots, one for interstitials and one for rewarded videos, each going from
 * loading to ready to showing and back to empty. LoadAd draws a delay and FinishLoad draws the
 * outcome; ShowAd turns a ready ad into a visible panel, and Close, run by the panel's button,
 * ends it. Update counts a rewarded video's playing time and pays the reward once. Results reach
 * the game through the listener, which may be null. InitializeSdk has to come first, since loads
 * are ignored until it has been called.
 */
#include "services/simulated_ad_network.hpp"

#include <cmath>

#include "platform/game_object.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"

namespace orc {
namespace {
constexpr const char* kNoFill = "No fill";
constexpr const char* kNetworkError = "Network error";
constexpr const char* kInternalError = "Internal error";
}  // namespace

void SimulatedAdNetwork::Awake() {
    // One draw from the world's generator: the network's chances then never shift the game's.
    random_.Seed(0x5eedad5ull ^ (static_cast<std::uint64_t>(world->GetRandom().NextU32()) << 16));
    // Panels may be left visible in content; they are hidden here so that only ShowAd and
    // ShowBanner bring them up.
    if (interPanel) interPanel->SetActive(false);
    if (videoPanel) videoPanel->SetActive(false);
    if (bannerObj) bannerObj->SetActive(false);
    if (interCloseBtn) interCloseBtn->AddListener([this] { Close(AdFormat::Interstitial); });
    if (videoCloseBtn) videoCloseBtn->AddListener([this] { Close(AdFormat::Rewarded); });
}

void SimulatedAdNetwork::InitializeSdk() {
    // A repeated call does nothing, so the listener hears of the start once. It is looked up when
    // the delay ends, so a listener set in the meantime is still told.
    if (started_) return;
    started_ = true;
    Invoke("SdkReady", startDelay, [this] {
        if (listener_) listener_->OnSdkInitialized();
    });
}

void SimulatedAdNetwork::CreateBanner(std::string_view /*adUnitId*/) { bannerCreated_ = true; }
void SimulatedAdNetwork::SetBannerBackgroundColor(std::string_view /*adUnitId*/, Color color) { bannerColor_ = color; }

void SimulatedAdNetwork::ShowBanner(std::string_view /*adUnitId*/) {
    // A banner must have been created before it shows. HideBanner keeps it created, so it can be
    // shown again without another CreateBanner.
    if (!bannerCreated_) return;
    bannerShown_ = true;
    if (bannerObj) bannerObj->SetActive(true);
}

void SimulatedAdNetwork::HideBanner(std::string_view /*adUnitId*/) {
    bannerShown_ = false;
    if (bannerObj) bannerObj->SetActive(false);
}

void SimulatedAdNetwork::LoadAd(AdFormat format, std::string_view /*adUnitId*/) {
    Slot& s = slot(format);
    // A slot holds one ad at most: a request while one loads, waits or shows is dropped without an
    // answer to the listener.
    if (!started_ || s.loading || s.ready || s.showing) return;
    s.loading = true;
    const float seconds = random_.Range(loadSecondsMin, loadSecondsMax);
    if (format == AdFormat::Interstitial)
        Invoke("LoadInter", seconds, [this] { FinishLoad(AdFormat::Interstitial); });
    else
        Invoke("LoadVideo", seconds, [this] { FinishLoad(AdFormat::Rewarded); });
}

// Two draws in turn decide the outcome. With the default rates 5% of loads end in an error, 10% of
// the other 95% (9.5%) find no ad, and the remaining 85.5% succeed.
void SimulatedAdNetwork::FinishLoad(AdFormat format) {
    Slot& s = slot(format);
    s.loading = false;
    const char* error = nullptr;
    if (random_.Value() < loadFailureRate)
        error = random_.Range(0, 2) == 0 ? kNetworkError : kInternalError;
    else if (random_.Value() >= fillRate)
        error = kNoFill;
    // The slot is brought up to date before the listener is called, so a listener that asks
    // IsAdReady or requests a new load from its callback sees the final state.
    if (!error) s.ready = true;
    if (!listener_) return;
    if (error)
        listener_->OnAdLoadFailed(format, error);
    else
        listener_->OnAdLoaded(format);
}

bool SimulatedAdNetwork::IsAdReady(AdFormat format, std::string_view /*adUnitId*/) const { return slot(format).ready; }

void SimulatedAdNetwork::ShowAd(AdFormat format, std::string_view /*adUnitId*/) {
    Slot& s = slot(format);
    // One full-screen ad at a time; an ad not loaded cannot show. The ad stays ready.
    const bool blocked = !s.ready || slots_[0].showing || slots_[1].showing;
    // The chance is drawn only for a show that could go ahead; a blocked one takes nothing from
    // the generator.
    const bool fails = blocked || random_.Value() < displayFailureRate;
    if (fails) {
        // A failed display uses the ad up, so another must be loaded. A blocked one leaves the
        // slot as it was.
        if (!blocked) s.ready = false;
        const char* error = blocked ? kInternalError : (random_.Range(0, 2) == 0 ? kNetworkError : kInternalError);
        // Told in a later frame, as the SDK does.
        auto tell = [this, format, error] {
            if (listener_) listener_->OnAdDisplayFailed(format, error);
        };
        if (format == AdFormat::Interstitial)
            InvokeRealtime("InterDisplayFailed", 0, tell);
        else
            InvokeRealtime("VideoDisplayFailed", 0, tell);
        return;
    }
    s.ready = false;
    s.showing = true;
    if (format == AdFormat::Interstitial) {
        if (interPanel) interPanel->SetActive(true);
        return;
    }
    // Starts the new video from zero. Without this the previous video's time and paid reward would
    // carry over, and Update would skip the new one.
    watched_ = 0;
    rewardSent_ = false;
    if (videoPanel) videoPanel->SetActive(true);
    ShowCountdown();
}

void SimulatedAdNetwork::ShowCountdown() {
    if (!videoCountdownTxt) return;
    if (rewardSent_)
        videoCountdownTxt->SetText("Reward earned");
    else
        videoCountdownTxt->SetText(std::to_string(static_cast<int>(std::ceil(videoSeconds - watched_))));
}

void SimulatedAdNetwork::Update() {
    // Time counts only while a video shows, its reward is unpaid and the application runs.
    // Unscaled time keeps the video going at real speed whatever the game's time scale.
    if (!slot(AdFormat::Rewarded).showing || rewardSent_ || world->ApplicationPaused()) return;
    watched_ += world->time.unscaledDeltaTime;
    if (watched_ >= videoSeconds) {
        // Set before the listener is called and tested at the top of Update, so one video pays
        // once however long it stays open.
        rewardSent_ = true;
        if (listener_) listener_->OnRewardReceived();
    }
    ShowCountdown();
}

void SimulatedAdNetwork::Close(AdFormat format) {
    Slot& s = slot(format);
    // A press with no ad showing is ignored, so each shown ad reports hidden once.
    if (!s.showing) return;
    // Cleared before the listener is told, so it can load or show the next ad from OnAdHidden;
    // ShowAd refuses while either slot is showing.
    s.showing = false;
    if (GameObject* panel = format == AdFormat::Interstitial ? interPanel : videoPanel) panel->SetActive(false);
    if (listener_) listener_->OnAdHidden(format);
}

}  // namespace orc
