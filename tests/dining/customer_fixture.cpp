#include "dining/customer_fixture.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "core/data.hpp"
#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "farm/farm_manager.hpp"
#include "platform/nav/straight_path_finder.hpp"
#include "platform/nrbf/json.hpp"
#include "scene/content.hpp"
#include "support/temp_folder.hpp"

namespace orc::test {
namespace {

struct Shipped {
    std::string datName;
    nrbf::Json record;
};

Shipped ShippedAsset(const std::string& file, const std::string& recordKey) {
    nrbf::Json j = nrbf::Json::parse(ReadText(Content::DefaultDir() + "/" + file));
    return {j.at("datName").get<std::string>(), j.at(recordKey)};
}

void PayInFull(std::optional<UnlockPriceData>& entry) {
    if (entry) entry->paidAmount = entry->unlockPrice;
}

template <class T>
void WriteRecord(const std::string& path, const T& record) {
    auto bytes = Data::ToBytes(record);
    WriteBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

DiningWorld::DiningWorld(DiningSetup s) : setup(std::move(s)) { tw.UseShippedContent(); }

DiningData DiningWorld::DefaultDiningRecord() {
    return nrbf::FromJson<DiningData>(ShippedAsset("dining_data.json", "diningData").record);
}

std::string DiningWorld::SavePath(const std::string& datName) const { return tw.DataDir() + "/" + datName + ".Tovra"; }

World& DiningWorld::Build() {
    Shipped farm = ShippedAsset("farm_inventory.json", "inventoryData");
    auto farmRec = nrbf::FromJson<InventoryData>(farm.record);
    for (auto& port : *farmRec.inventPorts) {
        if (port->name != ItemName::Apple) continue;
        for (int i = 0; i < setup.appleSourcesPaid && i < static_cast<int>(port->unlockPrices->size()); ++i)
            PayInFull((*port->unlockPrices)[static_cast<std::size_t>(i)]);
    }
    WriteRecord(SavePath(farm.datName), farmRec);

    Shipped kitchen = ShippedAsset("kitchen_data.json", "kitchenData");
    auto kitchenRec = nrbf::FromJson<KitchenData>(kitchen.record);
    for (int id : setup.makersPaid) PayInFull(kitchenRec.makersData->at(static_cast<std::size_t>(id - 1))->unlockData);
    WriteRecord(SavePath(kitchen.datName), kitchenRec);

    if (!setup.firstStart) {
        Shipped dining = ShippedAsset("dining_data.json", "diningData");
        auto diningRec = nrbf::FromJson<DiningData>(dining.record);
        diningRec.SpawnCustomerRegularly = setup.spawnRegularly;
        for (int id : setup.tablesPaid) PayInFull(diningRec.tablesUnlockPrice->at(static_cast<std::size_t>(id - 1)));
        WriteRecord(SavePath(dining.datName), setup.diningRecord ? *setup.diningRecord : diningRec);
    }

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
    dm.CancelInvoke("SendCustomerInQueue");
    return dm.queueCustomers.size() > before ? dm.queueCustomers.back() : nullptr;
}

bool DiningWorld::Serve(orc::Table& table, ItemName kind) {
    FarmManager* farm = GameManager::FarmManager();
    Item* item = farm ? farm->InstantiateItem(kind, nullptr) : nullptr;
    if (!item) throw std::runtime_error("no catalogue item for the kind");
    std::vector<Item*> carried{item};
    bool taken = false;
    table.ReceiveItem(carried, [&taken, kind](bool received, ItemName served) { taken = received && served == kind; });
    world().Destroy(item->gameObject);
    return taken;
}

int DiningWorld::CountIn(CustomerWork state) {
    const auto& pool = dining().customers;
    return static_cast<int>(std::count_if(pool.begin(), pool.end(), [state](const Customer* c) { return c->currWork == state; }));
}

int DiningWorld::ActiveCustomers() {
    const auto& pool = dining().customers;
    return static_cast<int>(
        std::count_if(pool.begin(), pool.end(), [](const Customer* c) { return c->gameObject->ActiveSelf(); }));
}

}  // namespace orc::test
