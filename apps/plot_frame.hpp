#pragma once
// What the game's plots share: a panel of a value over simulated time with its grid, ticks and
// axis titles, and labels for marks on it that never overlap and never leave the picture.
//
// Labels stand upright (read from the bottom up) in a band above the panel, one per mark, in the
// marks' order. A label stands right above its mark where there is room; where marks crowd, the
// labels move apart as little as they must, and a leader line joins each to its mark. The picture
// is made wide enough for every label to have room: PlotWidth tells how wide.
#include <string>
#include <string_view>
#include <vector>

#include "svg_writer.hpp"

namespace orc::app {

// Sizes in pixels of the plots' text: the style sheet's, and what the layout reckons with.
inline constexpr double kTextSize = 12;
inline constexpr double kLabelSize = 10;
// The widest a character of the plots' sans-serif face is reckoned, in font sizes: wider than the
// average of the face's letters and digits, so that a box reckoned holds the text drawn.
inline constexpr double kCharWidth = 0.62;
// Centre to centre of two upright labels side by side: a line's height and a gap.
inline constexpr double kLabelPitch = 1.35 * kLabelSize;

// The width `text` is reckoned to take at `size` pixels.
double TextWidth(std::string_view text, double size);

// A round step for about `ticks` ticks over [0, span].
double TickStep(double span, int ticks);
// The time axis's tick text: "25 min", "1:30 h".
std::string AxisClock(double seconds);
// "$1,200".
std::string Money(double v);

struct PlotPanel {
    double left = 0, right = 0, top = 0, bottom = 0;  // pixels
    double endTime = 1;                               // simulated seconds at the right edge
    double maxValue = 1;                              // the value at the top edge

    double X(double t) const;
    double Y(double v) const;
    // The grid, the tick texts of both axes, the axes, and their titles: `timeTitle` under the
    // time ticks, `valueTitle` upright left of the value ticks. `money` writes values as money.
    void Draw(SvgWriter& svg, std::string_view timeTitle, std::string_view valueTitle, bool money, int valueTicks) const;
    // The left edge a panel needs for its value ticks and their title, up to `maxValue`.
    static double LeftFor(double maxValue, bool money, int valueTicks);
};

// The width of a picture whose panel runs from `left` to `right margin` before its right edge and
// must give `labels` upright labels room side by side: at least `least`.
double PlotWidth(double least, double left, double rightMargin, std::size_t labels);

// The height the band of upright labels needs for the longest of `texts`.
double LabelBandHeight(const std::vector<std::string>& texts);

// Positions as near `wanted` (in increasing order) as they can be in the least-squares sense,
// in the same order, no two closer than `gap`, all within [lo, hi] (which must hold them:
// (n - 1) * gap <= hi - lo).
std::vector<double> SpreadApart(const std::vector<double>& wanted, double gap, double lo, double hi);

// A mark on the panel and its label.
struct PlotMark {
    double x = 0, y = 0;  // pixels
    std::string label;
    std::string title;  // the tooltip of the mark
};
// Draws the marks (circles of class `markClass`) and their labels in the band whose bottom is at
// `labelBase`, with leader lines from each label down to its mark; `panel` gives the room the
// labels may spread over. The marks must come in increasing x.
void DrawLabelledMarks(SvgWriter& svg, const PlotPanel& panel, double labelBase, const std::vector<PlotMark>& marks,
                       std::string_view markClass);

// The style sheet the plots share (classes: background, title, axis, grid, tick, axis-title,
// label, leader, guide, note).
std::string PlotStyle(std::string_view more);

}  // namespace orc::app
