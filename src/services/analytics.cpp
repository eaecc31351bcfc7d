#include "services/analytics.hpp"

#include <cstdio>
#include <ctime>
#include <random>

#include "platform/json_limits.hpp"
#include "platform/log.hpp"
#include "platform/safe_file.hpp"
#include "platform/world.hpp"
#include "services/ads_manager.hpp"
#include "services/null_analytics_sender.hpp"
#include "services/single_instance.hpp"

namespace orc {
namespace {

constexpr const char* kSdkVersion = "orchardine 0.1";
constexpr const char* kAdNetwork = "admob";
constexpr std::size_t kMaxIdentityBytes = 1024;

// Accepts just the form MakeUuid prints: 32 lowercase hex digits with hyphens at offsets 8, 13, 18
// and 23. Uppercase digits are refused; the version and variant digits are not examined.
bool IsUuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Unknown leaves the switch and shares the final return with values outside the enumeration, so
// the result is never empty.
std::string_view AdErrorName(AdErrorKind kind) {
    switch (kind) {
        case AdErrorKind::InternalError: return "internal_error";
        case AdErrorKind::NoFill: return "no_fill";
        case AdErrorKind::InvalidRequest: return "invalid_request";
        case AdErrorKind::Offline: return "offline";
        case AdErrorKind::Unknown: break;
    }
    return "unknown";
}

std::string MakeUuid() {
    // Its own generator, never the world's: an install's or a launch's identity must not shift the
    // game's random draws, or a game would play differently by whether its analytics folder exists.
    static thread_local std::mt19937 r{std::random_device{}()};
    unsigned char b[16];
    // Four 32-bit draws fill the 16 bytes, low byte first: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 16; i += 4) {
        const std::uint32_t v = r();
        for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    // The high half of byte 6 becomes the version digit 4, so 0xab turns into 0x4b. In byte 8 the
    // top two bits become 10, so 0xff turns into 0xbf and that group starts with 8, 9, a or b.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return out;
}

AnalyticsIdentity NextSessionIdentity(const std::string& dataFolder) {
    AnalyticsIdentity id;
    if (dataFolder.empty()) return {MakeUuid(), 1};
    const std::string file = dataFolder + "/analytics/install.json";
    std::string text, error;
    const FileStatus read = ReadRegularFile(file, text, error, {.maxBytes = kMaxIdentityBytes, .kind = "install identity"});
    if (read != FileStatus::Missing) {
        nlohmann::json j = read != FileStatus::Done || JsonNestsDeeperThan(text, 2)
                               ? nlohmann::json()
                               : nlohmann::json::parse(text, nullptr, false);
        if (j.is_object() && j.size() == 2 && j.contains("user_id") && j["user_id"].is_string() &&
            IsUuid(j["user_id"].get<std::string>()) && j.contains("session_num") &&
            j["session_num"].is_number_integer() && j["session_num"].get<std::int64_t>() >= 0 &&
            j["session_num"].get<std::int64_t>() < 1000000000) {
            id.userId = j["user_id"].get<std::string>();
            id.sessionNum = static_cast<int>(j["session_num"].get<std::int64_t>());
        } else {
            LogWarning("analytics: {} is not an install identity; a new one is made", file);
        }
    }
    if (id.userId.empty()) id = {MakeUuid(), 0};
    ++id.sessionNum;
    return id;
}

std::string KeepSessionIdentity(const std::string& dataFolder, const AnalyticsIdentity& id) {
    const std::string folder = dataFolder + "/analytics";
    const std::string file = folder + "/install.json";
    std::string error = MakeFolder(folder);
    if (error.empty()) {
        const std::string bytes =
            nlohmann::ordered_json{{"user_id", id.userId}, {"session_num", id.sessionNum}}.dump() + "\n";
        error = WriteFileAtomically(file, bytes);
    }
    return error.empty() ? error : "analytics: cannot keep the install identity in " + file + ": " + error;
}

bool Analytics::ValidEventId(std::string_view id) {
    int segments = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = id.find(':', start);
        const std::string_view seg =
            id.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // An empty id, a leading or trailing colon and a doubled colon all yield an empty segment
        // and fail here. For "a:b:" the last search starts at the end of the text and finds
        // nothing. A sixth segment fails on the count.
        if (seg.empty() || seg.size() > 64 || ++segments > 5) return false;
        for (char c : seg) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                            c == '-' || c == '_' || c == '.' || c == '(' || c == ')' || c == '!' || c == '?';
            if (!ok) return false;
        }
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

// The match is exact and case-sensitive, apart from the two listed spellings of the network error.
// Other text, including an empty string, gives Unknown. No earlier error is remembered.
AdErrorKind Analytics::GetLatestAdError(std::string_view error) {
    if (error == "Internal error") return AdErrorKind::InternalError;
    if (error == "No fill") return AdErrorKind::NoFill;
    if (error == "Invalid request") return AdErrorKind::InvalidRequest;
    if (error == "Network error" || error == "Network Error") return AdErrorKind::Offline;
    return AdErrorKind::Unknown;
}

void Analytics::Awake() {
    if (!ClaimSingleInstance(inst, *this)) return;
    registered_ = true;
    // The world starts with a sender that drops everything; a test's recorder keeps its place.
    if (!AnalyticsSender::inst || NullAnalyticsSender::IsInstalled()) AnalyticsSender::inst = this;
    const std::string& folder = world->Options().dataFolder;
    log_ = std::make_unique<EventLog>(folder, "game_events");
    identity_ = NextSessionIdentity(folder);
    // The identity is written, and flushed to outlast a power loss, by the log's writer, before
    // any event that names it: a kill before then loses only this session's count, with its
    // events, which were never written either.
    if (!folder.empty())
        log_->RunOnWriter([folder, id = identity_] { return KeepSessionIdentity(folder, id); });
    sessionId_ = MakeUuid();
    sessionStart_ = world->time.unscaledTime;
    scratch_.reserve(EventLine::kPreparedBytes);
    Event("user");
    Write();
}

// The returned reference is to line_ itself, so callers append their members to it before Write
// closes the object. client_ts comes from the wall clock, while game_time follows the game's own
// clock.
EventLine& Analytics::Event(std::string_view category) {
    return line_.Begin()
        .String("category", category)
        .Int("v", 2)
        .String("user_id", identity_.userId)
        .String("session_id", sessionId_)
        .Int("session_num", identity_.sessionNum)
        .Int("client_ts", static_cast<std::int64_t>(std::time(nullptr)))
        .String("device", "unknown")
        .String("manufacturer", "unknown")
        .String("platform", "unknown")
        .String("os_version", "unknown")
        .String("sdk_version", kSdkVersion)
        .Number("game_time", world->time.time);
}

// Without a log the finished line is discarded, so events sent before Awake cause no error and
// leave no record.
void Analytics::Write() {
    const std::string_view line = line_.End();
    if (log_) log_->AppendLine(line);
}

void Analytics::DesignEvent(std::string_view eventName) {
    EventLine& e = Event("design").String("event_id", eventName);
    // The maker level-up keys have six segments, one more than the service takes: the key is kept
    // as the game gives it, and flagged, so that no purchase is lost from the record.
    if (!ValidEventId(eventName)) e.Bool("id_valid", false);
    Write();
}

// A negative duration means there is none to report; zero is a real value and is written. The
// error text is used for "failed_show" alone.
void Analytics::AdEvent(std::string_view action, std::string_view type, std::string_view adUnitId,
                        std::string_view error, double duration) {
    scratch_.assign("[").append(adUnitId).append("]");
    EventLine& e = Event("ads")
                       .String("ad_action", action)
                       .String("ad_type", type)
                       .String("ad_sdk_name", kAdNetwork)
                       .String("ad_placement", scratch_);
    if (action == "failed_show") e.String("ad_fail_show_reason", AdErrorName(GetLatestAdError(error)));
    if (duration >= 0) e.Number("ad_duration", duration);
    Write();
}

void Analytics::AdShow_Inter() { AdEvent("show", "interstitial", AdsManager::InterstitialAdUnitId, {}, -1); }
void Analytics::AdFailed_Inter(std::string_view noAdError) {
    AdEvent("failed_show", "interstitial", AdsManager::InterstitialAdUnitId, noAdError, -1);
}
void Analytics::Ad_RewardReceived() {
    AdEvent("reward_received", "rewarded_video", AdsManager::RewardedAdUnitId, {}, -1);
}
void Analytics::AdFailed_Reward(std::string_view noAdError) {
    AdEvent("failed_show", "rewarded_video", AdsManager::RewardedAdUnitId, noAdError, -1);
}

// Adds the time banked by earlier pauses to the part now running. Started at 10, paused at 14,
// resumed at 20 and read at 23, it gives 4 + 3 = 7 seconds. With no timer running it gives 0.
double Analytics::VideoTimerValue() const {
    if (!timerRunning_) return 0;
    return timerElapsed_ + (timerPaused_ ? 0 : world->time.unscaledTime - timerStart_);
}

// Starting again while a timer runs discards the time gathered so far.
void Analytics::Ad_VideoTimerStart() {
    timerRunning_ = true;
    timerPaused_ = false;
    timerElapsed_ = 0;
    timerStart_ = world->time.unscaledTime;
}

void Analytics::Ad_VideoTimerPause() {
    if (!timerRunning_ || timerPaused_) return;
    // The time must be banked before timerPaused_ is set, because VideoTimerValue leaves out the
    // running part once paused.
    timerElapsed_ = VideoTimerValue();
    timerPaused_ = true;
}

void Analytics::Ad_VideoTimerResume() {
    // Resuming a timer that is not paused would move timerStart_ forward and lose the running
    // part, so such a call is ignored.
    if (!timerRunning_ || !timerPaused_) return;
    timerPaused_ = false;
    timerStart_ = world->time.unscaledTime;
}

void Analytics::AdShow_VideoWithTime() {
    // Read before the flags are cleared, since a stopped timer reads 0. If no timer was started,
    // the event carries a duration of 0. Rounding turns 12.3456 into 12.346.
    const double seconds = VideoTimerValue();
    timerRunning_ = timerPaused_ = false;
    // Whole milliseconds: the file reads the same however the clock's digits fall.
    AdEvent("show", "rewarded_video", AdsManager::RewardedAdUnitId, {},
            static_cast<double>(static_cast<std::int64_t>(seconds * 1000.0 + 0.5)) / 1000.0);
}

void Analytics::Progression(std::string_view status, std::string_view val1, std::string_view val2) {
    // Status "Start" with "world" and "3" gives "Start:world:3"; an empty val2 adds no trailing
    // colon. The status uses up one of the five segments ValidEventId allows.
    scratch_.assign(status).append(":").append(val1);
    if (!val2.empty()) scratch_.append(":").append(val2);
    EventLine& e = Event("progression").String("event_id", scratch_);
    if (!ValidEventId(scratch_)) e.Bool("id_valid", false);
    Write();
}

void Analytics::ProgStart(std::string_view val1, std::string_view val2) { Progression("Start", val1, val2); }
void Analytics::ProgComplete(std::string_view val1, std::string_view val2) { Progression("Complete", val1, val2); }
void Analytics::ProgFailed(std::string_view val1, std::string_view val2) { Progression("Fail", val1, val2); }

void Analytics::OnApplicationPause(bool paused) {
    if (paused && log_) log_->HandOff();
}

void Analytics::OnDestroy() {
    if (!registered_) return;
    // The cast drops the fraction: 59.9 seconds is recorded as 59.
    Event("session_end").Int("length", static_cast<std::int64_t>(world->time.unscaledTime - sessionStart_));
    Write();
    if (log_) log_->Flush();
    // Each pointer is cleared only if it still names this object, because Awake may have left
    // another sender in place.
    if (inst == this) inst = nullptr;
    if (AnalyticsSender::inst == this) AnalyticsSender::inst = nullptr;
}

}  // namespace orc
