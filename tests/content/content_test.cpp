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

// An error quotes a bounded excerpt of what it found: a value, a reference or a template's name of
// megabytes (as large as a content file may be) gives an error line of a few hundred characters
// that still says where and what.
TEST(ContentFiles, ErrorsQuoteAnExcerptOfAHugeValue) {
    const std::string huge(std::size_t{7} << 20, 'x');
    struct Case {
        std::string scene, mentions;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "position": ")" + huge + R"("}]})", "an array of three numbers"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Text", "text": "t"}, {"type": "Button", "shows": [")" +
             huge + R"("]}]}]})",
         "names none"},
        {R"({"objects": [], "templates": {")" + huge + R"(": {"name": 7}}})", "expected a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        test::TestWorld tw;
        tw.Scene("scene.json", c.scene);
        try {
            tw.Build();
            if (tw.world().HasTemplate(huge)) tw.world().Instantiate(huge);
            ADD_FAILURE() << "built";
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_LT(what.size(), 1500u);
            EXPECT_NE(what.find("scene.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
            EXPECT_NE(what.find("xxx..."), std::string::npos) << what;
        }
    }
}
