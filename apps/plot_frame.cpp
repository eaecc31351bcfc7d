#include "plot_frame.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orc::app {
namespace {

// A step of whole minutes or hours for about `ticks` ticks over `span` seconds.
double TimeStep(double span, int ticks) {
    for (double step : {60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0, 10800.0, 21600.0, 43200.0}) {
        if (span / step <= ticks) return step;
    }
    return TickStep(span / 86400, ticks) * 86400;
}

std::string Count(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

// The widest value tick text of a panel up to `maxValue`.
double WidestTick(double maxValue, bool money, int ticks) {
    const double step = TickStep(maxValue, ticks);
    double widest = 0;
    for (double v = 0; v <= maxValue + 1e-9; v += step)
        widest = std::max(widest, TextWidth(money ? Money(v) : Count(v), kTextSize));
    return widest;
}

}  // namespace

double TextWidth(std::string_view text, double size) {
    std::size_t characters = 0;
    for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;  // UTF-8 starts
    return static_cast<double>(characters) * kCharWidth * size;
}

double TickStep(double span, int ticks) {
    if (span <= 0) return 1;
    const double raw = span / ticks;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= m * p) return m * p;
    }
    return 10 * p;
}

std::string AxisClock(double seconds) {
    char buf[32];
    const long long t = static_cast<long long>(seconds);
    if (t >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld h", t / 3600, t / 60 % 60);
    else
        std::snprintf(buf, sizeof buf, "%lld min", t / 60);
    return buf;
}

std::string Money(double v) {
    const long long whole = std::llround(std::fabs(v));
    std::string digits = std::to_string(whole), grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return (v < 0 && whole != 0 ? "-$" : "$") + grouped;
}

double PlotPanel::X(double t) const { return left + (right - left) * std::clamp(t / endTime, 0.0, 1.0); }

double PlotPanel::Y(double v) const { return bottom - (bottom - top) * std::clamp(v / maxValue, 0.0, 1.0); }

double PlotPanel::LeftFor(double maxValue, bool money, int valueTicks) {
    // Tick texts, a gap, the upright title and a margin.
    return std::max(80.0, WidestTick(maxValue, money, valueTicks) + 6 + 8 + kTextSize + 12);
}

void PlotPanel::Draw(SvgWriter& svg, std::string_view timeTitle, std::string_view valueTitle, bool money,
                     int valueTicks) const {
    const int timeTicks = std::max(4, static_cast<int>((right - left) / 90));
    const double tStep = TimeStep(endTime, timeTicks);
    for (double t = 0; t <= endTime + 1e-9; t += tStep) {
        svg.Line(X(t), top, X(t), bottom, "grid");
        svg.Text(X(t), bottom + 18, AxisClock(t), "tick", "middle");
    }
    const double vStep = TickStep(maxValue, valueTicks);
    for (double v = 0; v <= maxValue + 1e-9; v += vStep) {
        svg.Line(left, Y(v), right, Y(v), "grid");
        svg.Text(left - 6, Y(v) + 4, money ? Money(v) : Count(v), "tick", "end");
    }
    svg.Line(left, bottom, right, bottom, "axis");
    svg.Line(left, top, left, bottom, "axis");
    svg.Text((left + right) / 2, bottom + 36, timeTitle, "axis-title", "middle");
    // Upright, its right side (the glyphs' descent) clear of the widest tick text.
    const double x = left - 6 - WidestTick(maxValue, money, valueTicks) - 8 - 0.3 * kTextSize;
    svg.Text(x, (top + bottom) / 2, valueTitle, "axis-title", "middle", -90);
}

double PlotWidth(double least, double left, double rightMargin, std::size_t labels) {
    return std::max(least, left + static_cast<double>(labels) * kLabelPitch + rightMargin);
}

double LabelBandHeight(const std::vector<std::string>& texts) {
    double longest = 0;
    for (const std::string& t : texts) longest = std::max(longest, TextWidth(t, kLabelSize));
    return longest + 4;
}

std::vector<double> SpreadApart(const std::vector<double>& wanted, double gap, double lo, double hi) {
    const std::size_t n = wanted.size();
    if (n == 0) return {};
    // With q_i = p_i - i * gap the spacing becomes q non-decreasing: the least-squares fit of a
    // non-decreasing sequence (pooling adjacent violators), then held within the bounds, which
    // keeps it the best fit there.
    struct Block {
        double sum;
        std::size_t count;
        double Mean() const { return sum / static_cast<double>(count); }
    };
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < n; ++i) {
        blocks.push_back({wanted[i] - static_cast<double>(i) * gap, 1});
        while (blocks.size() > 1 && blocks[blocks.size() - 2].Mean() > blocks.back().Mean()) {
            blocks[blocks.size() - 2].sum += blocks.back().sum;
            blocks[blocks.size() - 2].count += blocks.back().count;
            blocks.pop_back();
        }
    }
    const double qHigh = std::max(lo, hi - static_cast<double>(n - 1) * gap);
    std::vector<double> p;
    p.reserve(n);
    for (const Block& b : blocks) {
        const double q = std::clamp(b.Mean(), lo, qHigh);
        for (std::size_t k = 0; k < b.count; ++k) p.push_back(q + static_cast<double>(p.size()) * gap);
    }
    return p;
}

void DrawLabelledMarks(SvgWriter& svg, const PlotPanel& panel, double labelBase, const std::vector<PlotMark>& marks,
                       std::string_view markClass) {
    if (marks.empty()) return;
    std::vector<double> wanted;
    wanted.reserve(marks.size());
    for (const PlotMark& m : marks) wanted.push_back(m.x);
    // A label's box spans half a pitch either side of its place; the panel's width holds them all
    // (PlotWidth made it so).
    const double lo = panel.left + kLabelPitch / 2, hi = panel.right - kLabelPitch / 2;
    const std::vector<double> at = SpreadApart(wanted, kLabelPitch, lo, std::max(hi, lo));
    svg.BeginGroup("guides");
    for (const PlotMark& m : marks) svg.Line(m.x, panel.top, m.x, m.y, "guide");
    svg.EndGroup();
    svg.BeginGroup("leaders");
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const double bend = std::max(labelBase + 8, panel.top - 10);
        svg.Polyline({{at[i], labelBase + 3}, {at[i], labelBase + 6}, {marks[i].x, bend}, {marks[i].x, panel.top}},
                     "leader");
    }
    svg.EndGroup();
    svg.BeginGroup("labels");
    // Upright text reads from its anchor up; its glyphs stand left of the anchor's line (their
    // ascent) and a little right of it (their descent): the anchor sits right of the place so that
    // the box is centred on it.
    for (std::size_t i = 0; i < marks.size(); ++i)
        svg.Text(at[i] + 0.3 * kLabelSize, labelBase, marks[i].label, "label", "start", -90);
    svg.EndGroup();
    svg.BeginGroup("marks");
    for (const PlotMark& m : marks) svg.Circle(m.x, m.y, 4, markClass, m.title);
    svg.EndGroup();
}

std::string PlotStyle(std::string_view more) {
    return ".background{fill:#fff}text{font:12px sans-serif;fill:#222}.title{font-size:16px;font-weight:bold}"
           ".axis{stroke:#444}.grid{stroke:#ddd}.axis-title{fill:#444}.label{font-size:10px;fill:#a33}"
           ".leader{fill:none;stroke:#c99;stroke-width:0.8}.guide{stroke:#e8cccc;stroke-dasharray:2 3}"
           ".note{fill:#3d8b3d}" +
           std::string(more);
}

}  // namespace orc::app
