/*
 * Turns a FarmSetup into scene, template and asset JSON and gives tests handles on the world built
 * from it. The constructor registers the content, Build makes the world, and the accessors then
 * look objects up under "Farm" by name. Those names are the shared key: source, worker and ladder
 * names are spelled alike in the objects, in the paths of the FarmManager component and in the
 * assets. Record serves both as the default record in the farm asset and as the value tests save
 * or compare with. A save meant for the first load has to be written before Build.
 */
#include "farm/farm_fixture.hpp"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/nav/straight_path_finder.hpp"
#include "platform/nrbf/json.hpp"
#include "support/core_scene.hpp"
#include "support/record_files.hpp"

namespace orc::test {
namespace {
using nlohmann::json;

// Kind "Apple" with id 2 gives "AppleSource2". Dependencies and the accessors' arguments must be
// spelled this way too, and two setups of the same kind and id get the same name.
std::string SourceName(const SourceSetup& s) { return s.kind + "Source" + std::to_string(s.id); }

json SourceObject(const SourceSetup& s, int index) {
    json spots = json::array(), spotPaths = json::array();
    for (int i = 0; i < s.spots; ++i) {
        // Object and path come from the same name, so pickedItems keeps the order of the spots.
        // Three spots stand at x = 0, 0.5 and 1.
        std::string n = "Spot" + std::to_string(i + 1);
        spots.push_back({{"name", n}, {"position", {0.5 * i, 1.5, 0}}, {"active", false}});
        spotPaths.push_back("./Model/" + n);
    }
    // An explicit array stays [] when there are no dependencies; a default json would be null.
    json deps = json::array();
    for (const std::string& d : s.deps) deps.push_back("~/" + d);
    // In these braces a list of pairs that each start with a string becomes an object, so a lone
    // component or child needs one more pair of braces to be an array of one.
    return {
        {"name", SourceName(s)},
        {"position", {5.0 * index, 0, 10}},
        {"components",
         {{{"type", "ItemSource"}, {"itemName", s.kind}, {"id", s.id}, {"showUnlockAfterTutIndex", s.gate},
           {"itemToAnim", "./Model"}, {"playerTargetPoints", {"./Points/Near", "./Points/Far"}},
           {"unlockTrig", "./UnlockZone"}, {"unlockTxt", "./UnlockZone/Price"}, {"unlockBar", "./UnlockZone/Bar"},
           {"pickedItems", spotPaths}, {"pickPoint", "./PickPoint"}, {"dependentToUnlock", deps}},
          {{"type", "Animator"}, {"controller", "Source"}}}},
        {"children",
         {{{"name", "Model"}, {"scale", {0, 0, 0}}, {"children", spots}},
          {{"name", "PickZone"}, {"tag", "ItemSource"},
           {"components", {{{"type", "Collider"}, {"isTrigger", true}, {"size", {3, 2, 3}}}}}},
          {{"name", "UnlockZone"}, {"tag", "UnlockItemSource"}, {"active", false},
           {"components", {{{"type", "Collider"}, {"isTrigger", true}, {"size", {2, 2, 2}}}}},
           {"children",
            {{{"name", "Price"}, {"components", {{{"type", "Text"}}}}},
             {{"name", "Bar"}, {"components", {{{"type", "Image"}, {"fillAmount", 0}}}}}}}},
          {{"name", "Points"},
           {"children", {{{"name", "Near"}, {"position", {0, 0, -1.2}}}, {{"name", "Far"}, {"position", {1.2, 0, 1.2}}}}}},
          {{"name", "PickPoint"}, {"position", {-1.3, 0, 0}}}}},
    };
}

json HiringObject(int id, int gate, bool chained) {
    json deps = json::array();
    // The first zone has none before it. With chaining, zone 3 waits for "~/WorkerHiring2".
    if (chained && id > 1) deps.push_back("~/WorkerHiring" + std::to_string(id - 1));
    return {
        {"name", "WorkerHiring" + std::to_string(id)},
        {"position", {-5, 0, 5.0 * (id - 1)}},
        {"components",
         {{{"type", "UnlockNPC"}, {"npcType", "Worker"}, {"showUnlockAfterTutIndex", gate}, {"unlockTrig", "./UnlockZone"},
           {"unlockTxt", "./UnlockZone/Price"}, {"unlockBar", "./UnlockZone/Bar"}, {"playerTargetPoints", {"./Points/Near"}},
           {"dependentToUnlock", deps}}}},
        {"children",
         {{{"name", "UnlockZone"}, {"tag", "UnlockNPC"}, {"active", false},
           {"components", {{{"type", "Collider"}, {"isTrigger", true}, {"size", {2, 2, 2}}}}},
           {"children",
            {{{"name", "Price"}, {"components", {{{"type", "Text"}}}}},
             {{"name", "Bar"}, {"components", {{{"type", "Image"}, {"fillAmount", 0}}}}}}}},
          {{"name", "Points"}, {"children", {{{"name", "Near"}, {"position", {0, 0, -1.5}}}}}}}},
    };
}

json FarmScene(const FarmSetup& setup) {
    json sources = json::array(), paths = json::array(), ladders = json::array();
    for (std::size_t i = 0; i < setup.sources.size(); ++i) {
        sources.push_back(SourceObject(setup.sources[i], static_cast<int>(i)));
        paths.push_back("./" + SourceName(setup.sources[i]));
    }
    // The constructor registers an asset under each of these names, so both loops must count the
    // workers alike.
    for (std::size_t i = 0; i < setup.workers.size(); ++i) ladders.push_back("ladder" + std::to_string(i + 1));
    json objects = json::array();
    objects.push_back({{"name", "Tutorial"}, {"components", {{{"type", "TutorialManager"}}}}});
    if (setup.player) {
        objects.push_back({{"name", "Player"},
                           {"position", {0, 0, -8}},
                           {"components", {{{"type", "PlayerController"}, {"pickedParent", "./Holder"}}}},
                           {"children", {{{"name", "Holder"}}}}});
    }
    // Kept as a separate value because the worker fields are added below; it is copied into the
    // Farm object only at the end.
    json farm = {{"type", "FarmManager"}, {"inventorySo", "farm"}, {"itemSo", "items"}, {"itemSources", paths},
                 {"workersLvlupSos", ladders}};
    if (!setup.workers.empty()) {
        json zones = json::array(), rests = json::array(), restPaths = json::array();
        for (std::size_t i = 0; i < setup.workers.size(); ++i) {
            // The zone is numbered by position, not by the entry's id, so a first entry with id 2
            // still gets "WorkerHiring1". These objects join the sources list because the paths
            // start at Farm, whose children that list becomes.
            sources.push_back(HiringObject(static_cast<int>(i) + 1, setup.workerGate, setup.chainHires));
            zones.push_back("./WorkerHiring" + std::to_string(i + 1));
        }
        // Two workers get three rest spots by default. Zero is taken as given, which lets a test
        // build a farm without any.
        const int spots = setup.restSpots >= 0 ? setup.restSpots : static_cast<int>(setup.workers.size()) + 1;
        for (int k = 1; k <= spots; ++k) {
            rests.push_back({{"name", "Rest" + std::to_string(k)}, {"position", {-8, 0, 2.0 * k}}, {"rotation", {0, 90, 0}}});
            restPaths.push_back("./Rest/Rest" + std::to_string(k));
        }
        sources.push_back({{"name", "WorkerSpawn"}, {"position", {-10, 0, 0}}});
        sources.push_back({{"name", "Rest"}, {"children", rests}});
        farm["workersUnlocks"] = zones;
        farm["workerTemplate"] = "FarmWorker";
        farm["spawnPoint"] = "./WorkerSpawn";
        farm["waitPoints"] = restPaths;
    }
    objects.push_back({{"name", "Farm"}, {"components", {farm}}, {"children", sources}});
    // The template keys are the names that itemsData and workerTemplate refer to, so a key and its
    // reference have to change together.
    return {
        {"objects", objects},
        {"templates",
         {{"AppleItem", {{"name", "Apple"}, {"components", {{{"type", "Item"}, {"itemName", "Apple"}, {"yOffset", 0.4}}}}}},
          {"GrapeItem", {{"name", "Grape"}, {"components", {{{"type", "Item"}, {"itemName", "Grape"}}}}}},
          {"FarmWorker",
           {{"name", "FarmWorker"},
            {"components",
             {{{"type", "CharacterController"}, {"radius", 0.3}, {"height", 1.8}, {"center", {0, 0.9, 0}}},
              {{"type", "Seeker"}},
              {{"type", "Worker"}, {"pickedParent", "./Holder"}, {"lvlupCamPoint", "./Holder"}, {"lvlupVfxPoint", "./Holder"}}}},
            {"children", {{{"name", "Holder"}, {"position", {0, 1.1, -0.4}}}}}}}}},
    };
}

// Five rungs give targets 2 to 6 at prices 0, 10, 20, 30 and 40. The first rung is free, and zero
// rungs give an empty array.
json Ladder(int rungs) {
    json l = json::array();
    for (int i = 0; i < rungs; ++i) l.push_back({{"targetVal", 2 + i}, {"price", 10 * i}});
    return l;
}

std::optional<UnlockPriceData> Entry(const EntrySetup& e) { return UnlockPriceData{e.id, e.price, e.paid}; }
}  // namespace

FarmWorld::FarmWorld(const FarmSetup& s) : setup(s) {
    tw.Scene("scene/core.json", kCoreScene);
    tw.Scene("scene/farm.json", FarmScene(setup).dump(1));
    json asset = {{"datName", kSaveName}, {"inventoryData", nrbf::ToJson(Record(setup))}};
    tw.Asset("farm", "farm.json", asset.dump(1));
    // The three lists run in parallel: index 1 is the grape, with template GrapeItem, icon
    // icon_grape and price 3.
    tw.Asset("items", "items.json",
             R"({"itemsData": ["AppleItem", "GrapeItem"], "itemsSprites": ["icon_apple", "icon_grape"], "itemsPrices": [2, 3]})");
    for (std::size_t i = 0; i < setup.workers.size(); ++i) {
        json ladder = {{"speedUpgrades", Ladder(setup.speedRungs)}, {"capacityUpgrades", Ladder(setup.capRungs)}};
        std::string name = "ladder" + std::to_string(i + 1);
        tw.Asset(name, name + ".json", ladder.dump());
    }
    tw.Animations(R"({"controllers": {"Source": {"default": "Idle", "clips": [
        {"name": "Idle", "loop": true}, {"name": "Baking", "loop": true, "whenBool": {"param": "Baking"}}]}}})");
}

