#include "platform/json_limits.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace orc;

namespace {
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}
}  // namespace

// The parse refuses a value nested deeper than the limit as it reads, and otherwise gives the value
// nlohmann's own parser gives; brackets inside strings are no nesting.
TEST(JsonLimits, ParseWithinADepthRefusesOnlyDeeperValues) {
    struct Case {
        std::string text;
        bool within;
    };
    const Case cases[] = {
        {Nested(4), true},
        {Nested(5), false},
        {"{\"a\": {\"b\": {\"c\": [1]}}}", true},
        {"{\"a\": {\"b\": {\"c\": [[1]]}}}", false},
        {"[[1], [2], [3], [[4]]]", true},  // levels closed again do not add up
        {"[\"[[[[[[[[[[\", \"\\\"[[[[[[[\"]", true},
        {Nested(100000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        nlohmann::json out;
        ASSERT_EQ(ParseJsonWithin(c.text, 4, out), c.within);
        EXPECT_EQ(JsonNestsDeeperThan(c.text, 4), !c.within);
        if (c.within) {
            EXPECT_EQ(out, nlohmann::json::parse(c.text));
        }
    }
}

// A text that is not JSON throws the parser's own error, whatever its nesting so far.
TEST(JsonLimits, ParseWithinADepthThrowsTheParsersErrorForAnythingElse) {
    for (const std::string text : {"", "[1, 2", "{\"a\": 1} x", "[[1]] [", "{\"a\" 1}"}) {
        SCOPED_TRACE(text);
        std::string expected;
        try {
            [[maybe_unused]] const nlohmann::json parsed = nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            expected = e.what();
        }
        ASSERT_FALSE(expected.empty());
        nlohmann::json out;
        try {
            ParseJsonWithin(text, 4, out);
            ADD_FAILURE() << "parsed";
        } catch (const nlohmann::json::parse_error& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
    }
}

// A string is written as the JSON library writes it, escapes included, wherever they fall in it.
TEST(JsonLimits, AStringIsWrittenAsTheJsonLibraryWritesIt) {
    std::string every;
    for (int c = 1; c < 128; ++c) every += static_cast<char>(c);
    for (const std::string& s : std::vector<std::string>{"", "Currency_1", "a\"b", "\\", "\"\\\"", "tab\there",
                                                          std::string("nul\0end", 7), "\x1f\x7f", every, "caf\xc3\xa9"}) {
        std::string out = "x";
        AppendJsonString(out, s);
        EXPECT_EQ(out, "x" + nlohmann::json(s).dump()) << nlohmann::json(s).dump();
    }
}
