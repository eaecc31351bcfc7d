#pragma once
// Each subcommand of the orchardine program registers itself on the CLI11 app. A command's
// callback stores its exit status in `status`.
#include <CLI/CLI.hpp>

namespace orc::app {
void AddSimCommand(CLI::App& app, int& status);
void AddSaveCommand(CLI::App& app, int& status);
void AddPlayCommand(CLI::App& app, int& status);
void AddReplayCommand(CLI::App& app, int& status);
void AddCompareCommand(CLI::App& app, int& status);
void AddReportCommand(CLI::App& app, int& status);
}  // namespace orc::app