World& FarmWorld::Build() {
    World& w = tw.Build();
    if (!w.GetPathFinder()) w.SetPathFinder(std::make_unique<StraightPathFinder>());
    return w;
}

UnlockNPC& FarmWorld::Hiring(int id) {
    GameObject* o = world().Find("Farm/WorkerHiring" + std::to_string(id));
    if (!o) throw std::runtime_error("no hiring zone " + std::to_string(id));
    return *o->GetComponent<UnlockNPC>();
}

InventoryData FarmWorld::Record(const FarmSetup& setup) {
    InventoryData rec;
    // The arrays are set to empty ones first, so a setup without ports or workers yields empty
    // arrays and not null ones, and push_back has something to work on.
    rec.inventPorts = ObjectArray<InventoryPort>::value_type{};
    for (const PortSetup& p : setup.ports) {
        InventoryPort port;
        port.name = *ItemNameFromString(p.kind);
        port.unlockPrices = ObjectArray<UnlockPriceData>::value_type{};
        for (const EntrySetup& e : p.entries) port.unlockPrices->push_back(Entry(e));
        rec.inventPorts->push_back(port);
    }
    rec.workersUnlock = ObjectArray<UnlockPriceData>::value_type{};
    for (const EntrySetup& e : setup.workers) rec.workersUnlock->push_back(Entry(e));
    rec.laboursSpeedLvl = setup.speedLvl;
    rec.laboursCapLvl = setup.capLvl;
    return rec;
}

