/*
 * Turns one finished game into an SVG with two panels that share a time axis. The scales come
 * first, from the largest time, wallet and served count, each kept at 1 or more so that no
 * division by zero can occur. Grid, curves and marks are then drawn back to front, since SVG
 * paints later elements over earlier ones. The samples must be in time order, because the lookups
 * stop at the first one past the moment they want.
 */
#include "game_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "svg_writer.hpp"

namespace orc::app {
namespace {

constexpr double kWidth = 1200, kHeight = 860;
constexpr double kLeft = 80, kRight = 1080;
constexpr double kMoneyTop = 150, kMoneyBottom = 550;    // upper panel; room above for the labels
constexpr double kServedTop = 640, kServedBottom = 800;  // lower panel

// A round step for about `ticks` ticks over [0, span].
double TickStep(double span, int ticks) {
    // log10 of zero has no finite value, and a step of zero would keep the tick loops from ending.
    if (span <= 0) return 1;
    const double raw = span / ticks;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    // For a span of 120 and 5 ticks, raw is 24 and p is 10, so 10 and 20 are too small and the
    // step is 50, giving ticks at 0, 50 and 100.
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= m * p) return m * p;
    }
    return 10 * p;
}

// A step of whole minutes or hours for about `ticks` ticks over `span` seconds.
double TimeStep(double span, int ticks) {
    // One hour with 12 ticks gives 3600 / 300 = 12, so the step is five minutes. A span too long
    // even for half-day steps falls through to a round number of days: ten days with 12 ticks gets
    // one tick a day.
    for (double step : {60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0, 10800.0, 21600.0, 43200.0}) {
        if (span / step <= ticks) return step;
    }
    return TickStep(span / 86400, ticks) * 86400;
}

std::string AxisClock(double seconds) {
    char buf[32];
    // Cuts to whole seconds and then to whole minutes, never rounding up: 3725 s reads "1:02 h"
    // and 150 s reads "2 min".
    const long long t = static_cast<long long>(seconds);
    if (t >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld h", t / 3600, t / 60 % 60);
    else
        std::snprintf(buf, sizeof buf, "%lld min", t / 60);
    return buf;
}

std::string Money(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "$%.0f", v);
    return buf;
}

}  // namespace

