#include <iostream>
#include <string_view>

#include "command_checks.hpp"
#include "commands.hpp"

namespace {

// The help as CLI11 writes it, with every option's default at the end of its description rather
// than glued to its type, and none for a flag.
class HelpFormat : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* opt) const override {
        std::string out;
        if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
        if (opt->get_type_size() != 0) {
            if (!opt->get_type_name().empty()) out += " " + get_label(opt->get_type_name());
            if (opt->get_expected_max() == CLI::detail::expected_max_vector_size) out += " ...";
            if (opt->get_required()) out += " " + get_label("REQUIRED");
        }
        if (!opt->get_needs().empty()) {
            out += " " + get_label("Needs") + ":";
            for (const CLI::Option* o : opt->get_needs()) out += " " + o->get_name();
        }
        if (!opt->get_excludes().empty()) {
            out += " " + get_label("Excludes") + ":";
            for (const CLI::Option* o : opt->get_excludes()) out += " " + o->get_name();
        }
        return out;
    }
    std::string make_option_desc(const CLI::Option* opt) const override {
        std::string desc = opt->get_description();
        if (opt->get_type_size() != 0 && !opt->get_default_str().empty())
            desc += " (default: " + opt->get_default_str() + ")";
        return desc;
    }
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Orchardine: the restaurant game, headless or in a window"};
    app.require_subcommand(1);
    app.formatter(std::make_shared<HelpFormat>());
    // Every option's default, as the variable holds it when the option is added, is in the help.
    app.option_defaults()->always_capture_default();
    app.set_version_flag("--version", std::string("orchardine ") + ORCHARDINE_VERSION, "Print the program's version and exit");
    app.footer(orc::app::kExitStatusHelp);
    // One line per refusal, naming the program.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("orchardine: ") + e.what() + " (see orchardine --help)\n";
    });
    int status = 0;
    orc::app::AddSimCommand(app, status);
    orc::app::AddPlayCommand(app, status);
    orc::app::AddSaveCommand(app, status);
    orc::app::AddReplayCommand(app, status);
    orc::app::AddCompareCommand(app, status);
    orc::app::AddReportCommand(app, status);
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) sub->footer(orc::app::kExitStatusHelp);
    if (argc > 1 && argv[1][0] != '-') {
        const std::string_view asked = argv[1];
        bool known = false;
        std::string names;
        for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
            known = known || sub->get_name() == asked;
            names += (names.empty() ? "" : ", ") + sub->get_name();
        }
        if (!known) {
            std::cerr << "orchardine: unknown subcommand '" << asked.substr(0, 40) << "' (expected " << names
                      << "; see orchardine --help)\n";
            return orc::app::kUsageStatus;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and the version are answers (0); anything else is a wrong command line.
        return app.exit(e) == 0 ? 0 : orc::app::kUsageStatus;
    }
    return status;
}
