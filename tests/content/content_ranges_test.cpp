// Values of the shipped content outside the ranges the game can play are content errors naming
// the file and the JSON path; values at the edges of the ranges build.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "content/fields.hpp"
#include "support/temp_folder.hpp"
#include "support/test_world.hpp"

using namespace orc;

namespace {

// One value replaced in one shipped file, and the result it should have. `pointer` and `path` are
// separate because an error can name a place above the changed value: a bad weight at orderProb/0
// is reported at orderProb.
struct Case {
    std::string file;      // in the content folder
    std::string pointer;   // the value replaced
    std::string value;     // its new JSON text
    std::string path;      // the path the error names (empty: the content builds)
    std::string expected;  // in the error text
};

}  // namespace

TEST(ContentRanges, ValuesBeyondWhatTheGameCanPlayAreRefusedWithTheFileAndPath) {
    const std::string maker = "/objects/0/children/0/components/0";
    const std::string dining = "/objects/0/components/0";
    // Some limits are tried from both sides: a makingTime of 3600 builds and 3600.5 is refused, a
    // pickCapacity of 100 builds and 101 is refused. 1e39 fits a double but lies above the largest
    // float, about 3.4e38, so it tests the conversion and not a range of the game.
    const Case cases[] = {
        {"scene/kitchen.json", maker + "/makingTime", "3600", "", ""},
        {"scene/kitchen.json", maker + "/makingTime", "3600.5", maker + "/makingTime", "seconds from 0 to 3600"},
        {"scene/kitchen.json", maker + "/makingTime", "0", maker + "/makingTime", "seconds above 0, at most 3600"},
        {"scene/kitchen.json", maker + "/makingTime", "1e39", maker + "/makingTime",
         "a number within the range of a float"},
        {"scene/kitchen.json", maker + "/bakedGridSize", "[2, 1000]", maker + "/bakedGridSize", "at most 100"},
        {"scene/kitchen.json", "/objects/0/components/0/orderProb/0", "2000000000", "/objects/0/components/0/orderProb",
         "weights from 0 to 10000"},
        {"scene/farm.json", "/objects/0/children/0/components/0/itemResetGap", "-0.5",
         "/objects/0/children/0/components/0/itemResetGap", "seconds from 0 to 3600"},
        {"scene/player.json", "/objects/1/components/0/pickCapacity", "100", "", ""},
        {"scene/player.json", "/objects/1/components/0/pickCapacity", "101", "/objects/1/components/0/pickCapacity",
         "items carried at most from 1 to 100"},
        {"scene/player.json", "/objects/1/components/0/pickCapacity", "0", "/objects/1/components/0/pickCapacity",
         "items carried at most from 1 to 100"},
        {"scene/player.json", "/objects/1/position", "[0, 1e39, 0]", "/objects/1/position",
         "within the range of a float"},
        {"scene/dining.json", dining + "/customersToSpawn", "1000000", dining + "/customersToSpawn",
         "a whole number from 0 to 100"},
        {"scene/dining.json", dining + "/maxInQueue", "-1", dining + "/maxInQueue", "a whole number from 0 to 100"},
        {"scene/dining.json", dining + "/eatingDuration", "0", dining + "/eatingDuration", "seconds above 0"},
        {"scene/cash.json", "/objects/1/components/0/startCashAmount", "2e9", "/objects/1/components/0/startCashAmount",
         "the money of a full pile from 0 to 1e+09"},
        {"scene/core.json", "/objects/2/components/0/splashSeconds", "86400", "/objects/2/components/0/splashSeconds",
         "seconds from 0 to 3600"},
        {"scene/map.json", "/objects/1/components/0/requestSlots", "1000000000", "/objects/1/components/0/requestSlots",
         "a whole number from 1 to 1024"},
        {"items.json", "/itemsPrices/1", "1000000000", "", ""},
        {"items.json", "/itemsPrices/1", "1000000001", "/itemsPrices/1", "a price from 0 to 1e+09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.pointer + " = " + c.value);
        // A new world for each case keeps one replaced value from reaching the next.
        test::TestWorld tw;
        tw.UseShippedContent();
        nlohmann::json j = nlohmann::json::parse(test::ReadText(tw.ContentDir() + "/" + c.file));
        // The pointers go by the index of objects in the shipped files and have to follow when
        // those are reordered. Assigning through a pointer adds a missing key instead of failing,
        // so a stale pointer would leave the value under test unchanged.
        j[nlohmann::json::json_pointer(c.pointer)] = nlohmann::json::parse(c.value);
        tw.WriteContent(c.file, j.dump(1));
        try {
            tw.Build();
            // Reached when nothing was thrown, which is right just for the cases with an empty
            // path.
            EXPECT_EQ(c.path, "") << "built";
        } catch (const ContentError& e) {
            // An error in a case that should build ends the whole test, since the checks below
            // need a path to compare with.
            ASSERT_NE(c.path, "") << e.what();
            EXPECT_EQ(e.File(), tw.ContentDir() + "/" + c.file);
            EXPECT_EQ(e.Path(), c.path);
            // Compares a fragment, so the wording around it may change.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}
