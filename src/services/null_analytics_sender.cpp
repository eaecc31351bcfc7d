#include "services/null_analytics_sender.hpp"

#include "platform/world.hpp"

namespace orc {

void NullAnalyticsSender::DesignEvent(std::string_view /*eventName*/) {}

void NullAnalyticsSender::Install(World& world) {
    static NullAnalyticsSender sender;
    // A sender installed already (a test's recorder, a real service) keeps the events.
    if (AnalyticsSender::inst) return;
    AnalyticsSender::inst = &sender;
    world.OnWorldDestroyed([] {
        if (AnalyticsSender::inst == &sender) AnalyticsSender::inst = nullptr;
    });
}

}  // namespace orc
