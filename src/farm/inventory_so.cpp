#include "farm/inventory_so.hpp"

#include "platform/nrbf/json.hpp"
#include "scene/fields.hpp"

namespace orc {

InventorySo InventorySo::FromContent(const Fields& f) {
    InventorySo so;
    so.datName = f.String("datName");
    // The name becomes a file name in the data folder.
    if (so.datName.empty() || so.datName.find_first_of("/\\") != std::string::npos || so.datName == "." ||
        so.datName == "..")
        f.Fail("datName", "a save name: a file name without folders");
    if (!f.Has("inventoryData")) f.Fail("inventoryData", "the default farm record");
    try {
        so.inventoryData = nrbf::FromJson<InventoryData>(nrbf::Json::parse(f.Json()["inventoryData"].dump()));
    } catch (const nrbf::JsonError& e) {
        throw ContentError(f.File(), f.Path() + "/inventoryData",
                           std::string("expected an InventoryData in the JSON form of a save dump: ") + e.what());
    }
    return so;
}

}  // namespace orc
