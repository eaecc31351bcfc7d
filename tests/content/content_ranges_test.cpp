// Values of the shipped content outside the ranges the game can play are content errors naming
// the file and the JSON path; values at the edges of the ranges build. A value is put into the
// file as text, so a case may hold what no parser keeps (a number of 5,000 digits, a repeated key).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "content/fields.hpp"
#include "support/temp_folder.hpp"
#include "support/test_world.hpp"

using namespace orc;

namespace {

struct Case {
    std::string file;      // in the content folder
    std::string pointer;   // the value replaced
    std::string value;     // its new text, put into the file as it is
    std::string path;      // the path the error names (empty: the content builds)
    std::string expected;  // in the error text
};

}  // namespace

TEST(ContentRanges, ValuesBeyondWhatTheGameCanPlayAreRefusedWithTheFileAndPath) {
    const std::string maker = "/objects/0/children/0/components/0";
    const std::string dining = "/objects/0/components/0";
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
        // Numbers no double holds, and a whole number where a float would not do.
        {"dining_data.json", "/diningData/tablesUnlockPrice/1/unlockPrice", std::string(5000, '9'),
         "/diningData/tablesUnlockPrice/1/unlockPrice", "a number within the range of a double, found one of 5000"},
        {"scene/kitchen.json", maker + "/makingTime", "1e400", maker + "/makingTime", "within the range of a double"},
        {"scene/kitchen.json", maker + "/makingTime", "-1e400", maker + "/makingTime", "within the range of a double"},
        {"scene/player.json", "/objects/1/components/0/pickCapacity", "1" + std::string(30, '0'),
         "/objects/1/components/0/pickCapacity", "a whole number"},
        {"scene/player.json", "/objects/1/components/0/pickCapacity", "5.0", "/objects/1/components/0/pickCapacity",
         "a whole number"},
        // A key given twice keeps one value only: refused, not chosen between.
        {"scene/player.json", "/objects/1/components/0/pickCapacity", R"(5, "pickCapacity": 6)",
         "/objects/1/components/0/pickCapacity", "each key once in an object"},
        // The area defaults: a price above 0, paid from 0 to it, levels and stocks from 0.
        {"dining_data.json", "/diningData/tablesUnlockPrice/1/unlockPrice", "1", "", ""},
        {"dining_data.json", "/diningData/tablesUnlockPrice/1/unlockPrice", "-150",
         "/diningData/tablesUnlockPrice/1/unlockPrice", "a price from 1 to 1000000000"},
        {"dining_data.json", "/diningData/tablesUnlockPrice/1/unlockPrice", "0",
         "/diningData/tablesUnlockPrice/1/unlockPrice", "a price from 1 to 1000000000, found 0"},
        {"dining_data.json", "/diningData/supervisorUnlock/unlockPrice", "1000000001",
         "/diningData/supervisorUnlock/unlockPrice", "a price from 1 to 1000000000"},
        {"dining_data.json", "/diningData/barUnlockPrices/0/id", "0", "/diningData/barUnlockPrices/0/id", "an id from 1"},
        {"dining_data.json", "/diningData/supervisorSpeedLvl", "-1", "/diningData/supervisorSpeedLvl",
         "a level or a stock from 0 to 100"},
        {"kitchen_data.json", "/kitchenData/makersData/0/unlockData/unlockPrice", "0",
         "/kitchenData/makersData/0/unlockData/unlockPrice", "a price from 1"},
        {"kitchen_data.json", "/kitchenData/makersData/1/madeItemStock", "-3", "/kitchenData/makersData/1/madeItemStock",
         "a level or a stock"},
        {"kitchen_data.json", "/kitchenData/makersData/0/unlockData/unlockPrice", "5.5", "/kitchenData",
         "expected a 32-bit integer"},
        {"farm_inventory.json", "/inventoryData/inventPorts/1/unlockPrices/2/unlockPrice", "-1",
         "/inventoryData/inventPorts/1/unlockPrices/2/unlockPrice", "a price from 1"},
        {"farm_inventory.json", "/inventoryData/workersUnlock/0/paidAmount", "250", "", ""},
        {"farm_inventory.json", "/inventoryData/workersUnlock/0/paidAmount", "251",
         "/inventoryData/workersUnlock/0/paidAmount", "a paid amount from 0 to the price, 250"},
        {"farm_inventory.json", "/inventoryData/workersUnlock/1/paidAmount", "-5", "/inventoryData/workersUnlock/1/paidAmount",
         "a paid amount from 0"},
        {"farm_inventory.json", "/inventoryData/laboursCapLvl/1", "101", "/inventoryData/laboursCapLvl/1",
         "a level or a stock from 0 to 100"},
        // The engine's own components.
        {"scene/core.json", "/objects/0/components/0/fieldOfView", "0", "/objects/0/components/0/fieldOfView",
         "degrees from 1 to 179"},
        {"scene/core.json", "/objects/0/components/0/farClipPlane", "0.1", "/objects/0/components/0/farClipPlane",
         "metres beyond nearClipPlane"},
        {"scene/player.json", "/objects/1/children/4/children/0/components/0/fillAmount", "2",
         "/objects/1/children/4/children/0/components/0/fillAmount", "a fraction from 0 to 1"},
        {"scene/player.json", "/objects/1/children/4/children/0/components/0/color", "[1, 1, 2, 1]",
         "/objects/1/children/4/children/0/components/0/color", "each from 0 to 1"},
        // A floor that gives no navigation mesh, and agents beyond any the game has.
        {"scene/map.json", "/objects/1/components/0/cellSize", "10", "/objects/1/components/0",
         "cell sizes that give a navigation mesh, found: no walkable ground"},
        {"scene/map.json", "/objects/1/components/0/agentRadius", "9", "/objects/1/components/0", "no walkable ground"},
        {"scene/map.json", "/objects/1/components/0/agentRadius", "1e30", "/objects/1/components/0/agentRadius",
         "metres from 0 to 10"},
        // Each file once in game.json, inside the content folder.
        {"game.json", "/scene/-", R"("scene/core.json")", "/scene/14", "listed once, found 'scene/core.json' listed at /scene/0"},
        {"game.json", "/scene/-", R"("./scene/map.json")", "/scene/14", "listed at /scene/1 as well"},
        {"game.json", "/assets/maker_ladders_2", R"("maker_ladders_1.json")", "/assets/maker_ladders_2",
         "listed at /assets/maker_ladders_1 as well"},
        {"game.json", "/assets/items", R"("scene/farm.json")", "/assets/items", "listed at /scene/3 as well"},
        {"game.json", "/assets/items", R"("../items.json")", "/assets/items", "a file inside the content folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.pointer + " = " + c.value);
        test::TestWorld tw;
        tw.UseShippedContent();
        nlohmann::json j = nlohmann::json::parse(test::ReadText(tw.ContentDir() + "/" + c.file));
        j[nlohmann::json::json_pointer(c.pointer)] = "\x01";
        std::string text = j.dump(1);
        const std::string mark = "\"\\u0001\"";
        ASSERT_NE(text.find(mark), std::string::npos);
        tw.WriteContent(c.file, text.replace(text.find(mark), mark.size(), c.value));
        try {
            tw.Build();
            EXPECT_EQ(c.path, "") << "built";
        } catch (const ContentError& e) {
            ASSERT_NE(c.path, "") << e.what();
            EXPECT_EQ(e.File(), tw.ContentDir() + "/" + c.file);
            EXPECT_EQ(e.Path(), c.path);
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}
