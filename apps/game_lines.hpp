#pragma once
// One balance game as one JSON line: what a balance run prints with --json, what its shards print
// on many machines, and what `orchardine report` reads back and merges. A line names the run it
// belongs to (the program's version, the first seed, the number of games, the time limit, the
// content's hash, how the games start and who plays), so that lines of different runs are never
// merged into one table, and a report can tell which games of the run are missing.
//
// The lines a report reads are untrusted input: each is read strictly (every key known, of its
// type and range) and bounded (its length, its arrays, the names in it).
#include <cstdint>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orc::app {

// What the games of one run share.
struct RunIdentity {
    std::string version;  // the program's
    std::uint64_t firstSeed = 1;
    int games = 1;
    double seconds = 0;   // a game's simulated seconds at most
    std::string content;  // the content folder's hash
    std::string start = "new";
    std::string player = "bot";
    bool offline = false;
    std::optional<double> flaky;  // the rate at which the simulated network fails probes

    bool operator==(const RunIdentity&) const = default;
    // Where `seed` falls among the run's games (from 0), or -1 when it is not one of them.
    long long IndexOf(std::uint64_t seed) const;
};

struct GameLine {
    struct Bought {
        double time = 0;
        std::string what, kind;
        std::optional<int> price;  // none for a video rung
        bool operator==(const Bought&) const = default;
    };
    struct Left {
        std::string what, kind, why;
        bool operator==(const Left&) const = default;
    };
    std::uint64_t seed = 0;
    RunIdentity run;
    std::string failure;  // empty when the game bought everything
    std::optional<double> finishedAt;
    double simulatedSeconds = 0;
    std::optional<double> tutorialEndedAt;
    double boughtShare = 0;
    std::int64_t cashEarned = 0;
    int customersServed = 0;
    int interstitialsShown = 0, rewardedVideosWatched = 0, adLoadFailures = 0;
    std::vector<Bought> timeline;
    std::vector<Left> left;
    std::vector<int> walletEachMinute;  // the wallet at 0, 60, 120... simulated seconds

    bool Finished() const { return failure.empty(); }
    bool operator==(const GameLine&) const = default;
};

nlohmann::ordered_json GameLineJson(const GameLine& line);

// Reads one line's JSON text; false with why in `error` when it is not a balance game's line.
bool ReadGameLine(std::string_view text, GameLine& line, std::string& error);

// The games of one run gathered from many files: every line of every file, each game once.
struct GatheredGames {
    std::optional<RunIdentity> run;
    std::vector<GameLine> games;     // in seed order
    std::vector<std::uint64_t> missing;  // seeds of the run without a line, at most the first 1000
    long long missingCount = 0;
    int duplicates = 0;  // lines that repeated another word for word, skipped
};

// Reads the lines of `files` ("-" for standard input). False with one line in `error` naming the
// file and the line when a file cannot be read, a line is not a game's, belongs to another run
// than the first line read, or gives another result for a game than an earlier line. `status` is
// then 1 (a file unreadable) or 2 (what it holds).
bool GatherGames(const std::vector<std::string>& files, std::istream& standardInput, GatheredGames& out,
                 std::string& error, int& status);

}  // namespace orc::app
