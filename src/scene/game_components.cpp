// Every game area registers its component types here, in one list.
#include "scene/component_registry.hpp"

namespace orc {

void RegisterGameComponents(ComponentRegistry& r) {
    (void)r;
}

}  // namespace orc
