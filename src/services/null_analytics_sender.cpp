#include "services/null_analytics_sender.hpp"

#include "platform/world.hpp"

namespace orc {

void NullAnalyticsSender::DesignEvent(std::string_view /*eventName*/) {}

namespace {
NullAnalyticsSender sender;
}

bool NullAnalyticsSender::IsInstalled() { return AnalyticsSender::inst == &sender; }

void NullAnalyticsSender::Install(World& world) {
    // A sender installed already (a test's recorder, a real service) keeps the events.
    if (AnalyticsSender::inst) return;
    AnalyticsSender::inst = &sender;
    world.OnWorldDestroyed([] {
        if (AnalyticsSender::inst == &sender) AnalyticsSender::inst = nullptr;
    });
}

}  // namespace orc
