#include "content_comparison.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>

#include "band_plot.hpp"
#include "command_checks.hpp"
#include "content/content.hpp"

namespace orc::app {
namespace {

nlohmann::ordered_json Seconds(double v) { return std::isnan(v) ? nlohmann::ordered_json() : nlohmann::ordered_json(v); }

nlohmann::ordered_json SpreadJson(const Spread& s) {
    nlohmann::ordered_json j;
    j["p10"] = Seconds(s.p10);
    j["p50"] = Seconds(s.p50);
    j["p90"] = Seconds(s.p90);
    j["games"] = s.games;
    return j;
}

// A move of the median: "+0:12:52", "-0:01:00", "0:00:00"; "-" for none.
std::string SignedClock(double seconds) {
    if (std::isnan(seconds)) return "-";
    const long long whole = std::llround(seconds);
    if (whole == 0) return "0:00:00";
    return (whole > 0 ? "+" : "-") + Clock(static_cast<double>(whole > 0 ? whole : -whole));
}

std::size_t Failed(const std::vector<GameLine>& games) {
    std::size_t n = 0;
    for (const GameLine& g : games) n += g.Finished() ? 0 : 1;
    return n;
}

}  // namespace

std::vector<ComparedRow> CompareRows(const std::vector<GameLine>& a, const std::vector<GameLine>& b) {
    std::map<std::string, ComparedRow> byName;
    for (const SpreadRow& r : SpreadRows(a)) byName[r.what] = {r.what, r.spread, {}};
    for (const SpreadRow& r : SpreadRows(b)) {
        ComparedRow& row = byName[r.what];
        row.what = r.what;
        row.b = r.spread;
    }
    std::vector<ComparedRow> rows;
    for (auto& [what, row] : byName)
        if (what != kEverythingRow) rows.push_back(row);
    auto when = [](const ComparedRow& r) { return std::isnan(r.a.p50) ? r.b.p50 : r.a.p50; };
    std::stable_sort(rows.begin(), rows.end(), [&](const ComparedRow& x, const ComparedRow& y) {
        return when(x) != when(y) ? when(x) < when(y) : x.what < y.what;
    });
    rows.push_back(byName[std::string(kEverythingRow)]);
    return rows;
}

nlohmann::ordered_json ComparedRowJson(const ComparedRow& row) {
    nlohmann::ordered_json j;
    j["what"] = row.what;
    j["a"] = SpreadJson(row.a);
    j["b"] = SpreadJson(row.b);
    j["delta_p50"] = Seconds(row.DeltaP50());
    return j;
}

std::string ComparisonCsv(const std::vector<ComparedRow>& rows) {
    std::string csv = "what,a_p10,a_p50,a_p90,a_games,b_p10,b_p50,b_p90,b_games,delta_p50\n";
    for (const ComparedRow& r : rows) {
        csv += CsvField(r.what);
        for (const Spread* s : {&r.a, &r.b})
            csv += "," + CsvSeconds(s->p10) + "," + CsvSeconds(s->p50) + "," + CsvSeconds(s->p90) + "," +
                   std::to_string(s->games);
        csv += "," + CsvSeconds(r.DeltaP50()) + "\n";
    }
    return csv;
}

int RunCompare(const CompareOptions& o, std::ostream& out) {
    RunOptions a = o.game, b = o.game;
    a.contentDir = o.contentA;
    b.contentDir = o.contentB;
    RunIdentity runA, runB;
    try {
        runA = IdentityOf(a, o.games);
        runB = IdentityOf(b, o.games);
    } catch (const ContentError& e) {
        std::cerr << "orchardine compare: content error: " << e.what() << "\n";
        return kInputStatus;
    }
    for (const RunOptions* side : {&a, &b})
        if (const int status = CheckContentBuilds("compare", *side)) return status;
    if (runA.content == runB.content)
        std::cerr << "orchardine compare: " << o.contentA << " and " << o.contentB
                  << " hold the same content: every row will be the same\n";

    // A's and B's game of each seed one after the other, so that both sides grow together.
    std::vector<RunOptions> jobs;
    for (int i = 0; i < o.games; ++i) {
        for (RunOptions* side : {&a, &b}) {
            RunOptions g = *side;
            g.seed = o.game.seed + static_cast<std::uint64_t>(i);
            g.untilDone = true;
            g.sampleEvery = 60;
            g.logTag = std::string(side == &a ? "A" : "B") + " seed " + std::to_string(g.seed);
            jobs.push_back(std::move(g));
        }
    }
    std::vector<GameLine> linesA, linesB;
    int signal = 0;
    const int notBegun = PlayGames(jobs, o.threads, [&](std::size_t i, GameResult& r) {
        if (r.signal) signal = r.signal;
        (i % 2 == 0 ? linesA : linesB).push_back(LineOfGame(jobs[i].seed, i % 2 == 0 ? runA : runB, r));
    });
    if (notBegun) signal = StopSignals::Caught();
    const std::vector<ComparedRow> rows = CompareRows(linesA, linesB);
    const std::size_t failedA = Failed(linesA), failedB = Failed(linesB);

    if (o.json) {
        for (const ComparedRow& r : rows) out << ComparedRowJson(r).dump() << "\n";
    } else {
        out << "A: " << o.contentA << " (" << linesA.size() << " games)\nB: " << o.contentB << " (" << linesB.size()
            << " games)\nthe same seeds from " << o.game.seed << " on each, each game until everything is bought or "
            << Clock(o.game.seconds) << " simulated; percentiles by nearest rank\n";
        if (notBegun) out << notBegun << " games not begun: stopped by " << StopSignals::Name(signal) << "\n";
        char buf[400];
        const char* format = "%-36s %9s %9s %9s  %9s %9s %9s  %9s  %s\n";
        std::snprintf(buf, sizeof buf, format, "what", "A p10", "A p50", "A p90", "B p10", "B p50", "B p90", "B-A p50",
                      "games A/B");
        out << buf;
        for (const ComparedRow& r : rows) {
            const std::string games = std::to_string(r.a.games) + "/" + std::to_string(r.b.games);
            std::snprintf(buf, sizeof buf, format, r.what.c_str(), Clock(r.a.p10).c_str(), Clock(r.a.p50).c_str(),
                          Clock(r.a.p90).c_str(), Clock(r.b.p10).c_str(), Clock(r.b.p50).c_str(),
                          Clock(r.b.p90).c_str(), SignedClock(r.DeltaP50()).c_str(), games.c_str());
            out << buf;
        }
        out << "failures: " << failedA << " in A, " << failedB << " in B\n";
        PrintFailures(linesA, "  A ", out);
        PrintFailures(linesB, "  B ", out);
    }
    int status = StopSignals::ExitStatus(signal, failedA + failedB > 0 ? kFailedStatus : 0);
    std::string error;
    if (!o.csvFile.empty()) error = WriteOutputFile(o.csvFile, ComparisonCsv(rows), "table");
    if (error.empty() && !o.plotFile.empty())
        error = WriteOutputFile(o.plotFile, PlotBands({{"A " + o.contentA, &linesA}, {"B " + o.contentB, &linesB}}), "plot");
    if (!error.empty()) {
        std::cerr << "orchardine compare: " << error << "\n";
        if (status == 0) status = kFileStatus;
    }
    return status;
}

}  // namespace orc::app
