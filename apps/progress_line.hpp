#pragma once
// The one-line progress bar `orchardine sim` keeps on a terminal's standard error: simulated time,
// wallet, tutorial step, share bought and frames per wall second, redrawn in place as the log's
// status line (log lines go above it).
#include <string>

#include "run_game.hpp"

namespace orc::app {

// Whether to draw it: only when `fd` is a terminal and the run is not quiet.
bool ProgressWanted(bool quiet, int fd);
// The line's text (without the carriage return).
std::string ProgressText(const RunProgress& p);
// Redraws the line on standard error; `final` ends it with a newline (EndStatusLine).
void DrawProgress(const RunProgress& p, bool final);

}  // namespace orc::app
