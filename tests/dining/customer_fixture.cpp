#include "dining/customer_fixture.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "content/content.hpp"
#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "farm/farm_manager.hpp"
#include "platform/nav/straight_path_finder.hpp"
#include "scene/shipped_saves.hpp"

namespace orc::test {
namespace {

// An empty string means success; anything else is the error text and ends the setup.
void Check(const std::string& error) {
    if (!error.empty()) throw std::runtime_error(error);
}

}  // namespace

DiningWorld::DiningWorld(DiningSetup s) : setup(std::move(s)) { tw.UseShippedContent(); }

DiningData DiningWorld::DefaultDiningRecord() { return ShippedSaves::Read(Content::DefaultDir()).dining.diningData; }

std::string DiningWorld::SavePath(const std::string& datName) const { return tw.DataDir() + "/" + datName + ".Tovra"; }

World& DiningWorld::Build() {
    ShippedSaves saves = ShippedSaves::Read(Content::DefaultDir());
    std::vector<int> makers = setup.makersPaid, tables = setup.tablesPaid;
    int appleSources = setup.appleSourcesPaid, grapeSources = 0;
    if (setup.tutorialDone) {
        for (int id : {1, 2}) {
            if (std::find(makers.begin(), makers.end(), id) == makers.end()) makers.push_back(id);
            if (std::find(tables.begin(), tables.end(), id) == tables.end()) tables.push_back(id);
        }
        appleSources = std::max(appleSources, 1);
        grapeSources = 1;
    }
    for (auto& port : *saves.farm.inventoryData.inventPorts) {
        const int paid = port->name == ItemName::Apple ? appleSources : port->name == ItemName::Grape ? grapeSources : 0;
        for (int i = 0; i < paid && i < static_cast<int>(port->unlockPrices->size()); ++i)
            ShippedSaves::PayInFull((*port->unlockPrices)[static_cast<std::size_t>(i)]);
    }
    Check(WriteSaveFile(tw.DataDir(), saves.farm.datName, saves.farm.inventoryData));

    KitchenData& kitchenRec = saves.kitchen.kitchenData;
    for (int id : makers)
        ShippedSaves::PayInFull(kitchenRec.makersData->at(static_cast<std::size_t>(id - 1))->unlockData);
    Check(WriteSaveFile(tw.DataDir(), saves.kitchen.datName, kitchenRec));

    if (!setup.firstStart) {
        DiningData& diningRec = saves.dining.diningData;
        diningRec.SpawnCustomerRegularly = setup.spawnRegularly;
        for (int id : tables)
            ShippedSaves::PayInFull(diningRec.tablesUnlockPrice->at(static_cast<std::size_t>(id - 1)));
        Check(WriteSaveFile(tw.DataDir(), saves.dining.datName, setup.diningRecord ? *setup.diningRecord : diningRec));
    }

    if (setup.tutorialDone) Check(WriteTutorialDone(tw.DataDir()));
    World& w = tw.Build();
    if (!setup.navMesh) w.SetPathFinder(std::make_unique<StraightPathFinder>());
    return w;
}

DiningManager& DiningWorld::dining() {
    DiningManager* m = GameManager::DiningManager();
    if (!m) throw std::runtime_error("no DiningManager");
    return *m;
}

DiningTable& DiningWorld::Table(int id) {
    GameObject* o = world().Find("DiningTables/Table" + std::to_string(id));
    DiningTable* t = o ? o->GetComponent<DiningTable>() : nullptr;
    if (!t) throw std::runtime_error("no Table" + std::to_string(id));
    return *t;
}

Customer* DiningWorld::SendOne() {
    DiningManager& dm = dining();
    const auto before = dm.queueCustomers.size();
    dm.SendCustomerInQueue();
    // Cancels the pending repeat, including one scheduled before this call, so that later
    // customers come only when a test sends them.
    dm.CancelInvoke("SendCustomerInQueue");
    // If the queue did not grow, nobody was sent and the caller gets null.
    return dm.queueCustomers.size() > before ? dm.queueCustomers.back() : nullptr;
}

// The orc:: is needed because inside this class the plain name Table means the method.
bool DiningWorld::Serve(orc::Table& table, ItemName kind) {
    FarmManager* farm = GameManager::FarmManager();
    Item* item = farm ? farm->InstantiateItem(kind, nullptr) : nullptr;
    if (!item) throw std::runtime_error("no catalogue item for the kind");
    std::vector<Item*> carried{item};
    bool taken = false;
    // Both parts count, since the kind passed with a refusal means nothing. The flag is read right
    // after the call, so the callback has to run before ReceiveItem returns.
    table.ReceiveItem(carried, [&taken, kind](bool received, ItemName served) { taken = received && served == kind; });
    // The carried item goes back whether or not it was taken.
    FarmManager::ReturnItem(item);
    return taken;
}

int DiningWorld::CountIn(CustomerWork state) {
    const auto& pool = dining().customers;
    // Counts the whole pool, including customers whose objects are switched off.
    return static_cast<int>(std::count_if(pool.begin(), pool.end(), [state](const Customer* c) { return c->currWork == state; }));
}

int DiningWorld::ActiveCustomers() {
    const auto& pool = dining().customers;
    return static_cast<int>(
        std::count_if(pool.begin(), pool.end(), [](const Customer* c) { return c->gameObject->ActiveSelf(); }));
}

}  // namespace orc::test
