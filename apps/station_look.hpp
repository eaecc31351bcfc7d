#pragma once
// What each station is called and how it looks beyond the box models the scene gives it: an
// apple tree's crown, a grape vine on its trellis, the made item's sign over a maker, the bin's
// can, the figure of the staff a hiring zone hires. The names are the player's words: "Apple
// tree", the maker's own machine name, "Table for 4", "Bar stool 2", "Hire waiter".
#include <optional>
#include <string>

#include "core/item_name.hpp"
#include "platform/math.hpp"
#include "view_frame.hpp"

namespace orc {
class Behaviour;
class GameObject;
class ItemMaker;
class ItemSource;
}  // namespace orc

namespace orc::app {

class ViewPen;

struct StationIdentity {
    StationKind kind = StationKind::Maker;
    std::string name;  // of the working station
    ItemName item = ItemName::None;
    NpcType hires = NpcType::Worker;
};

// The identity of a station component (a source, maker, table, the bar or one of its pieces, a
// hiring zone, the start cash pile); none for any other component.
std::optional<StationIdentity> IdentifyStation(const Behaviour& b);
// The name an open unlock zone shows: what paying there buys.
std::string ForSaleName(const StationIdentity& id);
// The bin's name: it has no component of its own, only its zone.
inline constexpr const char* kBinName = "Bin";

// The plant of a source, grown in with its model (nothing while the model is scaled away).
void DrawPlant(ViewPen& pen, const ItemSource& source);
// The sign over a bought maker: a plate with the icon of what it makes.
void DrawMakerSign(ViewPen& pen, const ItemMaker& maker);
// On an open hiring zone, the figure of the staff member it hires.
void DrawHiringSign(ViewPen& pen, Vec3 zoneCentre, NpcType hires);
// A bin can standing on the ground, with its lid at `at`.
void DrawBin(ViewPen& pen, Vec3 at, float radius);

// Where the name of a working station stands: over its model (or its object).
Vec3 NameSpot(const Behaviour& b);

}  // namespace orc::app
