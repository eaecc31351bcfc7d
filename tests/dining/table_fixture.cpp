#include "dining/table_fixture.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine.hpp"
#include "platform/nrbf/json.hpp"
#include "support/record_files.hpp"

namespace orc::test {
namespace {
using nlohmann::json;

std::string TableName(int i) { return "Table" + std::to_string(i); }

// Cash bundles B1 to Bn, piled 0.1 apart and all inactive, so a stack starts out with nothing
// showing.
json Bundles(int n) {
    json out = json::array();
    for (int i = 0; i < n; ++i) {
        std::string name = "B";
        name += std::to_string(i + 1);  // not "B" + ...: GCC 12 warns falsely on that at -O3
        out.push_back({{"name", name}, {"position", {0, 0.1 * i, 0}}, {"active", false}});
    }
    return out;
}

// Paths to the bundles made by Bundles, relative to the object that holds the stack. Both
// functions need the same count and naming, or the component would point at objects that do not
// exist.
json BundlePaths(const std::string& stack, int n) {
    json out = json::array();
    for (int i = 0; i < n; ++i) out.push_back("./" + stack + "/B" + std::to_string(i + 1));
    return out;
}

// One seat with its chair component and the child objects that component refers to by path. A
// child renamed here must be renamed in the chair's fields as well.
json SeatObject(const TableSetup& t, int k) {
    json chair = {{"type", "Chair"},           {"chairTrans", "./Slide"}, {"sittingPoint", "./Sit"},
                  {"dropTrig", "./Drop"},      {"cashTrig", "./CashZone"},
                  {"dropPoints", {"./DropA", "./DropB", "./DropC"}},       {"spawnParent", "./Spawn"}};
    json children = {{{"name", "Slide"}},
                     {{"name", "Sit"}},
                     {{"name", "Spawn"}, {"position", {0, 0.9, 0.6}}},
                     {{"name", "Drop"}},
                     {{"name", "CashZone"}},
                     {{"name", "DropA"}, {"position", {-1, 0, 0}}},
                     {{"name", "DropB"}, {"position", {1, 0, 0}}},
                     {{"name", "DropC"}, {"position", {-1, 0, 0}}}};
    // Cash bundles live either on each seat or on the table, never both; TableObject makes the
    // opposite choice from the same flag.
    if (t.perSeat) {
        chair["cashes"] = BundlePaths("Stack", t.slots);
        children.push_back({{"name", "Stack"}, {"children", Bundles(t.slots)}});
    }
    // Centres the row of seats on the table, one unit apart: two seats stand at -0.5 and 0.5, four
    // at -1.5, -0.5, 0.5 and 1.5.
    double x = (k - 1) - (t.seats - 1) * 0.5;
    return {{"name", "Seat" + std::to_string(k)},
            {"position", {x, 0, -1.2}},
            {"components", {chair, {{"type", "VisibilityProbe"}, {"radius", 0.3}}, {{"type", "RenderChecking"}}}},
            {"children", children}};
}

// A table with its seats, model, unlock zone and player points. The chairs are listed in seat
// order, which is what lets Seat find seat k at index k - 1. The numbers in deps are table
// numbers, turned into names by TableName.
json TableObject(const TableSetup& t, int i) {
    json seats = json::array(), paths = json::array(), deps = json::array();
    for (int k = 1; k <= t.seats; ++k) {
        seats.push_back(SeatObject(t, k));
        paths.push_back("./Seat" + std::to_string(k));
    }
    for (int d : t.deps) deps.push_back("~/" + TableName(d));
    json comp = {{"type", "DiningTable"},
                 {"chairs", paths},
                 {"itemToAnim", "./Model"},
                 {"showUnlockAfterTutIndex", t.gate},
                 {"dependentToUnlock", deps},
                 {"seperateForEachChair", t.perSeat},
                 {"playerTargetPoints", {"./Points/Near", "./Points/Far"}},
                 {"unlockTrig", "./UnlockZone"},
                 {"unlockTxt", "./UnlockZone/Price"},
                 {"unlockBar", "./UnlockZone/Bar"}};
    json children = seats;
    if (!t.perSeat) {
        comp["cashes"] = BundlePaths("Stack", t.slots);
        children.push_back({{"name", "Stack"}, {"position", {1.5, 0, 0}}, {"children", Bundles(t.slots)}});
    }
    children.push_back({{"name", "Model"}, {"scale", {0, 0, 0}}});
    children.push_back({{"name", "UnlockZone"},
                        {"tag", "UnlockDiningTab"},
                        {"active", false},
                        {"position", {0, 0, -3}},
                        {"children",
                         {{{"name", "Price"}, {"components", {{{"type", "Text"}}}}},
                          {{"name", "Bar"}, {"components", {{{"type", "Image"}, {"fillAmount", 0}}}}}}}});
    children.push_back({{"name", "Points"},
                        {"children", {{{"name", "Near"}, {"position", {0, 0, -4}}}, {{"name", "Far"}, {"position", {3, 0, 3}}}}}});
    // Tables stand 8 apart along x, at 0, 8, 16 and so on, which leaves room for the seats, the
    // cash stack at 1.5 and the far player point at 3.
    return {{"name", TableName(i)},
            {"position", {8.0 * (i - 1), 0, 5}},
            {"components", {comp, {{"type", "VisibilityProbe"}, {"radius", 0.5}}, {{"type", "RenderChecking"}}}},
            {"children", children}};
}

// The whole scene: cash manager, tables and dining manager, with a bare template for cash and for
// customers. The tables are listed in the order of the setup, the same order in which Record
// writes their prices.
json DiningScene(const TableWorldSetup& setup) {
    json tables = json::array(), paths = json::array();
    for (std::size_t i = 0; i < setup.tables.size(); ++i) {
        tables.push_back(TableObject(setup.tables[i], static_cast<int>(i) + 1));
        paths.push_back("DiningTables/" + TableName(static_cast<int>(i) + 1));
    }
    // The asset name, controller and clip names must match what the TableWorld constructor
    // registers. The number of customers to spawn is 0; tests place guests through SeatCustomer.
    json manager = {{"type", "DiningManager"},
                    {"diningSo", "dining"},
                    {"diningTables", paths},
                    {"eatingController", "Customer"},
                    {"eatingClips", {"Eat0", "Eat1", "Eat2"}},
                    {"customerTemplates", {"TestCustomer"}},
                    {"spawnP1", "./P1"},
                    {"queuePoint", "./Queue"},
                    {"firstCustSpawnPoint", "./First"},
                    {"spawnP2", "./P2"},
                    {"customersToSpawn", 0}};
    return {{"objects",
             {{{"name", "CashManager"}, {"components", {{{"type", "CashManager"}, {"cashTemplate", "TestCash"}}}}},
              {{"name", "DiningTables"}, {"children", tables}},
              {{"name", "Dining"},
               {"components", {manager}},
               {"children",
                {{{"name", "P1"}, {"position", {20, 0, -10}}},
                 {{"name", "Queue"}, {"position", {20, 0, -5}}},
                 {{"name", "First"}, {"position", {20, 0, -8}}},
                 {{"name", "P2"}, {"position", {22, 0, -12}}}}}}}},
            {"templates",
             {{"TestCash", {{"name", "Cash"}, {"components", {{{"type", "Cash"}}}}}}, {"TestCustomer", {{"name", "Customer"}}}}}};
}

// Uses the kitchen given in the setup or else a single default maker. The player setting is copied
// last, so it replaces whatever a given kitchen had there.
KitchenSetup Kitchen(const TableWorldSetup& setup) {
    KitchenSetup k;
    if (setup.kitchen) k = *setup.kitchen;
    else k.makers = {MakerSetup{}};
    k.farm.player = setup.player;
    return k;
}
}  // namespace

// The kitchen world is made from the parameter s rather than the member, so it does not depend on
// the order in which the members are initialised.
TableWorld::TableWorld(const TableWorldSetup& s) : kw(Kitchen(s)), setup(s) {
    TestWorld& tw = kw.fw.tw;
    tw.Scene("scene/dining.json", DiningScene(setup).dump(1));
    // The asset carries the same record that Build can write as a save, with the same name, so
    // both describe the same tables.
    json asset = {{"datName", kSaveName}, {"diningData", nrbf::ToJson(Record(setup))}};
    tw.Asset("dining", "dining.json", asset.dump(1));
    // The kitchen's controllers and the eating clips the dining manager reads.
    tw.Animations(R"({"controllers": {
      "Source": {"default": "Idle", "clips": [
        {"name": "Idle", "loop": true}, {"name": "Baking", "loop": true, "whenBool": {"param": "Baking"}}]},
      "Chef": {"default": "Idle", "clips": [{"name": "Idle", "length": 1, "loop": true},
        {"name": "Making", "length": 1, "trigger": "Making", "speedParam": "MakingSpeed", "next": "Idle"}]},
      "Customer": {"default": "Idle", "clips": [{"name": "Idle", "loop": true},
        {"name": "Eat0", "length": 2}, {"name": "Eat1", "length": 3}, {"name": "Eat2", "length": 4}]}}})");
}

