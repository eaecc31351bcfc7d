// Ctrl-C and SIGTERM on the headless commands, run as the program: the game being played ends
// after its frame, is saved and summed up, and the command exits 128 + the signal's number.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_command.hpp"
#include "support/app_path.hpp"

extern char** environ;

using namespace orc::test;

namespace {

using Clock = std::chrono::steady_clock;

// The program with `args`, its standard output and error into files; its pid.
pid_t Spawn(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
    std::vector<std::string> argv{orc::test::AppPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, raw[0], &files, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return failed ? -1 : pid;
}

bool WaitFor(const std::function<bool()>& ready, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!ready()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The child's wait status; a child still running after `seconds` is killed (and reads as such).
int Reap(pid_t pid, double seconds) {
    int status = 0;
    const bool ended = WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, seconds);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    return status;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

// Each command is signalled once its game plays: it exits with 128 + the signal's number, its
// summary says why it stopped, and what it saved is the game the summary describes. A balance run
// also writes the games it finished before.
TEST(StopSignals, SimBalanceRunsAndReplayFinishTheFrameSaveSumUpAndExitWithTheSignal) {
    TempFolder recordings("signal-recording");
    const std::string recording = recordings.File("game.jsonl");
    {
        TempFolder data("signal-recorded");
        CommandResult rec = RunCommand(ShellQuote(orc::test::AppPath()) + " sim --json --seconds 1200 --record " +
                                       ShellQuote(recording) + " --data-dir " + ShellQuote(data.Path().string()));
        ASSERT_EQ(rec.status, 0) << rec.err;
    }
    struct Case {
        std::string name;
        std::vector<std::string> args;  // --data-dir is added for the commands that take one
        bool balance;
        int signal;
    };
    const Case cases[] = {
        {"sim, Ctrl-C", {"sim", "--json", "--seconds", "31536000"}, false, SIGINT},
        {"sim, SIGTERM", {"sim", "--json", "--seconds", "31536000"}, false, SIGTERM},
        {"balance runs, Ctrl-C", {"sim", "--json", "--games", "3", "--threads", "1", "--seconds", "600"}, true, SIGINT},
        {"replay, SIGTERM", {"replay", "--json", recording}, false, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data("signal-data"), capture("signal-out");
        std::vector<std::string> args = c.args;
        if (!c.balance) args.insert(args.end(), {"--data-dir", data.Path().string()});
        const std::string out = capture.File("out"), err = capture.File("err");
        const pid_t pid = Spawn(args, out, err);
        ASSERT_GT(pid, 0);
        // Playing: the game has saved money earned (the start pile collected), or a balance run's
        // first game is written.
        const bool playing = WaitFor(
            [&] {
                return c.balance ? Lines(ReadText(out)).size() >= 1
                                 // the wallet's own key, not the start pile's, whose name holds it
                                 : ReadText(data.File("settings.json")).find("\"Currency_1\"") != std::string::npos;
            },
            60);
        EXPECT_TRUE(playing);
        ::kill(pid, c.signal);
        const int status = Reap(pid, 60);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                       << ReadText(err);
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal) << ReadText(err);
        const std::string signalName = c.signal == SIGINT ? "SIGINT" : "SIGTERM";
        const std::vector<std::string> lines = Lines(ReadText(out));
        ASSERT_FALSE(lines.empty());
        if (c.balance) {
            // The first game was played out; the one being played stopped; none was begun after it.
            ASSERT_LE(lines.size(), 2u);
            EXPECT_EQ(nlohmann::json::parse(lines[0]).at("failure"), "not finished in time");
            if (lines.size() == 2) {
                const nlohmann::json stopped = nlohmann::json::parse(lines[1]);
                EXPECT_EQ(stopped.at("failure"), "stopped by " + signalName);
                EXPECT_LT(stopped.at("simulated_seconds").get<double>(), 600);
            }
            continue;
        }
        const nlohmann::json summary = nlohmann::json::parse(lines.back());
        EXPECT_EQ(summary.at("run").at("stopped"), signalName);
        EXPECT_GT(summary.at("run").at("frames").get<long long>(), 0);
        EXPECT_TRUE(summary.at("saved_game").at("saved").get<bool>());
        // What the summary describes is on disk: the last save came after the last frame.
        const nlohmann::json settings = nlohmann::json::parse(ReadText(data.File("settings.json")));
        EXPECT_EQ(settings.at("Currency_1").at("float").get<double>(), summary.at("saved_game").at("wallet").get<double>());
        EXPECT_EQ(settings.at("TutIndex"), summary.at("saved_game").at("tutorial_step"));
    }
}
