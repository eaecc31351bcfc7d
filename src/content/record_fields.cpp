#include "content/record_fields.hpp"

namespace orc {
namespace {

using Json = nlohmann::json;

// The whole number at `key` of the record object `o` (its form is checked by then), from `lo` to `hi`.
long long CheckWhole(const Fields& f, const Json& o, const std::string& at, const char* key, long long lo, long long hi,
                     const std::string& what) {
    const Json& v = o[key];
    const long long n = v.get<long long>();
    if (n < lo || n > hi)
        throw ContentError(f.File(), at + "/" + key, "expected " + what + ", found " + JsonExcerpt(v));
    return n;
}

void CheckNumbers(const Fields& f, const Json& j, const std::string& at) {
    if (j.is_object()) {
        if (j.contains("$type") && j["$type"] == "UnlockPriceData") {
            const auto most = static_cast<long long>(ContentRange::kMostPrice);
            CheckWhole(f, j, at, "id", 1, INT32_MAX, "an id from 1");
            const long long price = CheckWhole(f, j, at, "unlockPrice", 1, most, "a price from 1 to " + std::to_string(most));
            CheckWhole(f, j, at, "paidAmount", 0, price, "a paid amount from 0 to the price, " + std::to_string(price));
            return;
        }
        for (const auto& [key, value] : j.items()) CheckNumbers(f, value, at + "/" + Excerpt(key));
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) CheckNumbers(f, j[i], at + "/" + std::to_string(i));
    } else if (j.is_number()) {
        if (!j.is_number_integer() || j.get<long long>() < 0 || j.get<long long>() > ContentRange::kMostCapacity)
            throw ContentError(f.File(), at,
                               "expected a level or a stock from 0 to " + std::to_string(ContentRange::kMostCapacity) +
                                   ", found " + JsonExcerpt(j));
    }
}

}  // namespace

void CheckRecordNumbers(const Fields& f, std::string_view key) {
    CheckNumbers(f, f.Json()[std::string(key)], f.Path() + "/" + std::string(key));
}

std::string SaveNameField(const Fields& f, std::string_view key) {
    std::string name = f.String(key);
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
        f.Fail(key, "a save name: a file name without folders");
    return name;
}

}  // namespace orc
