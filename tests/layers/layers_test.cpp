// Every include of the game and the program against the layer table (layers.txt beside this file).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layers/layer_table.hpp"
#include "support/temp_folder.hpp"
#include <build_paths.hpp>  // generated: where this checkout lives

using orc::test::IncludeLine;
using orc::test::LayerTable;

namespace {
const std::filesystem::path kRoot = ORCHARDINE_SOURCE_DIR;

// The table is read first because it names the engine header whose index is read next. Each call
// builds a new table, so pending marks made in one test do not reach another.
LayerTable ShippedTable() {
    LayerTable table(orc::test::ReadText((kRoot / "tests/layers/layers.txt").string()), "tests/layers/layers.txt");
    table.ReadEngineIndex(orc::test::ReadText((kRoot / table.EngineHeader()).string()));
    return table;
}
}  // namespace

TEST(Layers, IncludesPointOneWay) {
    LayerTable table = ShippedTable();
    const std::vector<IncludeLine> includes = orc::test::ScanIncludes(kRoot, {"src", "apps"});
    // With no includes found the loop would check nothing and the test would pass.
    ASSERT_FALSE(includes.empty());
    for (const IncludeLine& include : includes) {
        const std::string broken = table.Check(include);
        EXPECT_TRUE(broken.empty()) << broken;
    }
    // Has to follow the loop: an entry counts as needed only once Check has matched it.
    for (const std::string& stale : table.StalePending()) ADD_FAILURE() << stale;
}

TEST(Layers, TheCheckerNamesThePlaceAndTheRuleOfAnIncludeAgainstTheTable) {
    LayerTable table = ShippedTable();
    struct Case {
        IncludeLine include;
        std::string expected;  // empty: keeps to the table
    };
    // The includes are made up and not looked for on disk, but the verdicts come from the shipped
    // table, so editing layers.txt can change them. The kitchen_manager.hpp case crosses the same
    // two folders as item_maker.hpp and passes only because an entry in the table names it.
    const Case cases[] = {
        {{"src/core/item_so.cpp", 3, "ui/ui_manager.hpp", "src/ui/ui_manager.hpp"},
         "src/core/item_so.cpp:3: includes \"ui/ui_manager.hpp\": core may not include ui, a layer above it"},
        {{"src/farm/worker.cpp", 9, "kitchen/item_maker.hpp", "src/kitchen/item_maker.hpp"},
         "src/farm/worker.cpp:9: includes \"kitchen/item_maker.hpp\": between areas folders only what an allow line"},
        {{"src/core/item.hpp", 4, "platform/physics.hpp", "src/platform/physics.hpp"},
         "src/core/item.hpp:4: includes \"platform/physics.hpp\": above platform only src/platform/engine.hpp"},
        {{"src/farm/worker.cpp", 9, "kitchen/kitchen_manager.hpp", "src/kitchen/kitchen_manager.hpp"}, ""},
        {{"src/dining/table.cpp", 14, "ui/tutorial_manager.hpp", "src/ui/tutorial_manager.hpp"},
         "src/dining/table.cpp:14: includes \"ui/tutorial_manager.hpp\": areas may not include ui"},
        {{"src/farm/worker.cpp", 2, "farm/none.hpp", ""}, "src/farm/worker.cpp:2: includes \"farm/none.hpp\": no such file"},
    };
    for (const Case& c : cases) {
        const std::string broken = table.Check(c.include);
        // Expected texts are beginnings of messages; the tail, such as the layer order or the
        // folder pair, is not compared.
        if (c.expected.empty()) EXPECT_EQ(broken, "") << c.include.header;
        else EXPECT_EQ(broken.substr(0, c.expected.size()), c.expected) << broken;
    }
}

// A pending line lets its one include through until the include goes; then the line is stale.
TEST(Layers, APendingLineHoldsOnlyItsIncludeAndGoesStaleWithIt) {
    const std::string text = orc::test::ReadText((kRoot / "tests/layers/layers.txt").string()) +
                             "pending src/dining/table.cpp ui/tutorial_manager.hpp\n";
    LayerTable table(text, "layers.txt");
    table.ReadEngineIndex(orc::test::ReadText((kRoot / table.EngineHeader()).string()));
    EXPECT_EQ(table.Check({"src/dining/table.cpp", 14, "ui/tutorial_manager.hpp", "src/ui/tutorial_manager.hpp"}), "");
    // Same folder and same header as the include above, yet refused, because the entry names
    // table.cpp and not its folder.
    EXPECT_NE(table.Check({"src/dining/chair.cpp", 3, "ui/tutorial_manager.hpp", "src/ui/tutorial_manager.hpp"}), "");
    // This count and the one below also rely on the shipped table having no other pending line
    // left unmatched here.
    EXPECT_EQ(table.StalePending().size(), 0u);
    // No include is checked against this second table, so its pending line is still unmarked and
    // must be reported.
    LayerTable unused(text, "layers.txt");
    ASSERT_EQ(unused.StalePending().size(), 1u);
    EXPECT_NE(unused.StalePending()[0].find("src/dining/table.cpp"), std::string::npos) << unused.StalePending()[0];
}
