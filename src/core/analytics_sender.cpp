/*
 * Forwards event names to the sender installed on the calling thread.
 */
#include "core/analytics_sender.hpp"

namespace orc {

void ReportDesignEvent(std::string_view eventName) {
    if (AnalyticsSender::inst) AnalyticsSender::inst->DesignEvent(eventName);
}

}  // namespace orc
