#pragma once
// The picture of one game: money over simulated time with a labelled mark at every purchase and a
// line at the tutorial's end, and below it the customers served per simulated minute.
#include <string>

#include "run_game.hpp"

namespace orc::app {

// The SVG document of `game`'s samples and timeline.
std::string PlotGame(const GameResult& game);

}  // namespace orc::app