FarmManager& FarmWorld::farm() {
    FarmManager* m = world().Find("Farm")->GetComponent<FarmManager>();
    if (!m) throw std::runtime_error("no FarmManager");
    return *m;
}

ItemSource& FarmWorld::Source(std::string_view name) {
    GameObject* o = world().Find("Farm/" + std::string(name));
    if (!o) throw std::runtime_error("no source " + std::string(name));
    return *o->GetComponent<ItemSource>();
}

GameObject* FarmWorld::Zone(std::string_view name) { return Source(name).unlockTrig; }
GameObject* FarmWorld::Model(std::string_view name) { return Source(name).itemToAnim; }
// i counts from 0, so 0 is "Spot1"; at throws when it is past the last spot.
GameObject* FarmWorld::Spot(std::string_view name, int i) { return Source(name).pickedItems.at(static_cast<std::size_t>(i)); }
const std::string& FarmWorld::Label(std::string_view name) { return Source(name).unlockTxt->text; }
float FarmWorld::Fill(std::string_view name) { return Source(name).unlockBar->fillAmount; }

std::string FarmWorld::SavePath() const { return tw.DataDir() + "/" + kSaveName + ".Tovra"; }
bool FarmWorld::SaveExists() const { return std::filesystem::exists(SavePath()); }

// Takes effect at the next load, which is Build, Relaunch or a direct LoadData.
void FarmWorld::WriteSave(const InventoryData& record) { WriteRecordFile(SavePath(), record); }

InventoryData FarmWorld::ReadSave() const { return ReadRecordFile<InventoryData>(SavePath()); }

void FarmWorld::Buy(std::string_view name) {
    ItemSource& s = Source(name);
    // With a price of 100 and 40 paid this pays 60. The world then runs 0.9 s, because the unlock
    // sequence needs game time to play.
    s.PayCash(s.CashToUnlock());
    world().RunFor(0.3 + 0.5 + 0.1);
}

int FarmWorld::GiveAll(std::string_view name) {
    ItemSource& s = Source(name);
    int given = 0;
    // No frame runs between the calls. A SendItem that gives nothing is not counted, so the result
    // can be below the number of spots.
    for (std::size_t i = 0; i < s.pickedItems.size(); ++i) given += s.SendItem() ? 1 : 0;
    return given;
}

}  // namespace orc::test
