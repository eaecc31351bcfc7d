// Content names of the services' components.
#include "content/component_registry.hpp"
#include "platform/engine.hpp"
#include "services/ads_manager.hpp"
#include "services/analytics.hpp"
#include "services/fire_manager.hpp"
#include "services/simulated_ad_network.hpp"

namespace orc {
namespace {

// A number of `key` in [min, max] (both ends), `def` when absent.
float Ranged(const Fields& f, std::string_view key, float def, float min, float max) {
    // An absent key yields `def`, and the default goes through the same check as a written value.
    const float v = f.Float(key, def);
    // Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
    // refused as well.
    if (!(v >= min && v <= max)) f.Fail(key, "a number from " + std::to_string(min) + " to " + std::to_string(max));
    return v;
}

// A secret of the account: checked, and an error never repeats it.
std::string Secret(const Fields& f, std::string_view key, bool (*valid)(std::string_view), const char* expected) {
    // `expected` words the rule that `valid` tests. The error quotes only the Masked form of the
    // value, so anything new added to this message must leave `v` itself out.
    std::string v = f.String(key);
    if (!valid(v)) f.Fail(key, std::string(expected) + " (found " + AdsManager::Masked(v) + ")");
    return v;
}

// Fills the ads component from its content fields. The two gaps are in seconds, 10 to 86400 (one
// day), and keep the component's own initial value when the field is absent; the key and the three
// unit ids must pass their format checks.
void ReadAdsManager(AdsManager& a, const Fields& f) {
    a.sdkKey = Secret(f, "sdkKey", &AdsManager::ValidSdkKey, "86 characters of letters, digits, '-' and '_'");
    const char* id = "16 lower-case hexadecimal digits";
    a.BannerAdUnitId_Android = Secret(f, "bannerAdUnitId", &AdsManager::ValidAdUnitId, id);
    a.InterstitialAdUnitId_Android = Secret(f, "interstitialAdUnitId", &AdsManager::ValidAdUnitId, id);
    a.RewardedAdUnitId_Android = Secret(f, "rewardedAdUnitId", &AdsManager::ValidAdUnitId, id);
    a.newUserInterGapSec = Ranged(f, "newUserInterGapSec", a.newUserInterGapSec, 10, 86400);
    a.interGapSec = Ranged(f, "interGapSec", a.interGapSec, 10, 86400);
    a.adLoadingIcon = f.String("adLoadingIcon", "");
    a.adLoadedIcon = f.String("adLoadedIcon", "");
    // The ad network may sit on another object. With no "network" field it is looked for on the
    // ads object itself, and finding none in either case is a content error.
    GameObject* net = f.OptionalObject("network");
    if (!net) net = a.gameObject;
    a.network = net->GetComponent<SimulatedAdNetwork>();
    if (!a.network) f.Fail("network", "an object with a SimulatedAdNetwork");
}

// Each default passed here is the component's current value, so an absent number leaves it as it
// was. Rates are chances from 0 to 1, the rest are seconds.
void ReadSimulatedAdNetwork(SimulatedAdNetwork& n, const Fields& f) {
    n.fillRate = Ranged(f, "fillRate", n.fillRate, 0, 1);
    n.loadSecondsMin = Ranged(f, "loadSecondsMin", n.loadSecondsMin, 0, 600);
    // The lower bound is the loadSecondsMin just read, so the two lines must keep this order. A
    // minimum of 5 with no maximum given is refused too: the default maximum 4 lies below 5.
    n.loadSecondsMax = Ranged(f, "loadSecondsMax", n.loadSecondsMax, n.loadSecondsMin, 600);
    n.loadFailureRate = Ranged(f, "loadFailureRate", n.loadFailureRate, 0, 1);
    n.displayFailureRate = Ranged(f, "displayFailureRate", n.displayFailureRate, 0, 1);
    n.startDelay = Ranged(f, "startDelay", n.startDelay, 0, 60);
    n.videoSeconds = Ranged(f, "videoSeconds", n.videoSeconds, 1, 600);
    n.interPanel = f.Object("interPanel");
    n.interCloseBtn = f.Component<Button>("interCloseBtn");
    n.videoPanel = f.Object("videoPanel");
    n.videoCloseBtn = f.Component<Button>("videoCloseBtn");
    n.videoCountdownTxt = f.OptionalComponent<Text>("videoCountdownTxt");
    n.bannerObj = f.OptionalObject("bannerObj");
}

}  // namespace

void RegisterServiceComponents(ComponentRegistry& r) {
    // The network first: the ads object reads it.
    r.Add<SimulatedAdNetwork>("SimulatedAdNetwork", CreationRank::Services, ReadSimulatedAdNetwork);
    r.Add<AdsManager>("AdsManager", CreationRank::Services, ReadAdsManager);
    r.Add<Analytics>("Analytics", CreationRank::Services);
    r.Add<FireManager>("FireManager", CreationRank::Services);
}

}  // namespace orc
