#include "content/content.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/test_world.hpp"

using namespace orc;

// A content file nested far deeper than any content is refused before it is parsed, with an error
// naming the file, rather than walked by the parser or the error text.
TEST(ContentFiles, AFileNestedTooDeepIsAContentErrorNamingIt) {
    for (int depth : {65, 100000}) {
        SCOPED_TRACE(depth);
        test::TestWorld tw;
        tw.Scene("scene.json", "{\"objects\": [{\"name\": \"A\", \"x\": " + std::string(static_cast<std::size_t>(depth), '[') +
                                   std::string(static_cast<std::size_t>(depth), ']') + "}]}");
        try {
            tw.Build();
            ADD_FAILURE() << "built";
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("scene.json"), std::string::npos) << what;
            EXPECT_NE(what.find("nested deeper than 64 levels"), std::string::npos) << what;
            EXPECT_LT(what.size(), 400u);
        }
    }
}