// The dining record for a setup: one price entry per table, numbered from 1, and a supervisor
// priced at 2000 with nothing paid.
DiningData TableWorld::Record(const TableWorldSetup& setup) {
    DiningData rec;
    rec.SpawnCustomerRegularly = setup.spawnRegularly;
    // Gives the list a value, though an empty one, before entries are pushed through it. With no
    // tables it stays empty rather than unset.
    rec.tablesUnlockPrice = ObjectArray<UnlockPriceData>::value_type{};
    for (std::size_t i = 0; i < setup.tables.size(); ++i)
        rec.tablesUnlockPrice->push_back(UnlockPriceData{static_cast<int>(i) + 1, setup.tables[i].price, setup.tables[i].paid});
    rec.barUnlockPrices = ObjectArray<UnlockPriceData>::value_type{};
    rec.supervisorUnlock = UnlockPriceData{1, 2000, 0};
    return rec;
}

std::string TableWorld::SavePath() const { return kw.fw.tw.DataDir() + "/" + kSaveName + ".Tovra"; }
DiningData TableWorld::ReadSave() const { return ReadRecordFile<DiningData>(SavePath()); }

// The save has to be on disk before the kitchen world starts, or the start could not load it.
// Afterwards the camera is turned away, which also runs a frame, so tests begin off screen with a
// world that has already stepped.
World& TableWorld::Build() {
    if (setup.saved) WriteRecordFile(SavePath(), Record(setup));
    World& w = kw.Build();
    ShowOnScreen(nullptr, false);
    return w;
}

