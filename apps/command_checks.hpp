#pragma once
// Checks of the command line shared by the subcommands: each refuses a bad value with one short
// line that names what was expected (and never echoes a value of unbounded length).
#include <CLI/CLI.hpp>

namespace orc::app {

// A finite decimal number from `lowest` to `highest`.
CLI::Validator FiniteNumber(double lowest, double highest);
// A seed: decimal digits only (no sign), within 64 bits.
CLI::Validator SeedNumber();
// One of the log levels "info", "warning", "error", "off".
CLI::Validator LogLevelName();
// A path that is not empty (an empty one would silently mean the default folder).
CLI::Validator NonEmptyPath();
// A shard of a run: "K/M", whole numbers with 1 <= K <= M <= 100000.
CLI::Validator ShardText();
// The K and M of a shard text ShardText accepted.
void ParseShard(const std::string& text, int& k, int& m);

// The exit statuses every command keeps to, and the help's text of them.
inline constexpr int kFileStatus = 1;      // a file or folder could not be used (one in use, a file no save)
inline constexpr int kInputStatus = 2;     // content, a recording or game lines that are not valid
inline constexpr int kNotSavedStatus = 3;  // the game could not be saved
inline constexpr int kFailedStatus = 4;    // games failed, or a replay went another way than recorded
inline constexpr int kUsageStatus = 64;    // the command line is wrong (as sysexits.h's EX_USAGE)
inline constexpr const char* kExitStatusHelp =
    "Exit status:\n"
    "  0    done\n"
    "  1    a file or folder could not be used (the data folder in use by another program, a file that is no save)\n"
    "  2    content, a recording or game lines that are not valid\n"
    "  3    the game could not be saved\n"
    "  4    games failed (sim --games, compare, report), or a replay went another way than recorded\n"
    "  64   a wrong command line\n"
    "  130  stopped by SIGINT (Ctrl-C), 143 by SIGTERM: the game saved and summed up first";

}  // namespace orc::app
