// The program's command line keeps the conventions a person expects of one: a version, every
// default and the exit statuses in the help, a wrong command line refused with one line and
// status 64, refusals that say what to do next, the XDG folders, and no escape sequences where
// the terminal takes none, the log's lines never glued to the progress line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "support/run_command.hpp"
#include "support/save_samples.hpp"
#include <build_paths.hpp>  // generated: where this checkout lives
#include "support/app_path.hpp"

using namespace orc::test;

namespace {

const std::string kProgram = ShellQuote(orc::test::AppPath());

std::size_t Lines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

}  // namespace

TEST(CommandLine, KeepsTheConventionsAPersonExpects) {
    TempFolder root("command-line");
    const std::string used = (root.Path() / "used").string();
    ASSERT_EQ(RunCommand(kProgram + " sim --seconds 1 --quiet --data-dir " + ShellQuote(used)).status, 0);
    const std::string written = (root.Path() / "written.Tovra").string();
    struct Case {
        std::string args;
        int status;
        std::vector<std::string> outHas, errHas;
        std::size_t errLines = 0;  // standard error's lines when it must hold exactly these
    };
    const std::string exitStatuses = "Exit status:\n  0    done\n";
    const Case cases[] = {
        {"--version", 0, {std::string("orchardine ") + ORCHARDINE_VERSION + "\n"}, {}, 0},
        {"--help", 0, {exitStatuses, "64   a wrong command line", "compare", "report", "--version"}, {}, 0},
        {"sim --help", 0, {"(default: 300)", "(default: 1)", "(default: warning)", "(default: time)", exitStatuses}, {}, 0},
        {"play --help", 0, {"(default: 1280)", "(default: 720)", "(default: 1)", exitStatuses}, {}, 0},
        {"compare --help", 0, {"(default: 86400)", "REQUIRED", exitStatuses}, {}, 0},
        {"report --help", 0, {"- for standard input", exitStatuses}, {}, 0},
        {"replay --help", 0, {exitStatuses}, {}, 0},
        {"save dump --help", 0, {exitStatuses}, {}, 0},
        // A wrong command line: one line naming the program and where to look, status 64.
        {"sim --bogus", 64, {}, {"orchardine: The following argument was not expected: --bogus (see orchardine --help)"}, 1},
        {"bogus", 64, {}, {"unknown subcommand 'bogus' (expected sim, play, save, replay, compare, report; see orchardine --help)"}, 1},
        {"sim --games 4 --shard 3/2", 64, {}, {"--shard: expected K/M, the K-th of M shards"}, 1},
        {"sim --games 4 --shard 1/5", 64, {}, {"a run of 4 games has at most 4 shards; use --shard K/4 or fewer"}, 1},
        {"sim --csv x.csv", 64, {}, {"--csv requires --games"}, 1},
        {"sim --games 2 --record x.rec", 64, {}, {"--record excludes --games"}, 1},
        {"compare " + ShellQuote(ORCHARDINE_CONTENT_DIR), 64, {}, {"B is required"}, 1},
        {"report", 64, {}, {"files is required"}, 1},
        // Refusals that say what to do next, and what a file is when it is not what was asked for.
        {"sim --start full --data-dir " + ShellQuote(used), 1, {},
         {"holds one: give an empty one (--data-dir \"$(mktemp -d)\"), or leave out --start full"}, 1},
        {"save dump " + ShellQuote(used + "/settings.json"), 1, {}, {"settings.json is plain JSON, not a save file: read it as it is"}, 1},
        {"report " + ShellQuote(used), 1, {}, {"is a folder, not a file of game lines"}, 1},
        // What save load wrote, once it wrote it.
        {"save load " + ShellQuote(SampleFolder() + "/played-kitchen.json") + " " + ShellQuote(written), 0,
         {"orchardine save load: wrote " + written + ": a KitchenData record, "}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CommandResult r = RunCommand("cd " + ShellQuote(root.Path().string()) + " && " + kProgram + " " + c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const std::string& s : c.outHas) EXPECT_NE(r.out.find(s), std::string::npos) << s << "\n" << r.out;
        for (const std::string& s : c.errHas) EXPECT_NE(r.err.find(s), std::string::npos) << s << "\n" << r.err;
        if (c.status != 0) {
            EXPECT_EQ(r.out, "");
        }
        if (c.errLines) {
            EXPECT_EQ(Lines(r.err), c.errLines) << r.err;
        }
    }
}

// Every option that takes a value says its default in the help, unless it names something to
// write or a choice that only exists when given.
TEST(CommandLine, TheHelpGivesEveryDefault) {
    const std::set<std::string> noDefault = {"--plot", "--csv", "--record", "--screenshot", "--shard", "--games", "--area"};
    for (const char* command : {"sim", "play", "replay", "compare", "report", "save dump", "save load"}) {
        SCOPED_TRACE(command);
        const CommandResult r = RunCommand(kProgram + " " + command + " --help");
        ASSERT_EQ(r.status, 0);
        // An option's entry: its line and the description lines below it.
        std::istringstream help(r.out);
        std::vector<std::string> entries;
        bool inOptions = false;
        for (std::string line; std::getline(help, line);) {
            if (line == "Options:" || line == "Positionals:") inOptions = true;
            else if (line.empty() || line[0] != ' ') inOptions = false;
            else if (inOptions && line.rfind("  ", 0) == 0 && line[2] != ' ') entries.push_back(line);
            else if (inOptions && !entries.empty()) entries.back() += line;
        }
        ASSERT_FALSE(entries.empty()) << r.out;
        const std::regex takesValue(R"(^  (--)?[A-Za-z-]+ (TEXT|INT|UINT|FLOAT))");
        for (const std::string& e : entries) {
            if (!std::regex_search(e, takesValue)) continue;
            const std::string name = e.substr(2, e.find(' ', 2) - 2);
            if (noDefault.count(name)) continue;
            EXPECT_TRUE(e.find("(default") != std::string::npos || e.find("REQUIRED") != std::string::npos) << e;
        }
    }
}

// The data folder by the XDG base directory rules: XDG_DATA_HOME when it is an absolute path,
// else the home's .local/share; a relative XDG_DATA_HOME is ignored, never made in the working
// folder.
TEST(CommandLine, TheDataFolderFollowsTheXdgRules) {
    TempFolder root("command-xdg");
    const std::string home = (root.Path() / "home").string(), xdg = (root.Path() / "xdg").string();
    struct Case {
        std::string env, folder;
    } cases[] = {
        {"HOME=" + ShellQuote(home) + " XDG_DATA_HOME=" + ShellQuote(xdg), xdg + "/orchardine"},
        {"HOME=" + ShellQuote(home) + " XDG_DATA_HOME=relative/share", home + "/.local/share/orchardine"},
        {"HOME=" + ShellQuote(home) + " XDG_DATA_HOME=", home + "/.local/share/orchardine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        const CommandResult r = RunCommand("cd " + ShellQuote(root.Path().string()) + " && env " + c.env + " " + kProgram +
                                           " sim --seconds 1 --json");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(nlohmann::json::parse(r.out).at("saved_game").at("data_folder").get<std::string>(), c.folder);
        EXPECT_TRUE(std::filesystem::exists(c.folder + "/settings.json"));
    }
    EXPECT_FALSE(std::filesystem::exists(root.Path() / "relative")) << "nothing made where the relative path points";
}

// On a terminal (a pseudo-terminal through script(1)) the progress line is redrawn in place,
// with escape sequences only where the terminal takes them; a log line written while it shows
// starts a line of its own instead of being glued to the progress line's end.
TEST(CommandLine, NoEscapesWhereTheTerminalTakesNoneAndLogLinesNeverJoinTheProgressLine) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is not installed";
    TempFolder data("command-terminal");
    // Long enough for the progress line to be drawn many times among the bot's info lines.
    const std::string sim = kProgram + " sim --seconds 1800 --log-level info --data-dir " + ShellQuote(data.Path().string());
    struct Case {
        std::string term;
        bool escapes;
    } cases[] = {{"dumb", false}, {"xterm", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        std::filesystem::remove_all(data.Path());
        const CommandResult r =
            RunCommand("env -u NO_COLOR TERM=" + c.term + " script -qefc " + ShellQuote(sim + " >/dev/null") + " /dev/null");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string raw = r.out + r.err;
        EXPECT_EQ(raw.find('\033') != std::string::npos, c.escapes);
        // The log's colours are set apart to read its lines.
        const std::string all = std::regex_replace(raw, std::regex("\033\\[[0-9;]*m"), "");
        ASSERT_NE(all.find("% bought"), std::string::npos) << "the progress line shows";
        ASSERT_NE(all.find("[info]"), std::string::npos) << "log lines show";
        EXPECT_EQ(all.find("fps["), std::string::npos) << "a log line glued to the progress line";
        // Every log line starts where a line starts: after a newline, a carriage return, or the
        // escape that cleared the progress line.
        for (std::size_t at = all.find("[info]"); at != std::string::npos; at = all.find("[info]", at + 1)) {
            if (at == 0) continue;
            const char before = all[at - 1];
            EXPECT_TRUE(before == '\n' || before == '\r' || (c.escapes && before == 'K'))
                << all.substr(at - std::min<std::size_t>(at, 40), 80);
        }
    }
}
