#pragma once
// The one place the game's design events (purchases, level-ups) leave for the game-analytics
// service. The service, when it comes, implements DesignEventSink and registers as its inst while
// it lives; until then (and in a game without one) an event is dropped here, which is what every
// sender does when the analytics object is absent. Every sender calls ReportDesignEvent and
// nothing else.
#include <string_view>

namespace orc {

class DesignEventSink {
public:
    static inline thread_local DesignEventSink* inst = nullptr;
    virtual ~DesignEventSink() = default;
    virtual void DesignEvent(std::string_view eventName) = 0;
};

void ReportDesignEvent(std::string_view eventName);

}  // namespace orc
