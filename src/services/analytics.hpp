#pragma once
// The game-analytics sender: design events (the stations' purchase and level-up keys), ad events
// and the timing of rewarded videos, progression events. Each event is written as one line of
// analytics/game_events.jsonl in the data folder, in the event shape of the service's collector
// (its shared annotations, the category's fields) plus the game clock ("game_time"), so the file
// could be sent as it is. The one object registers as Analytics::inst and as the game's
// AnalyticsSender while it lives.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/analytics_sender.hpp"
#include "platform/behaviour.hpp"
#include "services/event_line.hpp"
#include "services/event_log.hpp"

namespace orc {

enum class AdErrorKind { Unknown, InternalError, NoFill, InvalidRequest, Offline };
// The service's name of a kind ("unknown", "internal_error", "no_fill", "invalid_request", "offline").
std::string_view AdErrorName(AdErrorKind kind);

// The install's identity: a user id kept across launches and the number of sessions.
struct AnalyticsIdentity {
    std::string userId;
    int sessionNum = 0;
};

class Analytics : public Behaviour, public AnalyticsSender {
public:
    static inline thread_local Analytics* inst = nullptr;

    // A design event id the service takes: 1 to 5 segments split by ':', each 1 to 64 characters
    // of letters, digits, white space and - _ . ( ) ! ?.
    static bool ValidEventId(std::string_view id);
    static AdErrorKind GetLatestAdError(std::string_view error);

    void DesignEvent(std::string_view eventName) override;
    void AdShow_Inter();
    void AdFailed_Inter(std::string_view noAdError);
    void Ad_VideoTimerStart();
    void Ad_VideoTimerPause();
    void Ad_VideoTimerResume();
    void AdShow_VideoWithTime();
    void Ad_RewardReceived();
    void AdFailed_Reward(std::string_view noAdError);
    void ProgStart(std::string_view val1, std::string_view val2);
    void ProgComplete(std::string_view val1, std::string_view val2);
    void ProgFailed(std::string_view val1, std::string_view val2);

    const EventLog* Log() const { return log_.get(); }
    const AnalyticsIdentity& Identity() const { return identity_; }
    const std::string& SessionId() const { return sessionId_; }

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    // Starts the line of an event of `category` with the members every event carries.
    EventLine& Event(std::string_view category);
    void AdEvent(std::string_view action, std::string_view type, std::string_view adUnitId, std::string_view error,
                 double duration);
    void Progression(std::string_view status, std::string_view val1, std::string_view val2);
    // Closes the line begun by Event and appends it to the file.
    void Write();
    // The rewarded placement's timer, in real seconds (a video plays while the game's clock may stand).
    double VideoTimerValue() const;

    std::unique_ptr<EventLog> log_;
    EventLine line_;       // the event being written, its storage kept for the next
    std::string scratch_;  // an event id or a placement put together, its storage kept as well
    AnalyticsIdentity identity_;
    std::string sessionId_;
    double sessionStart_ = 0;
    bool registered_ = false;
    bool timerRunning_ = false;
    bool timerPaused_ = false;
    double timerStart_ = 0;    // real time the running part began
    double timerElapsed_ = 0;  // real seconds before the last pause
};

// A version 4 UUID ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx"), random per call.
std::string MakeUuid();
// The identity kept in `dataFolder`/analytics/install.json, with one more session counted; a new
// one when the file is missing or not one of ours (a warning says so). With an empty folder a
// fresh identity that is kept nowhere.
AnalyticsIdentity NextSessionIdentity(const std::string& dataFolder);
// Writes `id` back to that file, replaced whole and flushed to disk; the warning to log when it
// cannot be, else empty.
std::string KeepSessionIdentity(const std::string& dataFolder, const AnalyticsIdentity& id);

}  // namespace orc
