#include "services/fire_manager.hpp"

#include <unistd.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "core/settings_keys.hpp"
#include "platform/log.hpp"
#include "platform/portable.hpp"
#include "platform/safe_file.hpp"
#include "platform/world.hpp"
#include "services/single_instance.hpp"

namespace orc {
namespace {

// The service's rule for event and parameter names: 1 to 40 letters, digits and underscores,
// starting with a letter.
bool ValidName(std::string_view name) {
    if (name.empty() || name.size() > 40) return false;
    // Plain ASCII ranges keep the locale out of the decision: level_2 passes, 2nd does not.
    if (!((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) return false;
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

constexpr std::size_t kMaxTextValue = 100;
constexpr const char* kLevelParam = "level";  // the service's predefined level parameter

}  // namespace

AppAnalyticsService::AppAnalyticsService(const std::string& dataFolder)
    : log_(dataFolder, "app_events"), folder_(log_.Folder()) {}

AppAnalyticsService::~AppAnalyticsService() { Flush(); }

AppAnalyticsService::Dependencies AppAnalyticsService::CheckDependencies() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (folder_.empty()) return Dependencies::Available;
    if (!MakeFolder(folder_).empty()) return Dependencies::Missing;
    // Made fresh, never written through whatever stood at the name.
    const std::string probe = folder_ + "/.write_check";
    FileHandle out;
    const bool written = CreateFresh(probe, out).empty() && out.WriteAll("ok\n") == 0;
    out.Close();
    ::unlink(probe.c_str());
    return written ? Dependencies::Available : Dependencies::Missing;
}

void AppAnalyticsService::SetCollectionEnabled(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    collection_ = on;
}

void AppAnalyticsService::SetUserProperty(std::string name, std::string value) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Any other property name is ignored without a report.
    if (name == "sign_up_method") signUpMethod_ = std::move(value);
}

std::string AppAnalyticsService::LogEvent(double gameTime, std::string_view name, std::string_view param,
                                          const Param& value) {
    // The checks read only the arguments, so they run before the lock is taken. Messages quote at
    // most 40 characters of a bad name.
    if (!ValidName(name)) return "invalid event name '" + std::string(name.substr(0, 40)) + "'";
    // At most one of these pointers is set, the one matching the type held. With the default empty
    // value none is, and a value passed without a parameter name is ignored.
    const auto* text = std::get_if<std::string_view>(&value);
    const auto* number = std::get_if<double>(&value);
    const auto* whole = std::get_if<std::int64_t>(&value);
    if (!param.empty()) {
        if (!ValidName(param)) return "invalid parameter name '" + std::string(param.substr(0, 40)) + "'";
        if (text && text->size() > kMaxTextValue) return "parameter value longer than 100 characters";
        // JSON has no form for NaN or infinity.
        if (number && !std::isfinite(*number)) return "parameter value not a finite number";
    }
    const auto clientTime = static_cast<std::int64_t>(std::time(nullptr));
    std::lock_guard<std::mutex> lock(mutex_);
    // The line builder is shared between calls, so it is filled and handed to the log under the
    // same lock.
    line_.Begin().String("event", name).BeginObject("params");
    if (!param.empty()) {
        if (text) line_.String(param, *text);
        if (number) line_.Number(param, *number);
        if (whole) line_.Int(param, *whole);
    }
    line_.EndObject().Int("client_ts", clientTime);
    // A time of exactly 0 is still written; only a negative one leaves the field out.
    if (gameTime >= 0) line_.Number("game_time", gameTime);
    if (!signUpMethod_.empty())
        line_.BeginObject("user_properties").String("sign_up_method", signUpMethod_).EndObject();
    // The flag is recorded, not obeyed: an event sent before set-up finishes is still logged, with
    // collection false.
    line_.Bool("collection", collection_);
    log_.AppendLine(line_.End());
    return {};
}

bool AppAnalyticsService::Flush() {
    // The lock is held during the disk write, so an event logged from the other thread waits for
    // it.
    std::lock_guard<std::mutex> lock(mutex_);
    return log_.Flush();
}

void AppAnalyticsService::HandOff() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.HandOff();
}

std::int64_t AppAnalyticsService::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_.Count();
}

std::string AppAnalyticsService::Path() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_.Path();
}

bool AppAnalyticsService::SetUp() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return collection_;
}

void FireManager::Awake() {
    // An object that loses the claim gets no service and stays unregistered, which turns its Start
    // and OnDestroy into no-ops.
    if (!ClaimSingleInstance(inst, *this)) return;
    registered_ = true;
    service_ = std::make_shared<AppAnalyticsService>(world->Options().dataFolder);
    alive_ = std::make_shared<bool>(true);
}

