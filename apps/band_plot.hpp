#pragma once
// The picture of many games: their money over simulated time as a band from the 10th to the 90th
// percentile of the wallet at each minute, with the median as a line, over the games still
// playing then (drawn while at least half of them are). One run's picture marks every purchase
// at its median time, labelled; a comparison of two content sets draws both runs' bands, each in
// its colour, with the medians of the tutorial's end and of the time to buy everything.
#include <string>
#include <vector>

#include "game_lines.hpp"

namespace orc::app {

struct BandSet {
    std::string name;  // for the legend of a comparison; empty for one run
    const std::vector<GameLine>* games = nullptr;
};

// The SVG document: one set with its purchases labelled, or two sets compared.
std::string PlotBands(const std::vector<BandSet>& sets);

}  // namespace orc::app
