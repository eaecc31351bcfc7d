#include "services/event_line.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

using namespace orc;

namespace {

// What the event files held when each event was a library object dumped: the line must match it
// byte for byte.
std::string Dumped(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(EventLine, TextsAreEscapedAsTheLibraryDumpsThem) {
    const std::string texts[] = {
        "",
        "Map1:Kitchen:Maker:1:Speed:2",
        "quote \" and back\\slash",
        "\b\t\n\f\r",
        std::string("nul \0 and \x01\x1f\x7f", 14),
        "caf\xc3\xa9 \xe2\x82\xac",  // UTF-8 kept as it is
        "bad \xff\xfe utf-8 \xc3",   // broken UTF-8 replaced
    };
    EventLine line;
    for (const std::string& t : texts) {
        nlohmann::ordered_json j;
        j[t] = t;
        EXPECT_EQ(line.Begin().String(t, t).End(), Dumped(j)) << t;
    }
}

TEST(EventLine, NumbersAreWrittenInTheLibrarysShortestForm) {
    constexpr double kMost = std::numeric_limits<double>::max();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double numbers[] = {0.0,    -0.0, 1.0,  2.5,    0.1,        1.0 / 3.0,          1e15,  1e16, 1e17,     1e300,
                              1.5e-5, 1e-4, 1e-5, 5e-324, -1234.5678, 36000.016666666666, kMost, kNaN, kInfinity};
    EventLine line;
    for (const double d : numbers) {
        nlohmann::ordered_json j;
        j["game_time"] = d;
        EXPECT_EQ(line.Begin().Number("game_time", d).End(), Dumped(j)) << d;
    }
    const std::int64_t wholes[] = {0, -1, 42, std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max()};
    for (const std::int64_t i : wholes) {
        nlohmann::ordered_json j;
        j["client_ts"] = i;
        EXPECT_EQ(line.Begin().Int("client_ts", i).End(), Dumped(j)) << i;
    }
}

TEST(EventLine, MembersAndNestedObjectsKeepTheirOrder) {
    nlohmann::ordered_json j;
    j["event"] = "level_up";
    j["params"] = nlohmann::ordered_json::object();
    j["client_ts"] = 1700000000;
    j["user_properties"] = {{"sign_up_method", "Google"}, {"level", 3}};
    j["collection"] = true;
    j["id_valid"] = false;
    EventLine line;
    line.Begin().String("stale", "from an earlier line").End();
    line.Begin().String("event", "level_up").BeginObject("params").EndObject().Int("client_ts", 1700000000);
    line.BeginObject("user_properties").String("sign_up_method", "Google").Int("level", 3).EndObject();
    EXPECT_EQ(line.Bool("collection", true).Bool("id_valid", false).End(), Dumped(j));
    EXPECT_EQ(line.Begin().End(), "{}");
}

}  // namespace