void FireManager::Start() {
    if (!registered_ || check_.joinable()) return;
    // The check and the set-up after it touch only the service (kept alive by the thread).
    auto check = [service = service_, alive = alive_, w = world] {
        const bool ok = service->CheckDependencies() == AppAnalyticsService::Dependencies::Available;
        if (ok) {
            service->SetCollectionEnabled(true);
            service->SetUserProperty("sign_up_method", "Google");
            service->LogEvent(-1, "login", "method", std::string_view("Google"));
        }
        w->PostToMainThread([alive, ok] {
            if (!*alive || !inst) return;
            inst->dependencies_ = ok;
            if (!ok) LogWarning("Fire=> app analytics dependencies missing; not set up");
        });
    };
    // A build without threads checks here; the answer still comes at the start of a later frame.
    if constexpr (kThreads)
        check_ = std::thread(std::move(check));
    else
        check();
}

void FireManager::LoginEvent() {
    if (std::string error = service_->LogEvent(world->time.time, "login"); !error.empty())
        LogWarning("Fire===>" + error);
}

void FireManager::CustomEvent(std::string_view eventName) {
    if (std::string error = service_->LogEvent(world->time.time, eventName); !error.empty())
        LogWarning("Fire===>" + error);
}

void FireManager::CustomEvent(std::string_view eventName, std::string_view param1, std::string_view param2) {
    if (std::string error = service_->LogEvent(world->time.time, eventName, param1, param2); !error.empty())
        LogWarning("Fire=>" + error);
}

void FireManager::CustomEvent(std::string_view eventName, std::string_view param1, float score) {
    if (std::string error = service_->LogEvent(world->time.time, eventName, param1, static_cast<double>(score));
        !error.empty())
        LogWarning("Fire===>" + error);
}

void FireManager::Milestone(std::string_view key, int cap, const char* const names[4]) {
    Settings& settings = world->GetSettings();
    const int old = settings.GetInt(key, 0);
    // With a cap of 100 the stored count stops at 101, because an old value of 100 still passes. A
    // cap of 0 counts on without a limit.
    if (cap > 0 && old > cap) return;
    // A count at the top of int would overflow: it stays there (no milestone lies beyond).
    if (old == std::numeric_limits<int>::max()) return;
    settings.SetInt(key, old + 1);
    constexpr int kBefore[4] = {9, 24, 49, 99};
    for (int i = 0; i < 4; ++i) {
        // Compares the count before this call, so an old value of 9 means the tenth has just
        // happened. The count rises by one each time, so a milestone is passed once; a null name
        // skips it.
        if (old == kBefore[i] && names[i]) CustomEvent(names[i]);
    }
}

void FireManager::InterSeen() {
    static const char* const names[4] = {"InterstitalAds_10", "InterstitalAds_25", "InterstitalAds_50",
                                         "InterstitalAds_100"};
    Milestone(Keys::FireInterAd.name, 100, names);
}

void FireManager::VideoSeen() {
    static const char* const names[4] = {"RewardedAds_10", "RewardedAds_25", "RewardedAds_50", "RewardedAds_100"};
    Milestone(Keys::FireVideoAd.name, 0, names);
}

void FireManager::LevelComplete() {
    static const char* const names[4] = {"LevelsCompleted_10", "LevelsCompleted_25", nullptr, "LevelsCompleted_100"};
    Milestone(Keys::FireLvlCompleted.name, 100, names);
}

// The mode becomes the parameter's name, not its value: mode classic at level 7 logs classic: 7.
// It must therefore keep the rule for names, or the service refuses the event.
void FireManager::LevelStart(int lvlNumber, std::string_view gameMode) {
    service_->LogEvent(world->time.time, "level_start", gameMode.empty() ? std::string_view(kLevelParam) : gameMode,
                       static_cast<std::int64_t>(lvlNumber));
}

void FireManager::LevelEnd(int lvlNumber) {
    // Unlike in the custom events, the service's refusal text is not logged here or in the level
    // methods below.
    service_->LogEvent(world->time.time, "level_end", kLevelParam, static_cast<std::int64_t>(lvlNumber));
}

void FireManager::LevelEnd(std::string_view param1, std::string_view param2) {
    service_->LogEvent(world->time.time, "level_end", param1, param2);
}

void FireManager::LevelUp(std::string_view param1, int param2) {
    service_->LogEvent(world->time.time, "level_up", param1, static_cast<std::int64_t>(param2));
}

void FireManager::LevelUp(std::string_view param1, std::string_view param2) {
    service_->LogEvent(world->time.time, "level_up", param1, param2);
}

void FireManager::OnApplicationPause(bool paused) {
    if (paused && service_) service_->HandOff();
}

void FireManager::OnDestroy() {
    if (!registered_) return;
    // Joined first so that the login event is in the log before the flush, and because destroying
    // a joinable thread terminates the program.
    if (check_.joinable()) check_.join();
    *alive_ = false;
    service_->Flush();
    if (inst == this) inst = nullptr;
}

}  // namespace orc
