#include "commands.hpp"

namespace orc::app {
void AddSaveCommand(CLI::App& app, int& status) {
    auto* save = app.add_subcommand("save", "Read and write save files");
    save->require_subcommand(1);
    (void)status;
}
}  // namespace orc::app
