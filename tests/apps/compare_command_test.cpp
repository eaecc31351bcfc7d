// `orchardine compare A B`: the same seeds on two content folders, side by side. The same seed on
// the same content gives the same game, so a price change moves what comes after it and nothing
// before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_command.hpp"
#include <build_paths.hpp>  // generated: where this checkout lives
#include "support/app_path.hpp"

using namespace orc::test;

namespace {

std::string ContentCopy(const TempFolder& root, const std::string& name) {
    const std::filesystem::path dir = root.Path() / name;
    std::filesystem::copy(ORCHARDINE_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
    return dir.string();
}

// A copy of the shipped content with one text of one file replaced.
std::string ContentWith(const TempFolder& root, const std::string& name, const std::string& file, const std::string& from,
                        const std::string& to) {
    const std::filesystem::path dir = ContentCopy(root, name);
    std::string text = ReadText((dir / file).string());
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    WriteBytes((dir / file).string(), text);
    return dir.string();
}

std::map<std::string, nlohmann::json> Rows(const std::string& out) {
    std::map<std::string, nlohmann::json> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json row = nlohmann::json::parse(line);
        rows[row.at("what").get<std::string>()] = row;
    }
    return rows;
}

}  // namespace

TEST(CompareCommand, APriceChangeMovesWhatComesAfterItAndNothingBefore) {
    TempFolder root("compare");
    const std::string a = ContentCopy(root, "a");
    // The second table four times dearer; the supervisor, bought hours later, dearer too.
    const std::string b = ContentWith(root, "b", "dining_data.json", R"("id": 2, "unlockPrice": 150)", R"("id": 2, "unlockPrice": 600)");
    const std::string c = ContentWith(root, "c", "dining_data.json", R"("unlockPrice": 2000)", R"("unlockPrice": 2600)");
    const std::string program = ShellQuote(orc::test::AppPath());
    const std::string csv = root.File("compare.csv"), plot = root.File("compare.svg");
    const CommandResult r = RunCommand(program + " compare " + ShellQuote(a) + " " + ShellQuote(b) +
                                       " --games 3 --threads 3 --seconds 1500 --json --csv " + ShellQuote(csv) + " --plot " +
                                       ShellQuote(plot));
    EXPECT_EQ(r.status, 4) << "no game buys everything in 25 minutes: " << r.err;
    const auto rows = Rows(r.out);
    ASSERT_TRUE(rows.count("Table2")) << r.out;
    const nlohmann::json& table2 = rows.at("Table2");
    const double changedAt = table2.at("a").at("p10").get<double>();
    EXPECT_GT(table2.at("b").at("p50").get<double>(), table2.at("a").at("p50").get<double>());
    EXPECT_DOUBLE_EQ(table2.at("delta_p50").get<double>(),
                     table2.at("b").at("p50").get<double>() - table2.at("a").at("p50").get<double>());
    int before = 0, after = 0;
    for (const auto& [what, row] : rows) {
        SCOPED_TRACE(what);
        if (what == "Table2" || row.at("a").at("games").get<int>() == 0) continue;
        if (row.at("a").at("p90").get<double>() < changedAt) {
            ++before;
            EXPECT_EQ(row.at("a"), row.at("b")) << "bought before the change reached anything";
            EXPECT_EQ(row.at("delta_p50"), 0.0);
        } else if (row.at("a").at("p10").get<double>() > table2.at("a").at("p90").get<double>()) {
            ++after;
            EXPECT_NE(row.at("a"), row.at("b")) << "bought after the dearer table";
        }
    }
    EXPECT_GE(before, 3);
    EXPECT_GE(after, 1);
    ASSERT_TRUE(rows.count("everything bought"));
    EXPECT_TRUE(rows.at("everything bought").at("delta_p50").is_null()) << "no game bought everything";

    // The CSV holds the same rows; the plot draws both sets as bands.
    std::istringstream lines(ReadText(csv));
    std::string header, line;
    std::getline(lines, header);
    EXPECT_EQ(header, "what,a_p10,a_p50,a_p90,a_games,b_p10,b_p50,b_p90,b_games,delta_p50");
    std::size_t csvRows = 0;
    while (std::getline(lines, line)) ++csvRows;
    EXPECT_EQ(csvRows, rows.size());
    const std::string svg = ReadText(plot);
    EXPECT_NE(svg.find("class=\"band-a\""), std::string::npos);
    EXPECT_NE(svg.find("class=\"band-b\""), std::string::npos);

    // A change that a quarter of an hour never reaches moves nothing in it.
    const CommandResult late = RunCommand(program + " compare " + ShellQuote(a) + " " + ShellQuote(c) +
                                          " --games 3 --threads 3 --seconds 900");
    EXPECT_EQ(late.status, 4) << late.err;
    EXPECT_NE(late.out.find("Table2 "), std::string::npos) << late.out;
    std::istringstream table(late.out);
    int compared = 0;
    for (std::string row; std::getline(table, row);) {
        if (row.find("  3/3") == std::string::npos) continue;
        ++compared;
        EXPECT_NE(row.find(" 0:00:00  3/3"), std::string::npos) << row;
    }
    EXPECT_GE(compared, 4) << late.out;
}
