/*
 * Builds the farm asset from its content fields: the save name and the default record.
 */
#include "farm/inventory_so.hpp"

#include "content/record_fields.hpp"

namespace orc {

InventorySo InventorySo::FromContent(const Fields& f) {
    InventorySo so;
    so.datName = SaveNameField(f, "datName");
    so.inventoryData = RecordField<InventoryData>(f, "inventoryData");
    return so;
}

}  // namespace orc
