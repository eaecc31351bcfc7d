/*
 * Fallback for stations without their own SendItem: logs the object's name and hands nothing out.
 */
#include "core/item_source_base.hpp"

#include "platform/log.hpp"

namespace orc {

bool ItemSourceBase::SendItem() {
    LogError("Not implemented exception=> {}", gameObject->name);
    return false;
}

}  // namespace orc
