#pragma once
// The component types content may name, how each reads its fields, and its creation rank: the
// creation steps of a scene run by rank, then in the order the content lists the components.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "content/fields.hpp"
#include "platform/game_object.hpp"

namespace orc {

// The fixed creation order of the scene: the registrations every other object reads come first,
// the tutorial step before the stations that read it, the area managers (farm, kitchen, dining)
// after every station they start, the long-lived services last.
namespace CreationRank {
inline constexpr int Registrations = 0;  // GameManager, UIManager, PlayerController, CashManager, InternetCheck
inline constexpr int Tutorial = 1;
inline constexpr int Default = 2;         // stations, widgets, everything else
inline constexpr int FarmManager = 3;
inline constexpr int KitchenManager = 4;
inline constexpr int DiningManager = 5;
inline constexpr int Services = 6;        // ads, analytics
}  // namespace CreationRank

class ComponentRegistry {
public:
    struct Entry {
        std::string type;
        int rank = CreationRank::Default;
        std::function<Behaviour*(GameObject&)> create;
        std::function<void(Behaviour&, const Fields&)> read;
        std::function<void(Behaviour&, const Fields&)> built;
    };

    // `read` fills the component's fields from content; every object and component of the scene
    // exists by then, so references resolve. `built` runs once every creation step of the scene
    // has: it refuses (Fields::Fail, ContentError) fields whose values gave nothing that works,
    // which only the creation step finds out (a floor that gives no navigation mesh).
    template <class T>
    void Add(std::string type, int rank, std::function<void(T&, const Fields&)> read = {},
             std::function<void(const T&, const Fields&)> built = {}) {
        Entry e;
        e.type = type;
        e.rank = rank;
        e.create = [](GameObject& o) -> Behaviour* { return o.AddComponent<T>(); };
        if (read) e.read = [read](Behaviour& b, const Fields& f) { read(static_cast<T&>(b), f); };
        if (built) e.built = [built](Behaviour& b, const Fields& f) { built(static_cast<const T&>(b), f); };
        entries_[std::move(type)] = std::move(e);
    }
    const Entry* Find(std::string_view type) const;

    // Every component type of the game, registered by the world builder (scene/game_components.cpp).
    static const ComponentRegistry& Game();

private:
    std::map<std::string, Entry, std::less<>> entries_;
};

// Each folder registers its own types in its *_components.cpp; ComponentRegistry::Game() calls
// them all, the engine's and the path finding's first, then RegisterGameComponents in the order
// it lists.
void RegisterEngineComponents(ComponentRegistry& r);  // scene/engine_components.cpp
void RegisterNavComponents(ComponentRegistry& r);     // scene/nav_components.cpp
void RegisterGameComponents(ComponentRegistry& r);    // scene/game_components.cpp
void RegisterCoreComponents(ComponentRegistry& r);
void RegisterPlayerComponents(ComponentRegistry& r);
void RegisterPlayerZoneComponents(ComponentRegistry& r);
void RegisterUiComponents(ComponentRegistry& r);
void RegisterFarmComponents(ComponentRegistry& r);
void RegisterStaffComponents(ComponentRegistry& r);
void RegisterKitchenComponents(ComponentRegistry& r);
void RegisterCashComponents(ComponentRegistry& r);
void RegisterTableComponents(ComponentRegistry& r);
void RegisterDiningComponents(ComponentRegistry& r);
void RegisterServiceComponents(ComponentRegistry& r);
void RegisterDiagnosticsComponents(ComponentRegistry& r);  // services/diagnostics_components.cpp

}  // namespace orc
