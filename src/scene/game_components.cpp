// Every game area registers its component types here, in one list.
#include "scene/component_registry.hpp"

namespace orc {

void RegisterCoreComponents(ComponentRegistry& r);
void RegisterUiComponents(ComponentRegistry& r);
void RegisterPlayerComponents(ComponentRegistry& r);
void RegisterPlayerZoneComponents(ComponentRegistry& r);
void RegisterFarmComponents(ComponentRegistry& r);
void RegisterStaffComponents(ComponentRegistry& r);
void RegisterKitchenComponents(ComponentRegistry& r);
void RegisterCashComponents(ComponentRegistry& r);
void RegisterTableComponents(ComponentRegistry& r);
void RegisterDiningComponents(ComponentRegistry& r);

void RegisterGameComponents(ComponentRegistry& r) {
    RegisterCoreComponents(r);
    RegisterPlayerComponents(r);
    RegisterPlayerZoneComponents(r);
    RegisterUiComponents(r);
    RegisterFarmComponents(r);
    RegisterStaffComponents(r);
    RegisterKitchenComponents(r);
    RegisterCashComponents(r);
    RegisterTableComponents(r);
    RegisterDiningComponents(r);
}

}  // namespace orc
