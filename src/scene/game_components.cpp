// Every game area registers its component types here, in one list.
#include "scene/component_registry.hpp"

namespace orc {

void RegisterCoreComponents(ComponentRegistry& r);
void RegisterUiComponents(ComponentRegistry& r);
void RegisterPlayerComponents(ComponentRegistry& r);
void RegisterFarmComponents(ComponentRegistry& r);
void RegisterKitchenComponents(ComponentRegistry& r);

void RegisterGameComponents(ComponentRegistry& r) {
    RegisterCoreComponents(r);
    RegisterPlayerComponents(r);
    RegisterUiComponents(r);
    RegisterFarmComponents(r);
    RegisterKitchenComponents(r);
}

}  // namespace orc
