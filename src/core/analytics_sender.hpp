#pragma once
// The one place the game's design events (purchases, level-ups) leave for the game-analytics
// service. Stations call ReportDesignEvent and know no more; the services layer installs the
// sender when the world is built. An event sent while none is installed is dropped, which is what
// every sender does when the analytics object is absent.
#include <string_view>

namespace orc {

class AnalyticsSender {
public:
    // Class-wide and thread-local, as GameManager's; null until a sender is installed.
    static inline thread_local AnalyticsSender* inst = nullptr;

    virtual void DesignEvent(std::string_view eventName) = 0;

protected:
    ~AnalyticsSender() = default;
};

// Hands `eventName` to the installed sender.
void ReportDesignEvent(std::string_view eventName);

}  // namespace orc
