#pragma once
// Two content sets side by side: the same seeds played on each, and for every purchase, the
// tutorial's end and the time to buy everything, the 10th, 50th and 90th percentile of its time
// in A and in B and how far the median moved. The same seed on the same content gives the same
// game, so what a change in B does not reach stays exactly as it was in A.
#include <cmath>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "balance_runs.hpp"

namespace orc::app {

struct CompareOptions {
    RunOptions game;  // its seed is the first game's, its content ignored
    std::string contentA, contentB;
    int games = 1;
    int threads = 1;
    bool json = false;
    std::string csvFile, plotFile;
};

struct ComparedRow {
    std::string what;
    Spread a, b;
    // How far the median moved from A to B, in simulated seconds; NaN where either has none.
    double DeltaP50() const { return b.p50 - a.p50; }
};

// Every row of either set: the purchases and the tutorial's end in the order of their median
// time in A (B's where A has none), then the time to buy everything.
std::vector<ComparedRow> CompareRows(const std::vector<GameLine>& a, const std::vector<GameLine>& b);

// {"what", "a": {"p10", "p50", "p90", "games"}, "b": {...}, "delta_p50"}, times in simulated
// seconds, null where there is none.
nlohmann::ordered_json ComparedRowJson(const ComparedRow& row);
// what, then A's and B's p10, p50, p90 and games, then delta_p50.
std::string ComparisonCsv(const std::vector<ComparedRow>& rows);

// Plays the games and prints the table (or the JSON rows), then writes the CSV and the plot where
// named. The exit status: 0 when every game bought everything, 4 otherwise, 2 for content no
// game can be built from, 128 + the signal's number when a signal cut the games short.
int RunCompare(const CompareOptions& o, std::ostream& out);

}  // namespace orc::app
