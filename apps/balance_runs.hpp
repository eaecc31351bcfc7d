#pragma once
// Balance runs: many independent games, each from a fresh empty temporary data folder with its
// own seed (S, S+1, ...), played to the end or to the time limit, one world per thread. The
// results of a game depend on its seed alone, never on the number of threads, nor on the machine
// or the shard that played it: a run split into shards (--shard K/M) and merged back
// (`orchardine report`) gives the same lines, the same table and the same plot as the run played
// at once.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "game_lines.hpp"
#include "run_game.hpp"

namespace orc::app {

struct BalanceOptions {
    RunOptions game;  // its seed is the first game's; its data folder is ignored
    int games = 1;
    int threads = 1;
    int shard = 1, shards = 1;  // plays the shard-th of `shards` slices of the games
    bool json = false;          // one JSON line per game instead of the table
    std::string csvFile;        // the table as CSV, when named
    std::string plotFile;       // the money of the games as bands, when named
};

// The games [begin, end) (from 0) that the k-th of m shards of a run of `games` plays: consecutive
// slices whose sizes differ by one at most, each game in exactly one of them.
struct SeedSlice {
    int begin = 0, end = 0;
};
SeedSlice ShardSlice(int games, int k, int m);

// The p-th percentile (0..100) of `values` by the nearest-rank method: the smallest value such
// that at least p percent of the values are at or below it, i.e. the value of rank
// ceil(p / 100 * n) (from 1) of the sorted values; the smallest value for p = 0. NaN when empty.
double Percentile(std::vector<double> values, double p);

// The 10th, 50th and 90th percentile of one figure over the games that reached it.
struct Spread {
    double p10 = std::numeric_limits<double>::quiet_NaN();
    double p50 = p10, p90 = p10;
    std::size_t games = 0;
};
struct SpreadRow {
    std::string what;
    Spread spread;
};
// The names of the two rows that are no purchase.
inline constexpr std::string_view kTutorialRow = "tutorial ended";
inline constexpr std::string_view kEverythingRow = "everything bought";

// Every purchase's time over the games that made it and the tutorial's end, in the order of their
// median times, then the time to buy everything over the games that finished.
std::vector<SpreadRow> SpreadRows(const std::vector<GameLine>& games);

// The identity of the run of `games` games that `game` starts (the content folder's hash read
// now: a ContentError when it cannot be read).
RunIdentity IdentityOf(const RunOptions& game, int games);

// One game's line of the run `run`, from its result.
GameLine LineOfGame(std::uint64_t seed, const RunIdentity& run, const GameResult& r);

// Plays `jobs` (each in a fresh temporary data folder, whatever its own says), `threads` at a
// time, and hands each result to `done` in the jobs' order, each as soon as those before it are
// done, under a lock. A signal caught by StopSignals stops the games being played after their
// frame; the ones not begun are left out (handed over after the gap). The number not begun.
int PlayGames(const std::vector<RunOptions>& jobs, int threads,
              const std::function<void(std::size_t, GameResult&)>& done);

// Builds one world of `game`'s content before many games start from it, so that content the game
// cannot be built from is told once, as in a single game: 0, or 2 with the error printed.
int CheckContentBuilds(std::string_view command, const RunOptions& game);

// The table a person reads: the run, every spread row with its p10, p50 and p90, and the games
// that failed. `notes` are printed under the first line (games missing or not begun).
void PrintBalanceTable(const std::vector<GameLine>& games, const RunIdentity& run, const std::vector<std::string>& notes,
                       std::ostream& out);
// The rows as CSV: what, p10, p50, p90 in simulated seconds (empty where no game), games.
std::string BalanceCsv(const std::vector<SpreadRow>& rows);
// A CSV field: quoted where it holds a comma, a quote or a line break.
std::string CsvField(const std::string& s);
// Seconds in a CSV field, exactly as JSON writes them; empty for none (NaN).
std::string CsvSeconds(double v);
// One line per game that failed: "<prefix>seed S: why at T, N left (first: ...)".
void PrintFailures(const std::vector<GameLine>& games, const std::string& prefix, std::ostream& out);

// Writes `text` to the file `path` (replacing it whole); an error line naming the file, or empty.
std::string WriteOutputFile(const std::string& path, std::string_view text, std::string_view what);

// Plays the games and writes the lines (in seed order, each as soon as the earlier ones are
// written) or, at the end, the table; then the CSV and the plot where named. The exit status: 0
// when every game finished, 4 otherwise, 2 for content no game can be built from, 128 + the
// signal's number when a signal (StopSignals) cut the games short; then the games begun are saved
// and summed up where they stopped, and those not begun are left out.
int RunBalance(const BalanceOptions& o, std::ostream& out);

}  // namespace orc::app
