#pragma once
// The farm's data asset: the save name of the farm file and the default farm record. The default
// record is written in the JSON form `orchardine save dump` prints, so a played save can be
// dumped and used as defaults as it is.
#include <string>

#include "core/save_records.hpp"

namespace orc {

class Fields;

struct InventorySo {
    std::string datName;          // save name of the farm file
    InventoryData inventoryData;  // the defaults until a saved record is loaded, then that record

    static InventorySo FromContent(const Fields& f);
};

}  // namespace orc
