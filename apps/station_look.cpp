#include "station_look.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "cash/cash_collect.hpp"
#include "dining/dining_bar.hpp"
#include "dining/dining_table.hpp"
#include "farm/item_source.hpp"
#include "kitchen/item_maker.hpp"
#include "person_look.hpp"
#include "platform/game_object.hpp"
#include "staff/unlock_npc.hpp"
#include "view_pen.hpp"

namespace orc::app {
namespace {

constexpr Rgba kBark{110, 75, 45, 255};
constexpr Rgba kDarkEdge{25, 25, 30, 230};

// Absolute values make a mirrored axis count by its size: (0.5, -2, 1) gives 2.
float Largest(Vec3 s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

// The object's right axis laid flat on the ground at unit length. An axis pointing straight up has
// nothing left once flattened, so the world's right takes its place.
Vec3 FlatRight(const GameObject& o) {
    Vec3 r = Vec3{o.Right().x, 0, o.Right().z}.Normalized();
    return r.SqrMagnitude() > 0 ? r : Vec3::Right();
}

// Lower case, because the name is also used inside a phrase, as in "Hire waiter". The return after
// the switch covers a value outside the enum and is never empty.
std::string StaffName(NpcType t) {
    switch (t) {
        case NpcType::Worker: return "farm worker";
        case NpcType::Waiter: return "waiter";
        case NpcType::Supervisor: return "supervisor";
    }
    return "staff";
}

ViewPersonKind StaffLook(NpcType t) {
    switch (t) {
        case NpcType::Worker: return ViewPersonKind::Worker;
        case NpcType::Waiter: return ViewPersonKind::Waiter;
        case NpcType::Supervisor: return ViewPersonKind::Supervisor;
    }
    return ViewPersonKind::Worker;
}

// The model a station grows in with, if it has one.
const GameObject* Model(const Behaviour& b) {
    if (const auto* s = dynamic_cast<const ItemSource*>(&b)) return s->itemToAnim;
    if (const auto* m = dynamic_cast<const ItemMaker*>(&b)) return m->itemToAnim;
    if (const auto* t = dynamic_cast<const Table*>(&b)) return t->itemToAnim;
    return nullptr;
}

}  // namespace

// The types are tried in turn and the first match decides. Fields a branch does not set keep their
// defaults, so a table has item None, and `hires` means something only for the Hiring kind.
std::optional<StationIdentity> IdentifyStation(const Behaviour& b) {
    StationIdentity id;
    if (const auto* s = dynamic_cast<const ItemSource*>(&b)) {
        id.item = s->itemName();
        // Grape is the one item tested for; a source of any other item is shown as an apple tree.
        id.kind = id.item == ItemName::Grape ? StationKind::GrapeVine : StationKind::AppleTree;
        id.name = id.item == ItemName::Grape ? "Grape vine" : "Apple tree";
    } else if (const auto* m = dynamic_cast<const ItemMaker*>(&b)) {
        id.kind = StationKind::Maker;
        id.item = m->madeItem;
        // A maker without a machine name is called after its product, the item's name followed by
        // " maker".
        id.name = m->machineName.empty() ? std::string(ToString(m->madeItem)) + " maker" : m->machineName;
    } else if (const auto* bar = dynamic_cast<const DiningBar*>(&b)) {
        (void)bar;
        id.kind = StationKind::Bar;
        id.name = "Bar";
    } else if (const auto* t = dynamic_cast<const Table*>(&b)) {
        id.kind = StationKind::Table;
        id.name = "Table for " + std::to_string(t->chairs.size());
    } else if (const auto* piece = dynamic_cast<const BarPiece*>(&b)) {
        // The first piece buys the counter with its first stool; each other piece one stool.
        id.kind = piece->index == 0 ? StationKind::Bar : StationKind::BarStool;
        // The index counts from 0 and the name from 1: piece 1 is "Bar stool 2".
        id.name = piece->index == 0 ? "Bar" : "Bar stool " + std::to_string(piece->index + 1);
    } else if (const auto* npc = dynamic_cast<const UnlockNPC*>(&b)) {
        id.kind = StationKind::Hiring;
        id.hires = npc->npcType;
        std::string who = StaffName(npc->npcType);
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF. Taking front() relies on StaffName never returning an empty string.
        who.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(who.front())));
        id.name = who;
    } else if (dynamic_cast<const CashCollect*>(&b)) {
        id.kind = StationKind::CashPile;
        id.name = "Cash";
    } else {
        return std::nullopt;
    }
    return id;
}

