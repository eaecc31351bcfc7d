#pragma once
// An ad mediation SDK played out in the game itself: loads take a while and sometimes fail (no
// fill, a network or internal error), a show sometimes fails, and a shown ad is a full-screen
// panel of ordinary widgets from content, closed by its button. A rewarded video pays its reward
// once it has played for its length (real seconds while the application runs); closing it
// earlier pays nothing. The game goes on behind the panel. Its chances come from a generator
// seeded once from the world's, so a seed gives the same game.
#include <string>

#include "platform/ad_network.hpp"
#include "platform/behaviour.hpp"
#include "platform/random.hpp"

namespace orc {

class Button;
class Text;
class GameObject;

class SimulatedAdNetwork : public Behaviour, public AdNetwork {
public:
    // Content settings (checked when read).
    float fillRate = 0.9f;  // chance that a load finds an ad
    float loadSecondsMin = 1, loadSecondsMax = 4;
    float loadFailureRate = 0.05f;  // chance of a network or internal error on a load
    float displayFailureRate = 0.02f;
    float startDelay = 1.5f;  // seconds from InitializeSdk to ready
    float videoSeconds = 30;  // a rewarded video's length
    GameObject* interPanel = nullptr;
    Button* interCloseBtn = nullptr;
    GameObject* videoPanel = nullptr;
    Button* videoCloseBtn = nullptr;
    Text* videoCountdownTxt = nullptr;  // seconds left, empty once the reward is earned
    GameObject* bannerObj = nullptr;

    void SetListener(AdNetworkListener* listener) override { listener_ = listener; }
    void SetSdkKey(std::string_view key) override { keyLength_ = key.size(); }
    void InitializeSdk() override;
    void CreateBanner(std::string_view adUnitId) override;
    void SetBannerBackgroundColor(std::string_view adUnitId, Color color) override;
    void ShowBanner(std::string_view adUnitId) override;
    void HideBanner(std::string_view adUnitId) override;
    void LoadAd(AdFormat format, std::string_view adUnitId) override;
    bool IsAdReady(AdFormat format, std::string_view adUnitId) const override;
    void ShowAd(AdFormat format, std::string_view adUnitId) override;
    void SetMuted(bool muted) override { muted_ = muted; }

    bool Muted() const { return muted_; }
    bool BannerShown() const { return bannerShown_; }
    Color BannerColor() const { return bannerColor_; }
    // The format whose panel shows, if any.
    bool Showing(AdFormat format) const { return slot(format).showing; }
    float VideoWatched() const { return watched_; }
    bool RewardEarned() const { return rewardSent_; }

    void Awake() override;
    void Update() override;

private:
    struct Slot {
        bool loading = false;
        bool ready = false;
        bool showing = false;
    };
    Slot& slot(AdFormat f) { return slots_[f == AdFormat::Interstitial ? 0 : 1]; }
    const Slot& slot(AdFormat f) const { return slots_[f == AdFormat::Interstitial ? 0 : 1]; }
    void FinishLoad(AdFormat format);
    void Close(AdFormat format);
    void ShowCountdown();

    AdNetworkListener* listener_ = nullptr;
    Random random_;
    Slot slots_[2];
    std::size_t keyLength_ = 0;
    bool started_ = false;
    bool muted_ = false;
    bool bannerCreated_ = false, bannerShown_ = false;
    Color bannerColor_;
    float watched_ = 0;
    bool rewardSent_ = false;
};

}  // namespace orc
