#pragma once
// The one place the game's design events (purchases, level-ups) leave for the game-analytics
// service. No analytics service is part of the game yet, so an event is dropped here, which is
// what every sender does when the analytics object is absent; the service, when it comes, is
// reached from this function and from nowhere else.
#include <string_view>

namespace orc {

void ReportDesignEvent(std::string_view eventName);

}  // namespace orc
