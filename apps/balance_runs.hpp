#pragma once
// Balance runs: many independent games of the default content, each from a fresh empty temporary
// data folder with its own seed (S, S+1, ...), played to the end or to the time limit, one world
// per thread. The results of a game depend on its seed alone, never on the number of threads.
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <vector>

#include "run_game.hpp"

namespace orc::app {

struct BalanceOptions {
    RunOptions game;  // its seed is the first game's; its data folder is ignored
    int games = 1;
    int threads = 1;
    bool json = false;  // one JSON line per game instead of the table
};

// The p-th percentile (0..100) of `values` by the nearest-rank method: the smallest value such
// that at least p percent of the values are at or below it, i.e. the value of rank
// ceil(p / 100 * n) (from 1) of the sorted values; the smallest value for p = 0. NaN when empty.
double Percentile(std::vector<double> values, double p);

// One game's result as a line of the balance output: seed, outcome, times and timeline.
nlohmann::ordered_json BalanceLine(std::uint64_t seed, const GameResult& r);

// Plays the games and writes the lines (in seed order, each as soon as the earlier ones are
// written) or, at the end, the table. The exit status: 0 when every game finished, 4 otherwise,
// 128 + the signal's number when a signal (StopSignals) cut the games short; then the games begun
// are saved and summed up where they stopped, and those not begun are left out.
int RunBalance(const BalanceOptions& o, std::ostream& out);

}  // namespace orc::app
