#include "commands.hpp"

int main(int argc, char** argv) {
    CLI::App app{"Orchardine: the restaurant game, headless or in a window"};
    app.require_subcommand(1);
    int status = 0;
    orc::app::AddSimCommand(app, status);
    orc::app::AddPlayCommand(app, status);
    orc::app::AddSaveCommand(app, status);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return status;
}
