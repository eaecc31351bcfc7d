#include "commands.hpp"

namespace orc::app {
void AddSimCommand(CLI::App& app, int& status) {
    auto* sim = app.add_subcommand("sim", "Run the default game headless");
    sim->callback([&status] { status = 0; });
}
}  // namespace orc::app
