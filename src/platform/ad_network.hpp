#pragma once
// What the game asks of an ad mediation SDK: a key and a start that later reports ready, one
// banner at the bottom of the screen, and interstitial and rewarded-video ads that load, report
// whether one is ready and show, each with its events. Every event reaches the listener on the
// world's thread, in a frame (never inside the call that caused it).
#include <string_view>

#include "platform/widgets.hpp"

namespace orc {

enum class AdFormat { Interstitial, Rewarded };

class AdNetworkListener {
public:
    virtual void OnSdkInitialized() = 0;
    virtual void OnAdLoaded(AdFormat format) = 0;
    virtual void OnAdLoadFailed(AdFormat format, std::string_view error) = 0;
    virtual void OnAdDisplayFailed(AdFormat format, std::string_view error) = 0;
    // The ad's full-screen panel was closed.
    virtual void OnAdHidden(AdFormat format) = 0;
    // A rewarded video was watched to its end.
    virtual void OnRewardReceived() = 0;

protected:
    ~AdNetworkListener() = default;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // Where the events go (null: nowhere).
    virtual void SetListener(AdNetworkListener* listener) = 0;
    virtual void SetSdkKey(std::string_view key) = 0;
    // Starts the SDK; OnSdkInitialized follows.
    virtual void InitializeSdk() = 0;

    virtual void CreateBanner(std::string_view adUnitId) = 0;  // at the bottom centre of the screen
    virtual void SetBannerBackgroundColor(std::string_view adUnitId, Color color) = 0;
    virtual void ShowBanner(std::string_view adUnitId) = 0;
    virtual void HideBanner(std::string_view adUnitId) = 0;

    // One ad of each format is kept: a load while one is ready or loading changes nothing.
    virtual void LoadAd(AdFormat format, std::string_view adUnitId) = 0;
    virtual bool IsAdReady(AdFormat format, std::string_view adUnitId) const = 0;
    // Shows the ready ad; OnAdHidden (and for a video OnRewardReceived) or OnAdDisplayFailed follow.
    virtual void ShowAd(AdFormat format, std::string_view adUnitId) = 0;

    virtual void SetMuted(bool muted) = 0;
};

}  // namespace orc
