// Content names of the dining tables and their seats.
#include <string>

#include "content/component_registry.hpp"
#include "core/render_checking.hpp"
#include "dining/chair.hpp"
#include "dining/dining_bar.hpp"
#include "dining/dining_table.hpp"
#include "dining/table.hpp"
#include "platform/engine.hpp"

namespace orc {
namespace {

// A checker named in the content wins; otherwise the object's own is looked up. Table::OnScreen
// copes with a null one and then answers false.
RenderChecking* ReadChecker(const Fields& f, GameObject& self) {
    if (f.Has("rndChecker")) return f.Component<RenderChecking>("rndChecker");
    return self.GetComponent<RenderChecking>();
}

// Tables and seats have the same three layout fields, so both readers come through here. Content
// may leave them out.
void ReadLayout(const Fields& f, std::string& simpleCashTemplate, Vec3& cashOffset, GameObject*& cashPoint) {
    simpleCashTemplate = f.String("simpleCashTemplate", "");
    cashOffset = f.Vector("cashOffset", Vec3{});
    cashPoint = f.OptionalObject("cashPoint");
}

// What every kind of table reads.
void ReadTable(Table& t, const Fields& f) {
    t.rndChecker = ReadChecker(f, *t.gameObject);
    t.chairs = f.Components<Chair>("chairs");
    if (t.chairs.empty()) f.Fail("chairs", "at least one seat");
    for (std::size_t i = 0; i < t.chairs.size(); ++i) {
        for (std::size_t k = 0; k < i; ++k) {
            if (t.chairs[k] == t.chairs[i]) f.Fail("chairs", "distinct seats, found '" + t.chairs[i]->gameObject->name + "' twice");
        }
    }
    // A seat listed by a table belongs to it, wherever it hangs in the scene.
    for (Chair* c : t.chairs) {
        if (!c->myTable) c->myTable = &t;
    }
    t.itemToAnim = f.Object("itemToAnim");
    t.showUnlockAfterTutIndex = f.Int("showUnlockAfterTutIndex", t.showUnlockAfterTutIndex);
    if (f.Has("dependentToUnlock")) {
        for (Table* d : f.Components<Table>("dependentToUnlock")) {
            if (d == &t) f.Fail("dependentToUnlock", "other tables (a table cannot wait for itself)");
            t.dependentToUnlock.push_back(d);
        }
        t.MakeRoomForDependencies();
    }
    if (f.Has("dropColliders")) t.dropColliders = f.Objects("dropColliders");
    t.seperateForEachChair = f.Bool("seperateForEachChair", false);
    ReadLayout(f, t.simpleCashTemplate, t.cashOffset, t.cashPoint);
    t.cashes = f.Has("cashes") ? f.Objects("cashes") : std::vector<GameObject*>{};
    if (!t.seperateForEachChair && t.cashes.empty()) f.Fail("cashes", "at least one bundle slot on a table with one stack");
}

void ReadDiningTable(DiningTable& t, const Fields& f) {
    ReadTable(t, f);
    t.playerTargetPoints = f.Objects("playerTargetPoints");
    t.unlockTrig = f.Object("unlockTrig");
    t.unlockTxt = f.Component<Text>("unlockTxt");
    t.unlockBar = f.Component<Image>("unlockBar");
}

void ReadBarPiece(BarPiece& p, const Fields& f) {
    p.unlockTrig = f.Object("unlockTrig");
    if (p.unlockTrig->tag != "UnlockDiningBar")
        f.Fail("unlockTrig", "a zone tagged \"UnlockDiningBar\", found '" + p.unlockTrig->tag + "'");
    if (p.unlockTrig->GetComponentInParent<BarPiece>() != &p)
        f.Fail("unlockTrig", "the piece's own zone, placed inside its object (the player finds the piece among the zone's parents)");
    // Text and bar are optional for a piece of the bar, whereas ReadDiningTable requires both.
    p.unlockTxt = f.OptionalComponent<Text>("unlockTxt");
    p.unlockBar = f.OptionalComponent<Image>("unlockBar");
}

void ReadDiningBar(DiningBar& b, const Fields& f) {
    // Has to come first: the checks below use the flag and the seats that it fills in.
    ReadTable(b, f);
    if (!b.seperateForEachChair) f.Fail("seperateForEachChair", "true: every stool of the bar keeps its own cash");
    b.pieces = f.Components<BarPiece>("pieces");
    if (b.pieces.size() != b.chairs.size())
        f.Fail("pieces", "one piece per stool (" + std::to_string(b.chairs.size()) + "), entry i buying stool i");
    for (std::size_t i = 0; i < b.pieces.size(); ++i) {
        // The link and the index come from the list, not from the piece's own fields. Reordering
        // "pieces" therefore changes which stool each one buys: the third entry gets index 2.
        b.pieces[i]->bar = &b;
        b.pieces[i]->index = static_cast<int>(i);
    }
    b.playerTargetPoints = f.Objects("playerTargetPoints");
    if (b.playerTargetPoints.size() != b.chairs.size())
        f.Fail("playerTargetPoints", "one point per stool (" + std::to_string(b.chairs.size()) + ")");
}

void ReadChair(Chair& c, const Fields& f) {
    // Written only when the field is present. A plain assignment could wipe out the link that
    // ReadTable makes if the table is read before its seats.
    if (f.Has("myTable")) c.myTable = f.OptionalComponent<Table>("myTable");
    c.rndChecker = ReadChecker(f, *c.gameObject);
    c.isChair = f.Bool("isChair", c.isChair);
    c.chairTrans = f.OptionalObject("chairTrans");
    // Only a seat with isChair set needs the model; a stool may leave it out.
    if (c.isChair && !c.chairTrans) f.Fail("chairTrans", "the seat model a chair slides");
    c.sittingPoint = f.Object("sittingPoint");
    c.dropTrig = f.OptionalObject("dropTrig");
    c.dropPoints = f.Has("dropPoints") ? f.Objects("dropPoints") : std::vector<GameObject*>{};
    c.Unloked = f.Bool("Unloked", false);
    c.spawnParent = f.Object("spawnParent");
    ReadLayout(f, c.simpleCashTemplate, c.cashOffset, c.cashPoint);
    c.cashTrig = f.OptionalObject("cashTrig");
    c.cashes = f.Has("cashes") ? f.Objects("cashes") : std::vector<GameObject*>{};
}

}  // namespace

// The quoted names are the ones content uses to ask for a component, so changing one breaks the
// scenes that contain it.
void RegisterTableComponents(ComponentRegistry& r) {
    r.Add<DiningTable>("DiningTable", CreationRank::Default, ReadDiningTable);
    r.Add<Chair>("Chair", CreationRank::Default, ReadChair);
    r.Add<DiningBar>("DiningBar", CreationRank::Default, ReadDiningBar);
    r.Add<BarPiece>("BarPiece", CreationRank::Default, ReadBarPiece);
}

}  // namespace orc
