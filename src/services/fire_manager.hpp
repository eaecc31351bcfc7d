#pragma once
// The app-analytics sender: a login event once the service is set up, custom events with none or
// one parameter, the level events, and the milestone events of interstitials, rewarded videos and
// levels counted in the settings store. The service here writes each event as one line of
// analytics/app_events.jsonl in the data folder.
//
// At the first frame the service's dependency check runs on a thread of its own; the set-up that
// follows a good check (collection on, the sign-up user property, the login event) runs there too
// and touches only the service. The check's result comes back to the world's thread through
// World::PostToMainThread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "platform/behaviour.hpp"
#include "services/event_line.hpp"
#include "services/event_log.hpp"

namespace orc {

// The app-analytics service: its own state behind its own lock, as a client library is, because
// its set-up runs on the dependency check's thread.
class AppAnalyticsService {
public:
    enum class Dependencies { Available, Missing };
    using Param = std::variant<std::monostate, std::string_view, double, std::int64_t>;

    explicit AppAnalyticsService(const std::string& dataFolder);
    ~AppAnalyticsService();

    // Whether the event file's folder can be written (always, without a data folder).
    Dependencies CheckDependencies();
    void SetCollectionEnabled(bool on);
    void SetUserProperty(std::string name, std::string value);
    // Sends an event made at `gameTime` (negative: not on the game's thread); the failure's text
    // when the service refuses it (a bad name or value), else empty.
    std::string LogEvent(double gameTime, std::string_view name, std::string_view param = {}, const Param& value = {});
    // Writes what is held and waits for the writer (EventLog::Flush); HandOff does not wait.
    bool Flush();
    void HandOff();

    std::int64_t Count() const;
    std::string Path() const;
    bool SetUp() const;

private:
    mutable std::mutex mutex_;
    EventLog log_;
    EventLine line_;  // the event being written, its storage kept for the next
    std::string folder_;
    bool collection_ = false;
    std::string signUpMethod_;
};

class FireManager : public Behaviour {
public:
    static inline thread_local FireManager* inst = nullptr;

    void CustomEvent(std::string_view eventName);
    void CustomEvent(std::string_view eventName, std::string_view param1, std::string_view param2);
    void CustomEvent(std::string_view eventName, std::string_view param1, float score);
    void InterSeen();
    void VideoSeen();
    void LevelComplete();
    void LoginEvent();
    void LevelStart(int lvlNumber, std::string_view gameMode);
    void LevelEnd(int lvlNumber);
    void LevelEnd(std::string_view param1, std::string_view param2);
    void LevelUp(std::string_view param1, int param2);
    void LevelUp(std::string_view param1, std::string_view param2);

    // The dependency check's result once it came back to the world's thread.
    std::optional<bool> DependenciesAvailable() const { return dependencies_; }
    const AppAnalyticsService* Service() const { return service_.get(); }

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    // Counts an ad or a level in `key`; sends the milestone event of `names` for 10, 25, 50, 100.
    void Milestone(std::string_view key, int cap, const char* const names[4]);

    std::shared_ptr<AppAnalyticsService> service_;
    std::shared_ptr<bool> alive_;  // cleared when this object goes: a late result finds no one
    std::thread check_;
    std::optional<bool> dependencies_;
    bool registered_ = false;
};

}  // namespace orc
