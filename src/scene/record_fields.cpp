/*
 * Reads two kinds of field from a content description through Fields: a bare file name, and a
 * whole record written as nested JSON. Bad input ends in an error that names the key.
 */
#include "scene/record_fields.hpp"

#include "core/save_records.hpp"
#include "platform/nrbf/json.hpp"

namespace orc {

std::string SaveNameField(const Fields& f, std::string_view key) {
    std::string name = f.String(key);
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
        f.Fail(key, "a save name: a file name without folders");
    return name;
}

template <class T>
T RecordField(const Fields& f, std::string_view key) {
    const std::string_view type = nrbf::ClassMap<T>::name;
    if (!f.Has(key)) f.Fail(key, "the default record, an " + std::string(type));
    try {
        // The value crosses over to nrbf::Json as text: dumped here and parsed again into the form
        // FromJson takes.
        return nrbf::FromJson<T>(nrbf::Json::parse(f.Json()[std::string(key)].dump()));
    } catch (const nrbf::JsonError& e) {
        throw ContentError(f.File(), f.Path() + "/" + std::string(key),
                           "expected an " + std::string(type) + " in the JSON form of a save dump: " + e.what());
    }
}

// The template body is in this .cpp file, so another record type would fail to link until it is
// instantiated here.
template InventoryData RecordField<InventoryData>(const Fields&, std::string_view);
template KitchenData RecordField<KitchenData>(const Fields&, std::string_view);
template DiningData RecordField<DiningData>(const Fields&, std::string_view);

}  // namespace orc
