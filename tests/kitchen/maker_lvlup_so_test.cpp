#include "kitchen/maker_lvlup_so.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "content/content.hpp"
#include "content/fields.hpp"

using namespace orc;

namespace {
// A maker's ladders with one rung each: `baking` seconds per item and `capacity` items.
nlohmann::json Ladders(const std::string& baking, const std::string& capacity) {
    auto rung = [](const std::string& target) {
        return nlohmann::json::parse(R"({"lvlToUnlock": 1, "targetVal": )" + target + R"(, "onVideo": false, "price": 0})");
    };
    return {{"bakingUpgrades", {rung(baking)}}, {"capacityUpgrades", {rung(capacity)}}};
}
}  // namespace

// A ladder value far outside any the game uses is refused with an error naming the rung: a
// capacity of two billion would build that many places, a time beyond the float range is no time.
TEST(MakerLadders, ValuesOutsideTheGamesRangesAreContentErrors) {
    struct Case {
        std::string baking, capacity, expected;  // expected: empty when the ladders are accepted
    };
    const Case cases[] = {
        {"6", "3", ""},
        {"3600", "100", ""},
        {"1e300", "3", "a number within the range of a float"},
        {"3601", "3", "above 0 and at most 3600"},
        {"0", "3", "above 0 and at most 3600"},
        {"6", "2e9", "a value from 0 to 10000"},
        {"6", "101", "a capacity from 1 to 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baking + " s, capacity " + c.capacity);
        const nlohmann::json node = Ladders(c.baking, c.capacity);
        Fields f(node, "maker_ladders.json", "", BuildScope{nullptr, nullptr, nullptr, nullptr});
        try {
            MakerLvlupSo so = MakerLvlupSo::FromContent(f);
            EXPECT_EQ(c.expected, "") << "accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(c.expected, "") << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("maker_ladders.json"), std::string::npos) << e.what();
        }
    }
}
