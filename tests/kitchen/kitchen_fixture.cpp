#include "kitchen/kitchen_fixture.hpp"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/data.hpp"
#include "core/item.hpp"
#include "platform/nrbf/json.hpp"
#include "support/record_files.hpp"
#include "support/temp_folder.hpp"

namespace orc::test {
namespace {
using nlohmann::json;

// Builds the scene object of one maker. Paths starting with "./" are relative to the object that
// carries the component, so each path in the component has to match a child name built further
// down; renaming one means renaming both.
json MakerObject(const MakerSetup& m, int index) {
    json grids = json::array(), parents = json::array();
    // Makes one grid per ingredient, 0.8 apart along z, so {"Apple", "Grape"} gives AppleGrid at z
    // 0 and GrapeGrid at z 0.8. The parent paths follow the order of `with`, as the ingredient
    // stocks do.
    for (std::size_t i = 0; i < m.with.size(); ++i) {
        std::string n = m.with[i] + "Grid";
        grids.push_back({{"name", n}, {"position", {-1.5, 1, 0.8 * static_cast<double>(i)}}});
        parents.push_back("./Body/" + n);
    }
    json deps = json::array();
    for (const std::string& d : m.deps) deps.push_back("~/" + d);
    // An explicit array, because more grids and possibly the chef are appended to this one-element
    // list.
    json body = json::array({{{"name", "MadeGrid"}, {"position", {1, 1, 0}}}});
    for (auto& g : grids) body.push_back(g);
    json comp = {{"type", "ItemMaker"},
                 {"machineName", m.made + " machine"},
                 {"showUnlockAfterTutIndex", m.gate},
                 {"itemToAnim", "./Body"},
                 {"playerTargetPoints", {"./Points/Near", "./Points/Far"}},
                 {"unlockTrig", "./UnlockZone"},
                 {"unlockTxt", "./UnlockZone/Price"},
                 {"unlockBar", "./UnlockZone/Bar"},
                 {"upgradeTrig", "./LvlupZone"},
                 {"speedVfx", "./SpeedVfx"},
                 {"capVfx", "./CapVfx"},
                 {"madeItem", m.made},
                 {"sendingPoint", "./SendingPoint"},
                 {"bakedItemParent", "./Body/MadeGrid"},
                 {"bakedGridSize", m.bakedGrid},
                 {"receivePoint", "./ReceivePoint"},
                 {"pickedParents", parents},
                 {"pickedGridSize", m.pickedGrid},
                 {"dependentToUnlock", deps}};
    // Without a chef the component has neither "anim" nor "makingClip". The chef has to join the
    // body here, before the body is copied into the returned object.
    if (m.chef) {
        comp["anim"] = "./Body/Chef";
        comp["makingClip"] = "Making";
        body.push_back({{"name", "Chef"},
                        {"components", {{{"type", "Animator"}, {"controller", "Chef"}},
                                        {{"type", "ChefAnim"}, {"chefHandItem", "./HandItem"}}}},
                        {"children", {{{"name", "HandItem"}, {"scale", {0, 0, 0}}}}}});
    }
    // A trigger box of 2 x 2 x 2. "active" is written only to switch a zone off; an active zone
    // leaves the key out.
    auto zone = [](const std::string& name, const std::string& tag, bool active) {
        json z = {{"name", name}, {"tag", tag},
                  {"components", {{{"type", "Collider"}, {"isTrigger", true}, {"size", {2, 2, 2}}}}}};
        if (!active) z["active"] = false;
        return z;
    };
    // The unlock and level-up zones start inactive and the tests watch for the kitchen to show
    // them; the drop and pick zones are active from the start.
    json unlock = zone("UnlockZone", "UnlockItemMaker", false);
    unlock["children"] = {{{"name", "Price"}, {"components", {{{"type", "Text"}}}}},
                          {{"name", "Bar"}, {"components", {{{"type", "Image"}, {"fillAmount", 0}}}}}};
    json lvlup = zone("LvlupZone", "MakerLvlup", false);
    lvlup["position"] = {0, 0, 2.5};
    json drop = zone("DropZone", "MakerDrop", true);
    drop["position"] = {-2.5, 0, 0};
    json pick = zone("PickZone", "MakerPick", true);
    pick["position"] = {2.5, 0, 0};
    // The body starts at scale zero. Makers stand 5 apart along x, so index 2 is at x 10.
    return {{"name", KitchenWorld::MakerName(m)},
            {"position", {5.0 * index, 0, -5}},
            {"components", {comp}},
            {"children",
             {{{"name", "Body"}, {"scale", {0, 0, 0}}, {"children", body}},
              unlock, lvlup, drop, pick,
              {{"name", "SpeedVfx"}, {"active", false}},
              {{"name", "CapVfx"}, {"active", false}},
              {{"name", "Points"},
               {"children", {{{"name", "Near"}, {"position", {0, 0, -1.5}}}, {{"name", "Far"}, {"position", {1.5, 0, 1.5}}}}}},
              {{"name", "ReceivePoint"}, {"position", {-1.6, 0, 0}}},
              {{"name", "SendingPoint"}, {"position", {1.6, 0, 0}}}}}};
}

json WaiterHiringObject(int id, int gate) {
    // A default-constructed json is null, so the empty dependency list has to be made as an array.
    json deps = json::array();
    return {
        {"name", "WaiterHiring" + std::to_string(id)},
        {"position", {20, 0, 5.0 * (id - 1)}},
        {"components",
         {{{"type", "UnlockNPC"}, {"npcType", "Waiter"}, {"showUnlockAfterTutIndex", gate}, {"unlockTrig", "./UnlockZone"},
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

// Builds the whole scene: one Kitchen object whose children are the makers, bin points and waiter
// objects, plus the templates for items and waiters. Despite its name, `makers` collects all of
// these children, while `paths` and `ladders` get exactly one entry per maker.
json KitchenScene(const KitchenSetup& setup) {
    json makers = json::array(), paths = json::array(), ladders = json::array();
    for (std::size_t i = 0; i < setup.makers.size(); ++i) {
        makers.push_back(MakerObject(setup.makers[i], static_cast<int>(i)));
        // Names come from the made item alone, so two makers of the same item in one setup would
        // share a name and a path.
        paths.push_back("./" + KitchenWorld::MakerName(setup.makers[i]));
        ladders.push_back("maker_ladder");
    }
    std::vector<int> weights = setup.orderProb;
    // Three makers without weights get {10, 10, 10}. A list that was given passes through
    // unchanged even if its length is wrong, which lets a test check that the kitchen rejects it.
    if (weights.empty()) weights.assign(setup.makers.size(), 10);
    makers.push_back({{"name", "BinPoints"},
                      {"children", {{{"name", "West"}, {"position", {-4, 0, 0}}}, {{"name", "East"}, {"position", {4, 0, 0}}}}}});
    auto item = [](const char* kind, double xOffset, double yOffset) {
        return json{{"name", kind}, {"components", {{{"type", "Item"}, {"itemName", kind}, {"xOffset", xOffset}, {"yOffset", yOffset}}}}};
    };
    json manager = {{"type", "KitchenManager"}, {"kitchenSo", "kitchen"}, {"itemMakers", paths}, {"orderProb", weights},
                    {"makersLvlupSo", ladders}, {"binPoints", {"./BinPoints/West", "./BinPoints/East"}}};
    // A setup without waiters leaves all the waiter keys out of the manager, rather than writing
    // empty lists.
    if (!setup.waiters.empty()) {
        json zones = json::array(), rests = json::array(), restPaths = json::array(), waiterLadders = json::array();
        for (std::size_t i = 0; i < setup.waiters.size(); ++i) {
            makers.push_back(WaiterHiringObject(static_cast<int>(i) + 1, setup.waiterGate));
            zones.push_back("./WaiterHiring" + std::to_string(i + 1));
            waiterLadders.push_back("waiter_ladder");
        }
        // Two waiters with the default of -1 give three spots; an explicit 0 gives none.
        const int spots = setup.waiterRestSpots >= 0 ? setup.waiterRestSpots : static_cast<int>(setup.waiters.size()) + 1;
        for (int k = 1; k <= spots; ++k) {
            rests.push_back({{"name", "Rest" + std::to_string(k)}, {"position", {2.0 * k, 0, -12}}, {"rotation", {0, 180, 0}}});
            restPaths.push_back("./WaiterRest/Rest" + std::to_string(k));
        }
        makers.push_back({{"name", "WaiterSpawn"}, {"position", {0, 0, -12}}});
        makers.push_back({{"name", "WaiterRest"}, {"children", rests}});
        manager["waitersUnlocks"] = zones;
        manager["waiterTemplate"] = "KitchenWaiter";
        manager["spawnPoint"] = "./WaiterSpawn";
        manager["waitPoints"] = restPaths;
        if (setup.waiterLadders) manager["workersLvlupSos"] = waiterLadders;
    }
    return {{"objects", {{{"name", "Kitchen"}, {"components", {manager}}, {"children", makers}}}},
            {"templates",
             {{"AppleGlassItem", item("AppleGlass", 0.6, 0.5)},
              {"GrapeGlassItem", item("GrapeGlass", 0.6, 0.5)},
              {"MixedGlassItem", item("MixedGlass", 0.6, 0.55)},
              {"MixedBowlItem", item("MixedBowl", 0.8, 0.4)},
              {"KitchenWaiter",
               {{"name", "KitchenWaiter"},
                {"components",
                 {{{"type", "CharacterController"}, {"radius", 0.3}, {"height", 1.8}, {"center", {0, 0.9, 0}}},
                  {{"type", "Seeker"}},
                  {{"type", "Waiter"}, {"pickedParent", "./Holder"}, {"lvlupCamPoint", "./Holder"}, {"lvlupVfxPoint", "./Holder"}}}},
                {"children", {{{"name", "Holder"}, {"position", {0, 1.1, 0.4}}}}}}}}}};
}
}  // namespace

MakerSetup Maker(std::string made, std::vector<std::string> with) {
    MakerSetup m;
    m.made = std::move(made);
    m.with = std::move(with);
    return m;
}

KitchenSetup With(std::vector<MakerSetup> makers) {
    KitchenSetup setup;
    setup.makers = std::move(makers);
    return setup;
}

// Marks a maker as paid in full by copying its price, so the price has to be final before the
// call: raising it on the result would leave an amount to pay. Empty stocks become zeros in
// Record.
MakerSetup Bought(MakerSetup m, int stock, std::vector<int> stocks) {
    m.paid = m.price;
    m.speedLvl = 1;
    m.capLvl = 1;
    m.stock = stock;
    m.stocks = std::move(stocks);
    return m;
}

// Registers the content but builds nothing. The setup is copied, so changes a test later makes to
// its own KitchenSetup reach neither the scene nor the default record.
KitchenWorld::KitchenWorld(const KitchenSetup& s) : fw(s.farm), setup(s) {
    TestWorld& tw = fw.tw;
    tw.Scene("scene/kitchen.json", KitchenScene(setup).dump(1));
    json asset = {{"datName", kSaveName}, {"kitchenData", nrbf::ToJson(Record(setup))}};
    tw.Asset("kitchen", "kitchen.json", asset.dump(1));
    json speeds = json::array(), caps = json::array();
    // Prices rise by 10 per speed rung and 20 per capacity rung, starting at 0: speeds {6, 5, 4,
    // 3, 2} cost 0, 10, 20, 30 and 40. Only the third speed rung is marked onVideo.
    for (std::size_t i = 0; i < setup.speeds.size(); ++i)
        speeds.push_back({{"targetVal", setup.speeds[i]}, {"price", 10 * static_cast<int>(i)}, {"onVideo", i == 2}});
    for (std::size_t i = 0; i < setup.caps.size(); ++i) caps.push_back({{"targetVal", setup.caps[i]}, {"price", 20 * static_cast<int>(i)}});
    tw.Asset("maker_ladder", "maker_ladder.json", json{{"bakingUpgrades", speeds}, {"capacityUpgrades", caps}}.dump());
    // Five rungs each: speeds 2 to 6 and capacities 1 to 5, both priced 0 to 40.
    json waiterSpeeds = json::array(), waiterCaps = json::array();
    for (int i = 0; i < 5; ++i) {
        waiterSpeeds.push_back({{"targetVal", 2 + i}, {"price", 10 * i}});
        waiterCaps.push_back({{"targetVal", 1 + i}, {"price", 10 * i}});
    }
    tw.Asset("waiter_ladder", "waiter_ladder.json", json{{"speedUpgrades", waiterSpeeds}, {"capacityUpgrades", waiterCaps}}.dump());
    // The three lists run in parallel and need equal lengths; AppleGlassItem, for example, has
    // sprite i1 and price 6.
    tw.Asset("items", "items.json", R"({
      "itemsData": ["AppleItem", "AppleGlassItem", "GrapeItem", "GrapeGlassItem", "MixedGlassItem", "MixedBowlItem"],
      "itemsSprites": ["i0", "i1", "i2", "i3", "i4", "i5"],
      "itemsPrices": [2, 6, 3, 8, 12, 15]})");
    // A speed of 6 seconds per item stretches the one-second Making clip, so its DisableHandItem
    // event at 0.8 comes after 4.8 seconds. Tests choose their run times from this.
    tw.Animations(R"({"controllers": {
      "Source": {"default": "Idle", "clips": [
        {"name": "Idle", "loop": true}, {"name": "Baking", "loop": true, "whenBool": {"param": "Baking"}}]},
      "Chef": {"default": "Idle", "clips": [
        {"name": "Idle", "length": 1, "loop": true, "events": [{"time": 1, "function": "IdleCompleted"}]},
        {"name": "Making", "length": 1, "trigger": "Making", "speedParam": "MakingSpeed", "next": "Idle",
         "events": [{"time": 0.2, "function": "EnableHandItem"}, {"time": 0.8, "function": "DisableHandItem"}]}]}}})");
}

World& KitchenWorld::Build() { return fw.Build(); }

KitchenManager& KitchenWorld::kitchen() {
    KitchenManager* k = world().Find("Kitchen")->GetComponent<KitchenManager>();
    if (!k) throw std::runtime_error("no KitchenManager");
    return *k;
}

// The id is the waiter's place in setup.waiters counted from 1, since the scene names its zones
// that way, and not the id stored in the EntrySetup.
UnlockNPC& KitchenWorld::WaiterHiring(int id) {
    GameObject* o = world().Find("Kitchen/WaiterHiring" + std::to_string(id));
    if (!o) throw std::runtime_error("no waiter hiring zone " + std::to_string(id));
    return *o->GetComponent<UnlockNPC>();
}

// Takes the full object name, such as "AppleGlassMaker", not the item name.
ItemMaker& KitchenWorld::Maker(std::string_view name) {
    GameObject* o = world().Find("Kitchen/" + std::string(name));
    if (!o) throw std::runtime_error("no maker " + std::string(name));
    return *o->GetComponent<ItemMaker>();
}

// Needs only the setup, so a test can make a record, alter it and write it before any world is
// built. Item names have to be ones ItemNameFromString knows, because its result is dereferenced
// unchecked.
KitchenData KitchenWorld::Record(const KitchenSetup& setup) {
    KitchenData rec;
    // Makes the list present but empty, so that entries can be pushed and a setup without makers
    // still records a list.
    rec.makersData = ObjectArray<FoodMakerData>::value_type{};
    for (std::size_t i = 0; i < setup.makers.size(); ++i) {
        const MakerSetup& m = setup.makers[i];
        FoodMakerData d;
        d.speedLvl = m.speedLvl;
        d.capLvl = m.capLvl;
        // Ids count from 1 in maker order, so the maker at index 0 has id 1.
        d.unlockData = UnlockPriceData{static_cast<int>(i) + 1, m.price, m.paid};
        d.madeItem = *ItemNameFromString(m.made);
        d.madeItemStock = m.stock;
        std::vector<ItemName> with;  // filled apart: GCC 12 at -O1 warns falsely on an optional's push_back
        for (const std::string& w : m.with) with.push_back(*ItemNameFromString(w));
        d.madeWithItems = std::move(with);
        // One zero per ingredient when no stocks are given, {0, 0} for a MixedGlass maker. Stocks
        // that are given are taken as they stand and should match the ingredients in number.
        d.madeWithItemsStocks = m.stocks.empty() ? std::vector<int>(m.with.size(), 0) : m.stocks;
        rec.makersData->push_back(d);
    }
    rec.workersUnlock = ObjectArray<UnlockPriceData>::value_type{};
    rec.waitersSpeedLvl = std::vector<int>{};
    rec.waitersCapLvl = std::vector<int>{};
    // Keeps the three waiter lists in step. An entry paid in full starts at level 1 and any other
    // at 0: {1, 300, 300} records levels 1, {2, 900, 10} records levels 0.
    for (const EntrySetup& e : setup.waiters) {
        rec.workersUnlock->push_back(UnlockPriceData{e.id, e.price, e.paid});
        rec.waitersSpeedLvl->push_back(e.paid >= e.price ? 1 : 0);
        rec.waitersCapLvl->push_back(e.paid >= e.price ? 1 : 0);
    }
    return rec;
}

// Uses the same kSaveName that the kitchen asset carries as datName, so the fixture and the
// kitchen address the same file.
std::string KitchenWorld::SavePath() const { return fw.tw.DataDir() + "/" + kSaveName + ".Tovra"; }
bool KitchenWorld::SaveExists() const { return std::filesystem::exists(SavePath()); }

void KitchenWorld::WriteSave(const KitchenData& record) {
    auto bytes = Data::ToBytes(record);
    WriteBytes(SavePath(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

KitchenData KitchenWorld::ReadSave() const { return ReadRecordFile<KitchenData>(SavePath()); }

void KitchenWorld::Buy(std::string_view name) {
    ItemMaker& m = Maker(name);
    m.PayCash(m.CashToUnlock());
    world().RunFor(0.3 + 0.5 + 0.1);
}

// Compares with scale one exactly, so a model still growing or shrinking counts neither here nor
// in Hidden. Null slots are skipped.
int KitchenWorld::Shown(const std::vector<Item*>& models) {
    int n = 0;
    for (const Item* i : models) n += i && i->gameObject->LocalScale() == Vec3::One() ? 1 : 0;
    return n;
}

int KitchenWorld::Hidden(const std::vector<Item*>& models) {
    int n = 0;
    for (const Item* i : models) n += i && i->gameObject->LocalScale() == Vec3::Zero() ? 1 : 0;
    return n;
}

}  // namespace orc::test