// The identity of a hiring zone carries the capitalised name, "Waiter", so the phrase is built
// again from the staff type to read "Hire waiter".
std::string ForSaleName(const StationIdentity& id) {
    if (id.kind == StationKind::Hiring) return "Hire " + StaffName(id.hires);
    return id.name;
}

void DrawPlant(ViewPen& pen, const ItemSource& source) {
    const GameObject* model = source.itemToAnim;
    if (!model || !model->ActiveInHierarchy()) return;
    float k = Largest(model->LossyScale());
    if (k < 0.01f) return;
    Vec3 at = model->Position();
    const ViewPen::Object plant(pen, at + Vec3{0, 1.0f, 0});
    if (source.itemName() != ItemName::Grape) {  // a tree: trunk and round crown
        pen.Line(ViewThing::Station, at, at + Vec3{0, 1.2f * k, 0}, 0.3f * k, kBark, 3);
        pen.Circle(ViewThing::Station, at + Vec3{0, 1.6f * k, 0}, 0.85f * k, {60, 145, 65, 255}, {30, 70, 30, 255});
        return;
    }
    // A vine: two posts, the wire between them and the leaves along it.
    Vec3 r = FlatRight(*model) * (0.8f * k);
    for (float s : {-1.0f, 1.0f}) pen.Line(ViewThing::Station, at + r * s, at + r * s + Vec3{0, 1.3f * k, 0}, 0.12f * k, kBark);
    pen.Line(ViewThing::Station, at - r + Vec3{0, 1.3f, 0}, at + r + Vec3{0, 1.3f, 0}, 0.06f * k, kBark);
    Vec3 f{r.z, 0, -r.x};
    pen.Footprint(ViewThing::Station, at + Vec3{0, 1.4f, 0}, r * 1.05f, f.Normalized() * (0.32f * k),
                  {95, 125, 55, 255}, {45, 70, 30, 255});
}

void DrawMakerSign(ViewPen& pen, const ItemMaker& maker) {
    const GameObject* body = maker.itemToAnim;
    if (!body || !body->ActiveInHierarchy() || Largest(body->LossyScale()) < 0.3f) return;
    Vec3 at = body->Position() + Vec3{0, 2.0f, 0};
    const ViewPen::Object sign(pen, at);
    pen.Circle(ViewThing::Station, at, 0.42f, {250, 250, 245, 235}, kDarkEdge);
    pen.Icon(ViewThing::Station, at + Vec3{0, 0.01f, 0}, 0.3f, maker.madeItem);
}

void DrawHiringSign(ViewPen& pen, Vec3 zoneCentre, NpcType hires) {
    ViewPersonKind kind = StaffLook(hires);
    DrawPerson(pen, ViewThing::Station, zoneCentre + Vec3{0, 1.0f, 0}, Vec3::Forward(), kind, PersonBody(kind));
}

void DrawBin(ViewPen& pen, Vec3 at, float radius) {
    // A can standing on the ground, its lid at `at`.
    const Vec3 ground{at.x, 0, at.z};
    const ViewPen::Object can(pen, ground + (at - ground) * 0.5f);
    pen.Line(ViewThing::Station, ground, at, radius * 2.0f, {95, 100, 105, 255});
    pen.Disc(ViewThing::Station, at, radius, {140, 145, 150, 255}, kDarkEdge);
    pen.Line(ViewThing::Station, at + Vec3{-radius * 0.4f, 0.02f, 0}, at + Vec3{radius * 0.4f, 0.02f, 0},
             radius * 0.12f, kDarkEdge);
}

// A component without a model falls back to its own object, which must then exist. The 2.6 puts
// the name above the maker's sign at 2.0.
Vec3 NameSpot(const Behaviour& b) {
    const GameObject* model = Model(b);
    Vec3 at = model ? model->Position() : b.gameObject->Position();
    return {at.x, at.y + 2.6f, at.z};
}

}  // namespace orc::app
