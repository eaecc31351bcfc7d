#pragma once
// Fields of an area's data asset (farm, kitchen, dining): the save name of its file and its
// default record. The record is written in the JSON form `orchardine save dump` prints, so a
// played save can be dumped and used as defaults as it is.
#include <string>
#include <string_view>

#include "content/fields.hpp"
#include "platform/nrbf/json.hpp"

namespace orc {

// A save name: a file name in the data folder, without folders.
std::string SaveNameField(const Fields& f, std::string_view key);
// The numbers of the record under `key`, in its JSON form: each unlock entry ("UnlockPriceData")
// has an id from 1, a price above 0 and at most ContentRange::kMostPrice (a zero price sells the
// thing for nothing, a negative one pays the buyer) and a paid amount from 0 to its price; every
// other whole number of an area record is a level or a stock, from 0 to ContentRange::kMostCapacity.
void CheckRecordNumbers(const Fields& f, std::string_view key);
// The record under `key`; a mismatch names the place inside the record. T is a mapped save
// record (InventoryData, DiningData): the area reading its asset knows the type, this layer does not.
template <class T>
T RecordField(const Fields& f, std::string_view key) {
    const std::string_view type = nrbf::ClassMap<T>::name;
    if (!f.Has(key)) f.Fail(key, "the default record, " + WithArticle(type));
    T record;
    try {
        record = nrbf::FromJson<T>(nrbf::Json::parse(f.Json()[std::string(key)].dump()));
    } catch (const nrbf::JsonError& e) {
        throw ContentError(f.File(), f.Path() + "/" + std::string(key),
                           "expected " + WithArticle(type) + " in the JSON form of a save dump: " + e.what());
    }
    CheckRecordNumbers(f, key);
    return record;
}

}  // namespace orc
