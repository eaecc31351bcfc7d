// Balance runs: the percentile method on fixed numbers, and games whose results do not depend
// on how many threads play them.
#include "balance_runs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_command.hpp"
#include <build_paths.hpp>  // generated: where this checkout lives

using namespace orc::test;

// Nearest rank: the value of rank ceil(p/100 * n) of the sorted values.
TEST(BalanceRuns, PercentilesByNearestRank) {
    const std::vector<double> values = {35, 20, 15, 50, 40};  // sorted: 15 20 35 40 50
    struct Case {
        double p, expected;
    } cases[] = {{0, 15}, {10, 15}, {20, 15}, {21, 20}, {50, 35}, {90, 50}, {100, 50}};
    for (const Case& c : cases) EXPECT_EQ(orc::app::Percentile(values, c.p), c.expected) << c.p;
    EXPECT_EQ(orc::app::Percentile({7}, 90), 7);
    EXPECT_TRUE(std::isnan(orc::app::Percentile({}, 50)));
}

// Two seeds on one thread and on eight give the same lines, each game its own; the games bought
// something, so the comparison compares timelines.
TEST(BalanceRuns, GamesGiveTheSameResultsOnAnyNumberOfThreads) {
    auto run = [](int threads) {
        return RunCommand(ShellQuote(ORCHARDINE_APP_PATH) + " sim --json --games 2 --seconds 600 --seed 7 --threads " +
                          std::to_string(threads));
    };
    const CommandResult one = run(1), eight = run(8);
    EXPECT_EQ(one.status, 4) << "no game bought everything in ten minutes: " << one.err;
    EXPECT_EQ(eight.status, one.status);
    EXPECT_EQ(eight.out, one.out);
    std::istringstream lines(one.out);
    std::string line;
    std::vector<nlohmann::json> games;
    while (std::getline(lines, line)) games.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(games.size(), 2u) << one.out;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(games[i].at("seed").get<int>(), 7 + i);
        EXPECT_FALSE(games[i].at("finished").get<bool>());
        EXPECT_EQ(games[i].at("failure").get<std::string>(), "not finished in time");
        EXPECT_GE(games[i].at("timeline").size(), 3u);
        EXPECT_FALSE(games[i].at("left").empty());
    }
    EXPECT_NE(games[0].at("timeline"), games[1].at("timeline")) << "two seeds, two games";
}