std::string PlotGame(const GameResult& game) {
    const double end = std::max({game.simulatedSeconds, game.samples.empty() ? 0.0 : game.samples.back().time, 1.0});
    int maxWallet = 1;
    for (const RunSample& s : game.samples) maxWallet = std::max(maxWallet, s.wallet);
    auto x = [&](double t) { return kLeft + (kRight - kLeft) * std::clamp(t / end, 0.0, 1.0); };
    auto yMoney = [&](double v) {
        // SVG's y grows downwards, so values are subtracted from the bottom edge. Half of the
        // largest wallet lands at 550 - 400 * 0.5 = 350.
        return kMoneyBottom - (kMoneyBottom - kMoneyTop) * std::clamp(v / maxWallet, 0.0, 1.0);
    };
    // The wallet at a moment: the latest sample at or before it.
    auto walletAt = [&](double t) {
        // A moment before the first sample gets that sample's wallet, and a game without samples
        // gets 0.
        int w = game.samples.empty() ? 0 : game.samples.front().wallet;
        for (const RunSample& s : game.samples) {
            if (s.time > t) break;
            w = s.wallet;
        }
        return w;
    };

    SvgWriter svg(kWidth, kHeight);
    svg.Style(
        ".background{fill:#fff}text{font:12px "
        "sans-serif;fill:#222}.title{font-size:16px;font-weight:bold}.axis{stroke:#444}"
        ".grid{stroke:#ddd}.money{fill:none;stroke:#2a7ab0;stroke-width:1.5}.purchase{fill:#d9534f;stroke:#fff}"
        ".label{font-size:10px;fill:#a33}.tutorial{stroke:#5cb85c;stroke-dasharray:6 4;stroke-width:1.5}"
        ".served{fill:#f0ad4e}.note{fill:#5cb85c}");
    svg.Rect(0, 0, kWidth, kHeight, "background");
    svg.Text(kLeft, 30, "Money over simulated time, with every purchase", "title");
    svg.Text(kRight, 30, game.timeline.size() == 1 ? "1 purchase" : std::to_string(game.timeline.size()) + " purchases",
             {}, "end");
    svg.Text(kLeft, kServedTop - 20, "Customers served per simulated minute", "title");

    // Axes and time ticks, shared by both panels.
    const double tStep = TimeStep(end, 12);
    // The small tolerance keeps the last tick when repeated addition ends a hair above `end`.
    for (double t = 0; t <= end + 1e-9; t += tStep) {
        svg.Line(x(t), kMoneyTop, x(t), kMoneyBottom, "grid");
        svg.Line(x(t), kServedTop, x(t), kServedBottom, "grid");
        svg.Text(x(t), kMoneyBottom + 16, AxisClock(t), {}, "middle");
        svg.Text(x(t), kServedBottom + 16, AxisClock(t), {}, "middle");
    }
    const double mStep = TickStep(maxWallet, 5);
    for (double v = 0; v <= maxWallet + 1e-9; v += mStep) {
        svg.Line(kLeft, yMoney(v), kRight, yMoney(v), "grid");
        svg.Text(kLeft - 6, yMoney(v) + 4, Money(v), {}, "end");
    }
    svg.Line(kLeft, kMoneyBottom, kRight, kMoneyBottom, "axis");
    svg.Line(kLeft, kMoneyTop, kLeft, kMoneyBottom, "axis");

    std::vector<std::pair<double, double>> line;
    line.reserve(game.samples.size());
    for (const RunSample& s : game.samples) line.emplace_back(x(s.time), yMoney(s.wallet));
    svg.Polyline(line, "money");

    if (game.tutorialEndedAt && *game.tutorialEndedAt > 0) {
        const double tx = x(*game.tutorialEndedAt);
        svg.Line(tx, kMoneyTop, tx, kServedBottom, "tutorial");
        svg.Text(tx + 4, kMoneyTop + 12, "tutorial ended " + AxisClock(*game.tutorialEndedAt), "note");
    }

    svg.BeginGroup("purchases");
    for (const PurchaseLedger::Bought& b : game.timeline) {
        // The mark sits at the height of the latest sample, which may lie a little before the
        // purchase itself.
        const double px = x(b.time), py = yMoney(walletAt(b.time));
        const std::string price = b.video ? "video" : Money(b.price);
        svg.Circle(px, py, 4, "purchase", b.what + " (" + price + ") at " + AxisClock(b.time));
        svg.Text(px + 3, py - 7, b.what + " " + price, "label", "start", -45);
    }
    svg.EndGroup();

    // Customers per minute: the served count's growth over each whole minute of samples.
    std::vector<std::pair<double, int>> perMinute;  // minute start, customers
    for (double m = 0; m < end; m += 60) {
        int first = -1, last = -1;
        for (const RunSample& s : game.samples) {
            if (s.time < m) continue;
            // Both ends of the minute are included, so a sample exactly on a boundary closes one
            // minute and opens the next, and the growth between them is not lost. With 10 served
            // at 60 s and 14 at 120 s, the minute from 60 counts 4.
            if (s.time > m + 60) break;
            if (first < 0) first = s.customersServed;
            last = s.customersServed;
        }
        // A minute without samples counts 0, and so does one with a single sample, whose first and
        // last are the same.
        perMinute.emplace_back(m, first < 0 ? 0 : last - first);
    }
    int maxServed = 1;
    for (const auto& [m, n] : perMinute) maxServed = std::max(maxServed, n);
    auto yServed = [&](double v) {
        return kServedBottom - (kServedBottom - kServedTop) * std::clamp(v / maxServed, 0.0, 1.0);
    };
    const double sStep = TickStep(maxServed, 4);
    for (double v = 0; v <= maxServed + 1e-9; v += sStep) {
        svg.Line(kLeft, yServed(v), kRight, yServed(v), "grid");
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        svg.Text(kLeft - 6, yServed(v) + 4, buf, {}, "end");
    }
    svg.BeginGroup("served-per-minute");
    for (const auto& [m, n] : perMinute) {
        // The last minute may be cut off by the end of the game: at 90 s its bar covers 60 to 90
        // and is half as wide. The unit taken off the width leaves a gap between bars, and the
        // minimum of 0.5 keeps very narrow ones visible.
        const double x0 = x(m), x1 = x(std::min(m + 60, end));
        svg.Rect(x0, yServed(n), std::max(x1 - x0 - 1, 0.5), kServedBottom - yServed(n), "served");
    }
    svg.EndGroup();
    svg.Line(kLeft, kServedBottom, kRight, kServedBottom, "axis");
    svg.Line(kLeft, kServedTop, kLeft, kServedBottom, "axis");
    return svg.Finish();
}

}  // namespace orc::app
