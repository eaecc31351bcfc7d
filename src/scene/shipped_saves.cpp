#include "scene/shipped_saves.hpp"

#include <algorithm>

#include "content/content.hpp"
#include "core/data.hpp"
#include "core/settings_keys.hpp"
#include "platform/safe_file.hpp"
#include "platform/settings.hpp"
#include "ui/tutorial_manager.hpp"

namespace orc {
namespace {

// A missing array is left missing, and PayInFull passes over empty slots.
void PayAll(ObjectArray<UnlockPriceData>& entries) {
    if (!entries) return;
    for (auto& e : *entries) ShippedSaves::PayInFull(e);
}

}  // namespace

template <class T>
std::string WriteSaveFile(const std::string& dataDir, const std::string& datName, const T& record) {
    // The whole record is serialized before the file is touched; the cast just presents the same
    // bytes as characters.
    const auto bytes = Data::ToBytes(record);
    return WriteFileAtomically(dataDir + "/" + datName + ".Tovra",
                               {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}
template std::string WriteSaveFile(const std::string&, const std::string&, const InventoryData&);
template std::string WriteSaveFile(const std::string&, const std::string&, const KitchenData&);
template std::string WriteSaveFile(const std::string&, const std::string&, const DiningData&);

ShippedSaves ShippedSaves::Read(const std::string& contentDir) {
    // Read as the game reads its content, with the same checks and errors.
    const auto content = Content::Load(contentDir);
    ShippedSaves s;
    s.farm = content->Asset<InventorySo>("farm_inventory");
    s.kitchen = content->Asset<KitchenSo>("kitchen_data");
    s.dining = content->Asset<DiningSo>("dining_data");
    return s;
}

// Raises the paid amount to the price: 120 paid of 500 becomes 500. An empty entry stays empty,
// and a second call changes nothing.
void ShippedSaves::PayInFull(std::optional<UnlockPriceData>& entry) {
    if (entry) entry->paidAmount = entry->unlockPrice;
}

void ShippedSaves::BuyEverything() {
    if (auto& ports = farm.inventoryData.inventPorts) {
        for (auto& port : *ports) {
            if (port) PayAll(port->unlockPrices);
        }
    }
    if (auto& makers = kitchen.kitchenData.makersData) {
        for (auto& m : *makers) {
            if (!m) continue;
            PayInFull(m->unlockData);
            // A level above 1 is kept: 0 becomes 1, 3 stays 3.
            m->speedLvl = std::max(m->speedLvl, 1);
            m->capLvl = std::max(m->capLvl, 1);
        }
    }
    DiningData& d = dining.diningData;
    PayAll(d.tablesUnlockPrice);
    PayAll(d.barUnlockPrices);
    d.SpawnCustomerRegularly = true;
}

void ShippedSaves::HireEveryone() {
    // Each hiring entry paid, and the levels of the same slot set to 1 (as a hire leaves them).
    auto hire = [](ObjectArray<UnlockPriceData>& zones, Array<std::int32_t>& speed, Array<std::int32_t>& cap) {
        if (!zones) return;
        for (std::size_t i = 0; i < zones->size(); ++i) {
            PayInFull((*zones)[i]);
            if (speed && i < speed->size()) (*speed)[i] = std::max((*speed)[i], 1);
            if (cap && i < cap->size()) (*cap)[i] = std::max((*cap)[i], 1);
        }
    };
    InventoryData& f = farm.inventoryData;
    hire(f.workersUnlock, f.laboursSpeedLvl, f.laboursCapLvl);
    KitchenData& k = kitchen.kitchenData;
    hire(k.workersUnlock, k.waitersSpeedLvl, k.waitersCapLvl);
    DiningData& d = dining.diningData;
    // The supervisor is one entry with plain level fields, not arrays, so hire cannot be used for
    // it.
    PayInFull(d.supervisorUnlock);
    d.supervisorSpeedLvl = std::max(d.supervisorSpeedLvl, 1);
    d.supervisorCapLvl = std::max(d.supervisorCapLvl, 1);
}

std::string ShippedSaves::Write(const std::string& dataDir) const {
    // Stops at the first error, and files written before it stay: if the kitchen fails, the farm's
    // new file is already in the folder.
    if (std::string e = WriteSaveFile(dataDir, farm.datName, farm.inventoryData); !e.empty()) return e;
    if (std::string e = WriteSaveFile(dataDir, kitchen.datName, kitchen.kitchenData); !e.empty()) return e;
    return WriteSaveFile(dataDir, dining.datName, dining.diningData);
}

std::string WriteTutorialDone(const std::string& dataDir) {
    const std::string file = dataDir + "/settings.json";
    Settings settings(file);
    Set(settings, Keys::TutIndex, TutorialManager::kFinished);
    Mark(settings, Keys::IsNewUser);
    Set(settings, Keys::StartCurrency_1, 0.0f);
    // The calls above change the settings object; Flush tells whether they reached the file, and
    // its result becomes the same empty-or-text answer that Write gives.
    return settings.Flush() ? std::string{} : "cannot write " + file;
}

}  // namespace orc
