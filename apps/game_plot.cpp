#include "game_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plot_frame.hpp"
#include "svg_writer.hpp"

namespace orc::app {

std::string PlotGame(const GameResult& game) {
    const double end = std::max({game.simulatedSeconds, game.samples.empty() ? 0.0 : game.samples.back().time, 1.0});
    int maxWallet = 1;
    for (const RunSample& s : game.samples) maxWallet = std::max(maxWallet, s.wallet);
    // The wallet at a moment: the latest sample at or before it.
    auto walletAt = [&](double t) {
        int w = game.samples.empty() ? 0 : game.samples.front().wallet;
        for (const RunSample& s : game.samples) {
            if (s.time > t) break;
            w = s.wallet;
        }
        return w;
    };
    std::vector<std::string> labels;
    for (const PurchaseLedger::Bought& b : game.timeline)
        labels.push_back(b.what + " " + (b.video ? std::string("video") : Money(b.price)));

    // From the top: the title, the band of labels, the money panel, the customers panel.
    constexpr double kRightMargin = 60, kLabelsTop = 48;
    const double labelBase = kLabelsTop + LabelBandHeight(labels);
    PlotPanel money;
    money.left = PlotPanel::LeftFor(maxWallet, true, 5);
    const double width = PlotWidth(1200, money.left, kRightMargin, labels.size());
    money.right = width - kRightMargin;
    money.top = labelBase + 40;
    money.bottom = money.top + 400;
    money.endTime = end;
    money.maxValue = maxWallet;
    PlotPanel served = money;
    served.top = money.bottom + 90;
    served.bottom = served.top + 160;
    const double height = served.bottom + 56;

    SvgWriter svg(width, height);
    svg.Style(PlotStyle(".money{fill:none;stroke:#2a7ab0;stroke-width:1.5}.purchase{fill:#d9534f;stroke:#fff}"
                        ".tutorial{stroke:#5cb85c;stroke-dasharray:6 4;stroke-width:1.5}.served{fill:#f0ad4e}"));
    svg.Rect(0, 0, width, height, "background");
    svg.Text(money.left, 30, "Money over simulated time, with every purchase", "title");
    svg.Text(money.right, 30, game.timeline.size() == 1 ? "1 purchase" : std::to_string(game.timeline.size()) + " purchases",
             {}, "end");
    svg.Text(money.left, served.top - 20, "Customers served per simulated minute", "title");

    money.Draw(svg, "simulated time", "wallet", true, 5);
    std::vector<std::pair<double, double>> line;
    line.reserve(game.samples.size());
    for (const RunSample& s : game.samples) line.emplace_back(money.X(s.time), money.Y(s.wallet));
    svg.Polyline(line, "money");

    if (game.tutorialEndedAt && *game.tutorialEndedAt > 0) {
        const double tx = money.X(*game.tutorialEndedAt);
        svg.Line(tx, money.top, tx, served.bottom, "tutorial");
        svg.Text(tx + 4, money.top + 14, "tutorial ended at " + Clock(*game.tutorialEndedAt), "note");
    }

    std::vector<PlotMark> marks;
    for (std::size_t i = 0; i < game.timeline.size(); ++i) {
        const PurchaseLedger::Bought& b = game.timeline[i];
        const std::string price = b.video ? "video" : Money(b.price);
        marks.push_back({money.X(b.time), money.Y(walletAt(b.time)), labels[i], b.what + " (" + price + ") at " + Clock(b.time)});
    }
    svg.BeginGroup("purchases");
    DrawLabelledMarks(svg, money, labelBase, marks, "purchase");
    svg.EndGroup();

    // Customers per minute: the served count's growth over each whole minute of samples.
    std::vector<std::pair<double, int>> perMinute;  // minute start, customers
    for (double m = 0; m < end; m += 60) {
        int first = -1, last = -1;
        for (const RunSample& s : game.samples) {
            if (s.time < m) continue;
            if (s.time > m + 60) break;
            if (first < 0) first = s.customersServed;
            last = s.customersServed;
        }
        perMinute.emplace_back(m, first < 0 ? 0 : last - first);
    }
    int maxServed = 1;
    for (const auto& [m, n] : perMinute) maxServed = std::max(maxServed, n);
    served.maxValue = maxServed;
    served.Draw(svg, "simulated time", "customers", false, 4);
    svg.BeginGroup("served-per-minute");
    for (const auto& [m, n] : perMinute) {
        const double x0 = served.X(m), x1 = served.X(std::min(m + 60, end));
        svg.Rect(x0, served.Y(n), std::max(x1 - x0 - 1, 0.5), served.bottom - served.Y(n), "served");
    }
    svg.EndGroup();
    return svg.Finish();
}

}  // namespace orc::app
