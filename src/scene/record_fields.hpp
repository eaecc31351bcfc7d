#pragma once
// Fields of an area's data asset (farm, kitchen, dining): the save name of its file and its
// default record. The record is written in the JSON form `orchardine save dump` prints, so a
// played save can be dumped and used as defaults as it is.
#include <string>
#include <string_view>

#include "scene/fields.hpp"

namespace orc {

// A save name: a file name in the data folder, without folders.
std::string SaveNameField(const Fields& f, std::string_view key);
// The record under `key`; a mismatch names the place inside the record. T is InventoryData,
// KitchenData or DiningData.
template <class T>
T RecordField(const Fields& f, std::string_view key);

}  // namespace orc
