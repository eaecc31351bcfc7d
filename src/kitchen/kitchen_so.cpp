/*
 * Builds the kitchen asset from its content record, reporting a bad save name or a default record
 * that is absent or malformed against the field it belongs to.
 */
#include "kitchen/kitchen_so.hpp"

#include "content/fields.hpp"
#include "platform/nrbf/json.hpp"

namespace orc {

KitchenSo KitchenSo::FromContent(const Fields& f) {
    KitchenSo so;
    so.datName = f.String("datName");
    // The name becomes a file name in the data folder.
    if (so.datName.empty() || so.datName.find_first_of("/\\") != std::string::npos || so.datName == "." ||
        so.datName == "..")
        f.Fail("datName", "a save name: a file name without folders");
    if (!f.Has("kitchenData")) f.Fail("kitchenData", "the default kitchen record");
    try {
        // Passes through text: the content value is dumped and parsed again, giving the JSON type
        // that the save-record reader takes.
        so.kitchenData = nrbf::FromJson<KitchenData>(nrbf::Json::parse(f.Json()["kitchenData"].dump()));
    } catch (const nrbf::JsonError& e) {
        throw ContentError(f.File(), f.Path() + "/kitchenData",
                           std::string("expected a KitchenData in the JSON form of a save dump: ") + e.what());
    }
    return so;
}

}  // namespace orc
