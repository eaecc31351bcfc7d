#pragma once
// The dining area's data asset: the save name of the dining file and the default dining record,
// written in the JSON form `orchardine save dump` prints.
#include <string>

#include "core/save_records.hpp"

namespace orc {

class Fields;

struct DiningSo {
    std::string datName;    // save name of the dining file
    DiningData diningData;  // the defaults until a saved record is loaded, then that record

    static DiningSo FromContent(const Fields& f);
};

}  // namespace orc
