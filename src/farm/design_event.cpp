/*
 * Passes an event name to the registered sink, or drops it when none is registered.
 */
#include "farm/design_event.hpp"

namespace orc {

void ReportDesignEvent(std::string_view eventName) {
    if (DesignEventSink::inst) DesignEventSink::inst->DesignEvent(eventName);
}

}  // namespace orc
