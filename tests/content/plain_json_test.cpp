#include "content/plain_json.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content/content.hpp"

using namespace orc;
using nlohmann::json;

namespace {
// Equal values of equal kinds all the way down: 1 (unsigned) and 1 (signed) compare equal as
// values, but the content's readers tell them apart.
bool SameTree(const json& a, const json& b) {
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !SameTree(*ia, *ib)) return false;
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameTree(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// The reader takes `text` (within 4 levels) only where nlohmann's parser gives the same tree.
void ExpectAgreesWithTheParser(const std::string& text, bool taken) {
    SCOPED_TRACE(text.substr(0, 60));
    json quick;
    ASSERT_EQ(ReadPlainJson(text, 4, quick), taken);
    if (!taken) return;
    const json parsed = json::parse(text);
    EXPECT_TRUE(SameTree(quick, parsed)) << quick.dump() << " against " << parsed.dump();
}
}  // namespace

// Every shipped content file is plain JSON, read into the tree the parser builds.
TEST(PlainJson, ReadsEveryShippedFileAsTheParserDoes) {
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Content::DefaultDir())) {
        if (e.path().extension() != ".json") continue;
        SCOPED_TRACE(e.path().string());
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        json quick;
        ASSERT_TRUE(ReadPlainJson(text, 64, quick));
        EXPECT_TRUE(SameTree(quick, json::parse(text)));
        ++files;
    }
    EXPECT_GT(files, 10);
}

TEST(PlainJson, TakesPlainTextsAndLeavesTheRestToTheParser) {
    struct Case {
        std::string text;
        bool taken;
    };
    const Case cases[] = {
        // Values, blanks, nesting up to the limit.
        {" {\n\t\"a\" : [1, -2, 2.5, -0.0, 1e3, 1E-2, 0, -0],\r\n \"b\": {}, \"c\": [] } ", true},
        {"[true, false, null, \"\"]", true},
        {"\"a plain string\"", true},
        {"7", true},
        {"[[[[1]]]]", true},
        {"[[[[[1]]]]]", false},
        {"{\"a\": {\"b\": {\"c\": {\"d\": {}}}}}", false},
        // Whole numbers at the edges of 64 bits; beyond them the parser makes a double.
        {"[18446744073709551615, -9223372036854775808]", true},
        {"18446744073709551616", false},
        {"-9223372036854775809", false},
        {"1e999", false},
        // Escapes: the short ones here, "\u" to the parser.
        {R"(["a\"b\\c\/d\be\ff\ng\rh\ti"])", true},
        {R"(["caf\u00e9"])", false},
        {"[\"caf\xc3\xa9\"]", false},
        {"[\"tab\there\"]", false},
        // A repeated key is the parser's (the content reader refuses it).
        {R"({"a": 1, "b": 2, "a": [3]})", false},
        {R"({"a": {"b": 1}, "c": {"b": 2}})", true},
        // Not JSON.
        {"", false},
        {"   ", false},
        {"[1, 2,]", false},
        {"{\"a\": 1,}", false},
        {"[01]", false},
        {"[1 2]", false},
        {"[-]", false},
        {"[1.]", false},
        {"[.5]", false},
        {"[1e]", false},
        {"[+1]", false},
        {"[tru]", false},
        {"[truex]", false},
        {"{\"a\" 1}", false},
        {"{a: 1}", false},
        {"[1] x", false},
        {"[\"open", false},
        {"[\"open\\", false},
        {"\xEF\xBB\xBF[1]", false},
    };
    for (const Case& c : cases) ExpectAgreesWithTheParser(c.text, c.taken);
}
