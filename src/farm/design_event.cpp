#include "farm/design_event.hpp"

namespace orc {

void ReportDesignEvent(std::string_view /*eventName*/) {}

}  // namespace orc
