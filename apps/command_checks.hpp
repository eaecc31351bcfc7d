#pragma once
// Checks of the command line shared by the subcommands: each refuses a bad value with one short
// line that names what was expected (and never echoes a value of unbounded length).
#include <CLI/CLI.hpp>

namespace orc::app {

// A finite decimal number from `lowest` to `highest`.
CLI::Validator FiniteNumber(double lowest, double highest);
// A seed: decimal digits only (no sign), within 64 bits.
CLI::Validator SeedNumber();
// One of the log levels "info", "warning", "error", "off".
CLI::Validator LogLevelName();
// A path that is not empty (an empty one would silently mean the default folder).
CLI::Validator NonEmptyPath();

}  // namespace orc::app
