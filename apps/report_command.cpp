// `orchardine report FILE...`: the table (and the plot) of a balance run from its games' JSON
// lines, as the run itself prints them: the lines of its shards, played on many machines, merged
// back into one run.
#include <iostream>
#include <memory>

#include "balance_runs.hpp"
#include "band_plot.hpp"
#include "command_checks.hpp"
#include "commands.hpp"
#include "game_lines.hpp"

namespace orc::app {
namespace {

struct ReportOptions {
    std::vector<std::string> files;
    std::string csvFile, plotFile;
    bool json = false;
};

int RunReport(const ReportOptions& o) {
    GatheredGames gathered;
    std::string error;
    int status = 0;
    if (!GatherGames(o.files, std::cin, gathered, error, status)) {
        std::cerr << "orchardine report: " << error << "\n";
        return status;
    }
    std::vector<std::string> notes;
    if (gathered.missingCount > 0) {
        std::string seeds;
        for (std::size_t i = 0; i < gathered.missing.size() && i < 20; ++i)
            seeds += (i ? ", " : "") + std::to_string(gathered.missing[i]);
        if (gathered.missingCount > 20) seeds += ", ...";
        const bool one = gathered.missingCount == 1;
        notes.push_back("missing: " + std::to_string(gathered.missingCount) + (one ? " game" : " games") +
                        " without a line (" + (one ? "seed " : "seeds ") + seeds +
                        "); play their shards again and add their lines");
    }
    if (o.json) {
        for (const GameLine& g : gathered.games) std::cout << GameLineJson(g).dump() << "\n";
    } else {
        PrintBalanceTable(gathered.games, *gathered.run, notes, std::cout);
    }
    if (gathered.duplicates > 0)
        std::cerr << "orchardine report: " << gathered.duplicates
                  << (gathered.duplicates == 1 ? " line repeated" : " lines repeated")
                  << " a game word for word; each game is counted once\n";
    std::size_t failed = 0;
    for (const GameLine& g : gathered.games) failed += g.Finished() ? 0 : 1;
    status = failed > 0 || gathered.missingCount > 0 ? kFailedStatus : 0;
    if (o.json && gathered.missingCount > 0) std::cerr << "orchardine report: " << notes.front() << "\n";
    if (!o.csvFile.empty()) error = WriteOutputFile(o.csvFile, BalanceCsv(SpreadRows(gathered.games)), "table");
    if (error.empty() && !o.plotFile.empty()) error = WriteOutputFile(o.plotFile, PlotBands({{"", &gathered.games}}), "plot");
    if (!error.empty()) {
        std::cerr << "orchardine report: " << error << "\n";
        if (status == 0) status = kFileStatus;
    }
    return status;
}

}  // namespace

void AddReportCommand(CLI::App& app, int& status) {
    auto opts = std::make_shared<ReportOptions>();
    auto* report = app.add_subcommand(
        "report", "Merge balance games' JSON lines (the shards of a run) into the run's table, CSV and plot");
    report->add_option("files", opts->files, "Files of lines of `orchardine sim --games N --json`; - for standard input")
        ->required()
        ->check(NonEmptyPath());
    report->add_flag("--json", opts->json, "Print the merged lines, one per game in seed order, instead of the table");
    report->add_option("--csv", opts->csvFile, "Write the table as CSV, times in simulated seconds")->check(NonEmptyPath());
    report->add_option("--plot", opts->plotFile, "Write the games' money over simulated time as an SVG image")
        ->check(NonEmptyPath());
    report->callback([opts, &status] { status = RunReport(*opts); });
}

}  // namespace orc::app
