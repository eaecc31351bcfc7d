#include "band_plot.hpp"

#include <algorithm>
#include <cmath>

#include "balance_runs.hpp"
#include "plot_frame.hpp"
#include "run_game.hpp"
#include "svg_writer.hpp"

namespace orc::app {
namespace {

constexpr double kMinute = 60;

// The wallet's percentiles at each whole minute, while at least half of the games still play.
struct Band {
    std::vector<double> p10, p50, p90;
    double EndTime() const { return p50.empty() ? 0 : static_cast<double>(p50.size() - 1) * kMinute; }
    double MedianAt(double t) const {
        if (p50.empty()) return 0;
        const auto m = static_cast<std::size_t>(std::clamp(t / kMinute, 0.0, static_cast<double>(p50.size() - 1)));
        return p50[m];
    }
};

Band BandOf(const std::vector<GameLine>& games) {
    Band band;
    std::vector<double> values;
    for (std::size_t m = 0;; ++m) {
        values.clear();
        for (const GameLine& g : games)
            if (m < g.walletEachMinute.size()) values.push_back(g.walletEachMinute[m]);
        if (values.empty() || values.size() * 2 < games.size()) break;
        band.p10.push_back(Percentile(values, 10));
        band.p50.push_back(Percentile(values, 50));
        band.p90.push_back(Percentile(values, 90));
    }
    return band;
}

const SpreadRow* Row(const std::vector<SpreadRow>& rows, std::string_view what) {
    for (const SpreadRow& r : rows)
        if (r.what == what && !std::isnan(r.spread.p50)) return &r;
    return nullptr;
}

struct Look {
    const char* band;
    const char* median;
    const char* line;
};
constexpr Look kLooks[] = {{"band-a", "median-a", "event-a"}, {"band-b", "median-b", "event-b"}};

}  // namespace

std::string PlotBands(const std::vector<BandSet>& sets) {
    const bool single = sets.size() == 1;
    std::vector<Band> bands;
    std::vector<std::vector<SpreadRow>> rows;
    double endTime = kMinute, maxValue = 1;
    for (const BandSet& s : sets) {
        bands.push_back(BandOf(*s.games));
        rows.push_back(SpreadRows(*s.games));
        endTime = std::max(endTime, bands.back().EndTime());
        for (double v : bands.back().p90) maxValue = std::max(maxValue, v);
    }

    // One run: its purchases at their median times, labelled.
    std::vector<const SpreadRow*> purchases;
    std::vector<std::string> labels;
    if (single) {
        for (const SpreadRow& r : rows[0]) {
            if (r.what == kTutorialRow || r.what == kEverythingRow || std::isnan(r.spread.p50)) continue;
            purchases.push_back(&r);
            labels.push_back(r.what);
            endTime = std::max(endTime, r.spread.p50);
        }
    }

    constexpr double kRightMargin = 60;
    const double legendBottom = single ? 40 : 40 + 20 * static_cast<double>(sets.size());
    const double labelBase = legendBottom + 8 + (labels.empty() ? 0 : LabelBandHeight(labels));
    PlotPanel panel;
    panel.left = PlotPanel::LeftFor(maxValue, true, 5);
    const double width = PlotWidth(1200, panel.left, kRightMargin, labels.size());
    panel.right = width - kRightMargin;
    panel.top = labelBase + (labels.empty() ? 10 : 40);
    panel.bottom = panel.top + 420;
    panel.endTime = endTime;
    panel.maxValue = maxValue;
    const double height = panel.bottom + 56;

    SvgWriter svg(width, height);
    svg.Style(PlotStyle(".band-a{fill:#2a7ab0;fill-opacity:0.22}.median-a{fill:none;stroke:#2a7ab0;stroke-width:1.8}"
                        ".band-b{fill:#e07b00;fill-opacity:0.22}.median-b{fill:none;stroke:#e07b00;stroke-width:1.8}"
                        ".event-a{stroke:#2a7ab0;stroke-dasharray:6 4}.event-b{stroke:#e07b00;stroke-dasharray:6 4}"
                        ".swatch-a{fill:#2a7ab0}.swatch-b{fill:#e07b00}.purchase{fill:#d9534f;stroke:#fff}"
                        ".tutorial{stroke:#5cb85c;stroke-dasharray:6 4;stroke-width:1.5}"));
    svg.Rect(0, 0, width, height, "background");
    std::size_t games = 0;
    for (const BandSet& s : sets) games = std::max(games, s.games->size());
    svg.Text(panel.left, 26,
             single ? "Money over simulated time in " + std::to_string(games) +
                          " games: p10 to p90 and the median, each purchase at its median time"
                    : "Money over simulated time: p10 to p90 and the median of each content set",
             "title");
    if (!single) {
        for (std::size_t i = 0; i < sets.size() && i < std::size(kLooks); ++i) {
            const double y = 40 + 20 * static_cast<double>(i);
            svg.Rect(panel.left, y, 14, 12, i == 0 ? "swatch-a" : "swatch-b");
            std::size_t finished = 0;
            for (const GameLine& g : *sets[i].games) finished += g.Finished() ? 1 : 0;
            svg.Text(panel.left + 20, y + 11,
                     sets[i].name + ": " + std::to_string(sets[i].games->size()) + " games, " + std::to_string(finished) +
                         " bought everything");
        }
    }

    panel.Draw(svg, "simulated time", "wallet (over the games still playing)", true, 5);
    for (std::size_t i = 0; i < bands.size() && i < std::size(kLooks); ++i) {
        const Band& b = bands[i];
        std::vector<std::pair<double, double>> outline, median;
        for (std::size_t m = 0; m < b.p90.size(); ++m) outline.emplace_back(panel.X(m * kMinute), panel.Y(b.p90[m]));
        for (std::size_t m = b.p10.size(); m-- > 0;) outline.emplace_back(panel.X(m * kMinute), panel.Y(b.p10[m]));
        for (std::size_t m = 0; m < b.p50.size(); ++m) median.emplace_back(panel.X(m * kMinute), panel.Y(b.p50[m]));
        svg.Polygon(outline, kLooks[i].band);
        svg.Polyline(median, kLooks[i].median);
    }

    // The medians of the tutorial's end (and, comparing, of the time to buy everything), each
    // note on a line of its own so that two close lines keep their notes apart.
    double noteY = panel.top + 14;
    auto event = [&](double t, std::string_view cls, const std::string& note) {
        const double x = panel.X(t);
        svg.Line(x, panel.top, x, panel.bottom, cls);
        const bool rightHalf = x > (panel.left + panel.right) / 2;
        svg.Text(rightHalf ? x - 4 : x + 4, noteY, note, "note", rightHalf ? "end" : "start");
        noteY += 16;
    };
    for (std::size_t i = 0; i < sets.size() && i < std::size(kLooks); ++i) {
        const std::string who = single ? "" : sets[i].name + ": ";
        if (const SpreadRow* t = Row(rows[i], kTutorialRow); t && t->spread.p50 > 0)
            event(t->spread.p50, single ? "tutorial" : kLooks[i].line, who + "tutorial ended at " + Clock(t->spread.p50) + " (median)");
        if (const SpreadRow* e = Row(rows[i], kEverythingRow); e && !single)
            event(e->spread.p50, kLooks[i].line, who + "everything bought at " + Clock(e->spread.p50) + " (median)");
    }

    if (single) {
        std::vector<PlotMark> marks;
        for (const SpreadRow* r : purchases) {
            const double t = r->spread.p50;
            marks.push_back({panel.X(t), panel.Y(bands[0].MedianAt(t)), r->what,
                             r->what + ": p10 " + Clock(r->spread.p10) + ", p50 " + Clock(t) + ", p90 " +
                                 Clock(r->spread.p90) + " (" + std::to_string(r->spread.games) + " games)"});
        }
        // Marks in increasing x: the rows came by median time.
        svg.BeginGroup("purchases");
        DrawLabelledMarks(svg, panel, labelBase, marks, "purchase");
        svg.EndGroup();
    }
    return svg.Finish();
}

}  // namespace orc::app
