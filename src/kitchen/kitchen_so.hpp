#pragma once
// The kitchen's data asset: the save name of the kitchen file and the default kitchen record. The
// default record is written in the JSON form `orchardine save dump` prints.
#include <string>

#include "core/save_records.hpp"

namespace orc {

class Fields;

struct KitchenSo {
    std::string datName;      // save name of the kitchen file
    KitchenData kitchenData;  // the defaults until a saved record is loaded, then that record

    static KitchenSo FromContent(const Fields& f);
};

}  // namespace orc
