/*
 * Sets up the command line, checks the subcommand's name, then parses the arguments and returns
 * the exit status.
 */
#include <iostream>
#include <string_view>

#include "commands.hpp"

int main(int argc, char** argv) {
    CLI::App app{"Orchardine: the restaurant game, headless or in a window"};
    app.require_subcommand(1);
    // One line per refusal, naming the program.
    app.failure_message([](const CLI::App*, const CLI::Error& e) { return std::string("orchardine: ") + e.what() + "\n"; });
    int status = 0;
    orc::app::AddSimCommand(app, status);
    orc::app::AddPlayCommand(app, status);
    orc::app::AddSaveCommand(app, status);
    orc::app::AddReplayCommand(app, status);
    // An argument starting with a dash, such as --help, is left to the parser.
    if (argc > 1 && argv[1][0] != '-') {
        const std::string_view asked = argv[1];
        bool known = false;
        std::string names;
        // With a filter CLI11 lists the registered subcommands; without one it lists only those
        // parsed, which is none yet.
        for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
            known = known || sub->get_name() == asked;
            names += (names.empty() ? "" : ", ") + sub->get_name();
        }
        if (!known) {
            std::cerr << "orchardine: unknown subcommand '" << asked.substr(0, 40) << "' (expected " << names << ")\n";
            return 2;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also reports a help request this way, so this path can return 0.
        return app.exit(e);
    }
    return status;
}
