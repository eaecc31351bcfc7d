// The registry of every component type the game's content may name: each folder's own
// registration, called from one list.
#include "content/component_registry.hpp"

namespace orc {

const ComponentRegistry& ComponentRegistry::Game() {
    static const ComponentRegistry registry = [] {
        ComponentRegistry r;
        RegisterEngineComponents(r);
        RegisterNavComponents(r);
        RegisterGameComponents(r);
        return r;
    }();
    return registry;
}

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
    RegisterServiceComponents(r);
    RegisterDiagnosticsComponents(r);
}

}  // namespace orc
