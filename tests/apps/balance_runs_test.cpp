// Balance runs: the percentile method on fixed numbers, games whose results do not depend on how
// many threads or shards play them, and the report that merges shards back into the run.
#include "balance_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_command.hpp"
#include "support/app_path.hpp"

using namespace orc::test;

namespace {

const std::string kBalanceApp = ShellQuote(orc::test::AppPath());

std::vector<nlohmann::json> BalanceLines(const std::string& text) {
    std::istringstream lines(text);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(lines, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

}  // namespace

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

// The shards of a run are consecutive slices that hold every game once, their sizes differing by
// one at most.
TEST(BalanceRuns, ShardsSliceTheSeedsIntoConsecutiveNearlyEqualParts) {
    for (int games : {1, 2, 5, 7, 40, 100000}) {
        for (int m : {1, 2, 3, 7, 40}) {
            if (m > games) continue;
            SCOPED_TRACE(std::to_string(games) + " games, " + std::to_string(m) + " shards");
            int next = 0, smallest = games, largest = 0;
            for (int k = 1; k <= m; ++k) {
                const orc::app::SeedSlice s = orc::app::ShardSlice(games, k, m);
                EXPECT_EQ(s.begin, next);
                next = s.end;
                smallest = std::min(smallest, s.end - s.begin);
                largest = std::max(largest, s.end - s.begin);
            }
            EXPECT_EQ(next, games);
            EXPECT_LE(largest - smallest, 1);
        }
    }
}

// Two seeds on one thread and on eight give the same lines, each game its own; the games bought
// something, so the comparison compares timelines.
TEST(BalanceRuns, GamesGiveTheSameResultsOnAnyNumberOfThreads) {
    auto run = [](int threads) {
        return RunCommand(kBalanceApp + " sim --json --games 2 --seconds 600 --seed 7 --threads " + std::to_string(threads));
    };
    const CommandResult one = run(1), eight = run(8);
    EXPECT_EQ(one.status, 4) << "no game bought everything in ten minutes: " << one.err;
    EXPECT_EQ(eight.status, one.status);
    EXPECT_EQ(eight.out, one.out);
    const std::vector<nlohmann::json> games = BalanceLines(one.out);
    ASSERT_EQ(games.size(), 2u) << one.out;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(games[i].at("seed").get<int>(), 7 + i);
        EXPECT_FALSE(games[i].at("finished").get<bool>());
        EXPECT_EQ(games[i].at("failure").get<std::string>(), "not finished in time");
        EXPECT_GE(games[i].at("timeline").size(), 3u);
        EXPECT_FALSE(games[i].at("left").empty());
        // What a designer weighs besides the times.
        EXPECT_GT(games[i].at("cash_earned").get<int>(), 0);
        EXPECT_GT(games[i].at("customers_served").get<int>(), 0);
        EXPECT_TRUE(games[i].at("ads").contains("interstitials_shown"));
        EXPECT_EQ(games[i].at("wallet_each_minute").size(), 11u) << "the wallet at 0, 1, ... 10 minutes";
    }
    EXPECT_NE(games[0].at("timeline"), games[1].at("timeline")) << "two seeds, two games";
}

// --games alone plays whole games, a simulated day at most: nobody at the stick stalls after 30
// minutes without a purchase rather than running out of a five-minute limit.
TEST(BalanceRuns, GamesAlonePlayUntilEverythingIsBoughtOrADay) {
    const CommandResult r = RunCommand(kBalanceApp + " sim --json --games 1 --player idle");
    EXPECT_EQ(r.status, 4) << r.err;
    const std::vector<nlohmann::json> games = BalanceLines(r.out);
    ASSERT_EQ(games.size(), 1u) << r.out;
    EXPECT_EQ(games[0].at("failure").get<std::string>(), "stalled");
    EXPECT_DOUBLE_EQ(games[0].at("simulated_seconds").get<double>(), 1800);
    EXPECT_DOUBLE_EQ(games[0].at("balance_run").at("seconds").get<double>(), 86400);
}

// A run played as M shards, each alone, gives the run's lines once the shards' lines are put in
// seed order; the report of the shards, given in any order, prints the run's table and writes
// its CSV and its plot byte for byte.
TEST(BalanceRuns, ShardsMergedByTheReportGiveTheRunItself) {
    TempFolder folder("balance-shards");
    const std::string run = kBalanceApp + " sim --games 5 --seconds 300 --seed 3";
    const std::string oneCsv = folder.File("one.csv"), onePlot = folder.File("one.svg");
    const CommandResult lines = RunCommand(run + " --threads 2 --json");
    const CommandResult table = RunCommand(run + " --threads 3 --csv " + ShellQuote(oneCsv) + " --plot " + ShellQuote(onePlot));
    ASSERT_EQ(lines.status, 4) << lines.err;
    ASSERT_EQ(table.status, 4) << table.err;
    ASSERT_EQ(BalanceLines(lines.out).size(), 5u);
    EXPECT_NE(table.out.find("5 of 5 games from seed 3"), std::string::npos) << table.out;

    for (int m : {2, 3, 5}) {
        SCOPED_TRACE(std::to_string(m) + " shards");
        std::string merged, files;
        for (int k = m; k >= 1; --k) {  // the report takes them in any order
            const std::string file = folder.File("shard-" + std::to_string(k) + "-of-" + std::to_string(m) + ".jsonl");
            const CommandResult shard = RunCommand(run + " --json --shard " + std::to_string(k) + "/" + std::to_string(m));
            EXPECT_EQ(shard.status, 4) << shard.err;
            WriteBytes(file, shard.out);
            files += " " + ShellQuote(file);
        }
        for (int k = 1; k <= m; ++k)
            merged += ReadText(folder.File("shard-" + std::to_string(k) + "-of-" + std::to_string(m) + ".jsonl"));
        EXPECT_TRUE(merged == lines.out) << "the shards' lines in seed order are the run's";

        const std::string csv = folder.File("merged.csv"), plot = folder.File("merged.svg");
        const CommandResult report = RunCommand(kBalanceApp + " report" + files + " --csv " + ShellQuote(csv) + " --plot " + ShellQuote(plot));
        EXPECT_EQ(report.status, 4) << report.err;
        EXPECT_EQ(report.out, table.out);
        EXPECT_EQ(ReadText(csv), ReadText(oneCsv));
        EXPECT_TRUE(ReadText(plot) == ReadText(onePlot)) << "the same plot";
        const CommandResult again = RunCommand(kBalanceApp + " report --json" + files);
        EXPECT_TRUE(again.out == lines.out) << "the merged lines, in seed order";
    }
}

// The report merges only what belongs together, and says what is missing: each refusal is one
// line naming the file and its line, with the status of what was wrong.
TEST(BalanceRuns, TheReportRefusesLinesItCannotMergeAndTellsWhatIsMissing) {
    TempFolder folder("balance-report");
    const CommandResult run = RunCommand(kBalanceApp + " sim --games 3 --seconds 60 --json");
    ASSERT_EQ(run.status, 4) << run.err;
    const std::vector<nlohmann::json> games = BalanceLines(run.out);
    ASSERT_EQ(games.size(), 3u);
    auto file = [&](const std::string& name, const std::string& text) {
        WriteBytes(folder.File(name), text);
        return ShellQuote(folder.File(name));
    };
    auto changed = [&](int i, const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json g = games[static_cast<std::size_t>(i)];
        change(g);
        return g.dump() + "\n";
    };
    const std::string all = file("all.jsonl", run.out);
    struct Case {
        std::string files;
        int status;
        std::string errHas;
    };
    const Case cases[] = {
        {file("other-run.jsonl", changed(2, [](nlohmann::json& g) { g["balance_run"]["seconds"] = 61.0; })), 2,
         "other-run.jsonl:1: a game of another run than"},
        {file("other-content.jsonl", changed(1, [](nlohmann::json& g) { g["balance_run"]["content"] = "0123456789abcdef"; })), 2,
         "a game of another run than " + folder.File("all.jsonl") + ":1: other content (hash 0123456789abcdef"},
        {file("conflict.jsonl", changed(0, [](nlohmann::json& g) { g["cash_earned"] = 1; })), 2,
         "conflict.jsonl:1: seed 1 gives another result than at " + folder.File("all.jsonl") + ":1"},
        {file("stranger.jsonl", changed(0, [](nlohmann::json& g) { g["seed"] = 9; })), 2,
         "seed 9 is not one of the run's 3 games from seed 1"},
        {file("unknown-key.jsonl", changed(0, [](nlohmann::json& g) { g["surprise"] = true; })), 2,
         "unknown-key.jsonl:1: at /surprise: expected no such key"},
        {file("wrong-type.jsonl", changed(0, [](nlohmann::json& g) { g["timeline"][0]["price"] = "free"; })), 2,
         "at /timeline/0/price: expected a whole number"},
        {file("half-finished.jsonl", changed(0, [](nlohmann::json& g) { g["finished"] = true; })), 2,
         "at /failure: expected null for a finished game"},
        {file("not-json.jsonl", run.out + "{\"seed\": 1,\n"), 2, "not-json.jsonl:4: not JSON"},
        {file("sim-summary.jsonl", R"({"seed":1,"run":{},"saved_game":{}})" "\n"), 2, "expected a key \"balance_run\""},
        {file("empty.jsonl", "\n\n"), 2, "no game lines in"},
        {ShellQuote(folder.File("absent.jsonl")), 1, "absent.jsonl: cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        // After a file of good lines, except a file with none, which must be alone to be refused.
        const bool alone = c.files.find("empty.jsonl") != std::string::npos;
        const CommandResult r = RunCommand(kBalanceApp + " report " + (alone ? "" : all + " ") + c.files);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("orchardine report: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    }

    // A shard missing: the table of what there is, the missing seeds named, status 4. A line
    // repeated word for word (a job that ran twice) counts once.
    const std::string two = file("two.jsonl", games[0].dump() + "\n" + games[2].dump() + "\n" + games[0].dump() + "\n");
    const CommandResult partial = RunCommand(kBalanceApp + " report " + two);
    EXPECT_EQ(partial.status, 4);
    EXPECT_NE(partial.out.find("2 of 3 games from seed 1"), std::string::npos) << partial.out;
    EXPECT_NE(partial.out.find("missing: 1 game without a line (seed 2)"), std::string::npos) << partial.out;
    EXPECT_NE(partial.err.find("1 line repeated a game word for word"), std::string::npos) << partial.err;
    // Standard input is a file like any other.
    const CommandResult piped = RunCommand("cat " + all + " | " + kBalanceApp + " report --json -");
    EXPECT_TRUE(piped.out == run.out);
}
