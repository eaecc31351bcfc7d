#pragma once
// Saved records for tests: the records of a played game (tests/interop/cases/*.json, in the JSON
// form of `orchardine save dump`) and records built to hit the edge cases of the file format.
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "core/save_records.hpp"
#include "platform/nrbf/json.hpp"
#include "support/temp_folder.hpp"
#include <build_paths.hpp>  // generated: where this checkout lives

namespace orc::test {

struct SampleRecord {
    std::string name;
    AnyRecord record;
};

// ORCHARDINE_TEST_DIR is a macro that the build must define as the path of the test folder.
inline std::string SampleFolder() { return std::string(ORCHARDINE_TEST_DIR) + "/interop/cases"; }

// "played-kitchen" and its siblings.
inline AnyRecord LoadSample(const std::string& name) {
    // The caller names no record type here; the JSON itself decides which alternative of AnyRecord
    // comes back.
    return nrbf::FromJsonAny<AnyRecord>(nrbf::Json::parse(ReadText(SampleFolder() + "/" + name + ".json")));
}
// Throws std::bad_variant_access when the sample holds another record type. The inner call has no
// template argument, so it picks the overload above and does not recurse.
template <class T>
T LoadSample(const std::string& name) {
    return std::get<T>(LoadSample(name));
}

inline std::vector<SampleRecord> PlayedSamples() {
    std::vector<SampleRecord> samples;
    // Every entry of the folder is loaded by its stem with ".json" put back, so the folder must
    // hold nothing but samples.
    for (const auto& e : std::filesystem::directory_iterator(SampleFolder())) {
        std::string name = e.path().stem().string();
        samples.push_back({name, LoadSample(name)});
    }
    // Directory iteration has no specified order; sorting by name gives the same sequence on each
    // machine.
    std::sort(samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return samples;
}

// Returns an optional because array elements are optional, with nullopt standing for a null
// element.
inline std::optional<UnlockPriceData> Price(int id, int price, int paid) { return UnlockPriceData{id, price, paid}; }

// The result is an array that is present, even when `elements` is empty; a null array is written
// as std::nullopt instead.
template <class T>
ObjectArray<T> Objects(std::vector<std::optional<T>> elements) {
    return elements;
}

// `count` nulls appended to `a`.
template <class T>
void AppendNulls(ObjectArray<T>& a, std::size_t count) {
    // The array itself must be present, since it is dereferenced without a check.
    a->insert(a->end(), count, std::nullopt);
}

inline std::vector<SampleRecord> EdgeSamples() {
    std::vector<SampleRecord> s;
    s.push_back({"default-inventory", InventoryData{}});
    s.push_back({"default-kitchen", KitchenData{}});
    s.push_back({"default-dining", DiningData{}});

    // a maker whose ingredient stock array is empty keeps an empty array.
    FoodMakerData noStocks;
    noStocks.madeItem = ItemName::MixedGlass;
    noStocks.madeWithItems = std::vector{ItemName::Apple, ItemName::Grape};
    FoodMakerData noIngredients;
    noIngredients.madeWithItems.emplace();  // an empty array
    s.push_back({"empty-arrays-kitchen",
                 KitchenData{Objects<FoodMakerData>({noStocks, noIngredients}), Objects<UnlockPriceData>({}),
                             std::vector<std::int32_t>{}, std::vector<std::int32_t>{}}});
    s.push_back(
        {"empty-arrays-inventory",
         InventoryData{Objects<InventoryPort>({InventoryPort{ItemName::Grape, Objects<UnlockPriceData>({})}}),
                       Objects<UnlockPriceData>({}), std::vector<std::int32_t>{}, std::vector<std::int32_t>{}}});
    DiningData emptyDining;
    // Present but empty, unlike the arrays of a record whose array is null.
    emptyDining.tablesUnlockPrice = Objects<UnlockPriceData>({});
    emptyDining.barUnlockPrices = Objects<UnlockPriceData>({});
    emptyDining.supervisorUnlock = UnlockPriceData{};
    s.push_back({"empty-arrays-dining", emptyDining});

    FoodMakerData allNull;
    // Makes the stock array itself null, where the samples above use an empty one.
    allNull.madeWithItemsStocks.reset();
    s.push_back(
        {"nulls-kitchen",
         KitchenData{Objects<FoodMakerData>({std::nullopt, allNull, std::nullopt, std::nullopt, FoodMakerData{}}),
                     Objects<UnlockPriceData>({std::nullopt}), std::nullopt, std::vector<std::int32_t>{}}});
    // Runs of nulls: one is 0x0A, up to 255 is 0x0D with a count byte, 256 and more 0x0E.
    DiningData runs;
    // Builds 515 elements: 255 nulls, the longest run a count byte can hold, then an entry that
    // ends the run, 256 nulls, which need the wider count, another entry, and 2 nulls that close
    // the array.
    runs.tablesUnlockPrice = Objects<UnlockPriceData>({});
    AppendNulls(runs.tablesUnlockPrice, 255);
    runs.tablesUnlockPrice->push_back(Price(1, 10, 0));
    AppendNulls(runs.tablesUnlockPrice, 256);
    runs.tablesUnlockPrice->push_back(Price(2, 20, 0));
    AppendNulls(runs.tablesUnlockPrice, 2);
    runs.barUnlockPrices = Objects<UnlockPriceData>({std::nullopt});
    s.push_back({"null-runs-dining", runs});

    FoodMakerData extreme;
    // Both ends of the int range, along with negative stocks and prices, must survive as they are;
    // nothing here is limited to values that make sense in play.
    extreme.speedLvl = INT_MIN;
    extreme.capLvl = INT_MAX;
    extreme.unlockData = Price(INT_MIN, INT_MAX, -1);
    extreme.madeItem = static_cast<ItemName>(42);  // a value the enumeration does not name
    extreme.madeItemStock = -7;
    extreme.madeWithItems = std::vector{static_cast<ItemName>(-5), ItemName::None, ItemName::MixedBowl};
    extreme.madeWithItemsStocks = std::vector{INT_MIN, 0, INT_MAX};
    s.push_back(
        {"extremes-kitchen", KitchenData{Objects<FoodMakerData>({extreme}), Objects<UnlockPriceData>({Price(-1, 0, 0)}),
                                         std::vector{-1}, std::vector{INT_MAX}}});
    s.push_back({"extremes-inventory",
                 InventoryData{Objects<InventoryPort>(
                                   {InventoryPort{ItemName::None, Objects<UnlockPriceData>({Price(0, -100, INT_MAX)})},
                                    InventoryPort{static_cast<ItemName>(7), std::nullopt}}),
                               std::nullopt, std::vector{INT_MIN}, std::nullopt}});
    s.push_back({"extremes-dining", DiningData{true, Objects<UnlockPriceData>({Price(INT_MAX, INT_MAX, INT_MAX)}), true,
                                               std::nullopt, true, Price(-1, -1, -1), INT_MAX, INT_MIN}});
    return s;
}

inline std::vector<SampleRecord> AllSamples() {
    std::vector<SampleRecord> all = PlayedSamples();
    // The temporary vector lives until the loop ends, so its elements can be moved out instead of
    // copied.
    for (auto& s : EdgeSamples()) all.push_back(std::move(s));
    return all;
}

}  // namespace orc::test