// Throws for an unknown table number, which reads better in a failed test than a null dereference.
DiningTable& TableWorld::Table(int i) {
    GameObject* o = world().Find("DiningTables/" + TableName(i));
    if (!o) throw std::runtime_error("no table " + std::to_string(i));
    return *o->GetComponent<DiningTable>();
}

// Seat 1 is index 0. A seat of 0 wraps to a huge index, so at() throws for it just as it does for
// one past the end.
Chair& TableWorld::Seat(int table, int seat) { return *Table(table).chairs.at(static_cast<std::size_t>(seat - 1)); }

DiningManager& TableWorld::dining() { return *world().Find("Dining")->GetComponent<DiningManager>(); }
CashManager& TableWorld::cash() { return *world().Find("CashManager")->GetComponent<CashManager>(); }

Customer& TableWorld::SeatCustomer(int table, int seat, ItemName kind, int qty) {
    Chair& chair = Seat(table, seat);
    GameObject* o = world().CreateObject("Guest" + std::to_string(++guests_));
    o->SetPosition(chair.sittingPoint->Position());
    Customer* c = o->AddComponent<Customer>();
    world().AwakePending();
    c->SetControllerEnabled(false);  // seated
    c->currWork = CustomerWork::FoodWait;
    c->MyChair = &chair;
    chair.IsUsing = true;
    chair.MyCustomer = c;
    Table(table).ChairsUsed += 1;
    c->myOrder = std::make_shared<Order>(kind, qty, c);
    kitchen().AllOrders.push_back(c->myOrder);
    return *c;
}

// Makes one loose item per kind, in the order given; a repeated kind gives separate items. They
// are woken together once all have their names.
std::vector<Item*> TableWorld::Carry(std::initializer_list<ItemName> kinds) {
    std::vector<Item*> out;
    for (ItemName k : kinds) {
        Item* item = world().CreateObject("Carried")->AddComponent<Item>();
        item->itemName = k;
        out.push_back(item);
    }
    world().AwakePending();
    return out;
}

void TableWorld::ShowOnScreen(const GameObject* target, bool on) {
    GameObject* cam = world().mainCamera->gameObject;
    // Asking to show a null target falls through to the off-screen view.
    if (on && target) {
        // Eight up and eight back makes a 45 degree line to the target, so the pitch below puts it
        // in the centre of the view.
        cam->SetPosition(target->Position() + Vec3{0, 8, -8});
        cam->SetRotation(Quat::Euler(45, 0, 0));
    } else {
        // High above the map, looking at the sky.
        cam->SetPosition(Vec3{0, 200, 0});
        cam->SetRotation(Quat::Euler(-90, 0, 0));
    }
    // Runs a frame with the camera in its new place, so each call also moves the simulation
    // forward by one step.
    world().Step();
}

}  // namespace orc::test
