// `orchardine compare A B --games N`: the same seeds played on two content folders, and what the
// difference between them does to the game's pace, row by row.
#include <iostream>
#include <memory>

#include "command_checks.hpp"
#include "commands.hpp"
#include "content_comparison.hpp"
#include "platform/log.hpp"

namespace orc::app {
namespace {

struct CompareCommand {
    CompareOptions compare;
    std::string logLevel = "warning";
};

}  // namespace

void AddCompareCommand(CLI::App& app, int& status) {
    auto opts = std::make_shared<CompareCommand>();
    CompareOptions& c = opts->compare;
    c.game.seconds = 86400;
    auto* compare = app.add_subcommand(
        "compare", "Play the same seeds on two content folders and compare every purchase's time, side by side");
    compare->add_option("A", c.contentA, "The first content folder (the one compared against)")
        ->required()
        ->check(NonEmptyPath());
    compare->add_option("B", c.contentB, "The second content folder")->required()->check(NonEmptyPath());
    compare->add_option("--games", c.games, "Games played on each, seeds from --seed on")
        ->required()
        ->check(CLI::Range(1, 100000));
    compare->add_option("--threads", c.threads, "Games played at once (one world per thread)")->check(CLI::Range(1, 256));
    compare->add_option("--seed", c.game.seed, "The first game's seed")->check(SeedNumber());
    compare->add_option("--seconds", c.game.seconds, "Simulated seconds a game runs at most (a day)")
        ->check(FiniteNumber(0, 31536000));
    compare->add_flag("--json", c.json,
                      "One JSON line per row: {\"what\", \"a\": {\"p10\", \"p50\", \"p90\", \"games\"}, \"b\": {...}, "
                      "\"delta_p50\"}, in simulated seconds");
    compare->add_option("--csv", c.csvFile, "Write the table as CSV, times in simulated seconds")->check(NonEmptyPath());
    compare->add_option("--plot", c.plotFile, "Write both sets' money over simulated time as bands, as an SVG image")
        ->check(NonEmptyPath());
    compare->add_option("--log-level", opts->logLevel, "Lowest log level on standard error: info, warning, error, off")
        ->check(LogLevelName());
    compare->callback([opts, &status] {
        SetLogLevel(opts->logLevel);
        const StopSignals stop;
        status = RunCompare(opts->compare, std::cout);
    });
}

}  // namespace orc::app
