// One program at a time plays in a data folder: a second one refuses at once, touching nothing,
// and the first saves as if it were alone.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "game_launch.hpp"
#include "platform/safe_file.hpp"
#include "support/hang_guard.hpp"
#include "support/run_command.hpp"
#include "support/app_path.hpp"

using namespace orc;
using namespace orc::app;
using namespace orc::test;
namespace fs = std::filesystem;

namespace {

const std::string kLockedApp = ShellQuote(orc::test::AppPath());

// Every file below `dir` with its bytes.
std::map<std::string, std::string> Files(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadText(e.path().string());
    return files;
}

void ExpectInUse(const CommandResult& r, const std::string& dir) {
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("the data folder " + dir + " is in use by another orchardine program"), std::string::npos)
        << r.err;
}

}  // namespace

// Two games on one folder: the second, started while the first plays, refuses with one line and
// exit status 1; the first goes on and saves.
TEST(DataFolderLock, ASecondGameOnAFolderInUseRefusesAndTheFirstSaves) {
    TempFolder root("lock-two");
    const std::string data = root.File("data"), recording = root.File("first.rec");
    ASSERT_EQ(::mkfifo(recording.c_str(), 0600), 0);
    const std::string first = kLockedApp + " sim --json --log-level off --seconds 300 --data-dir " + ShellQuote(data) +
                              " --record " + ShellQuote(recording) + " >" + ShellQuote(root.File("first.out")) +
                              " 2>" + ShellQuote(root.File("first.err"));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", first.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    HangGuard guard(240);
    // The first game opens its recording (a FIFO: it waits there for this reader) only once it
    // holds the folder, and writes nothing to the folder's saves before. Its recording is larger
    // than a pipe holds, so it cannot end before this reader drains it.
    const int fd = ::open(recording.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ExpectInUse(RunCommand(kLockedApp + " sim --json --log-level off --seconds 5 --data-dir " + ShellQuote(data)), data);

    char buf[1 << 16];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
    ::close(fd);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(root.File("first.err"));
    const nlohmann::json summary = nlohmann::json::parse(ReadText(root.File("first.out")));
    EXPECT_TRUE(summary.at("saved_game").at("saved").get<bool>());
    EXPECT_EQ(summary.at("run").at("simulated_seconds").get<double>(), 300.0);
}

// Every command that plays in a data folder refuses one another program holds, before it reads
// or writes anything there (`--new` does not move the game aside either); once the folder is
// free, the game goes on there.
TEST(DataFolderLock, EveryCommandThatPlaysInAFolderRefusesOneInUse) {
    TempFolder root("lock-commands");
    const std::string data = root.File("data"), empty = root.File("empty"), recording = root.File("game.rec");
    CommandResult made = RunCommand(kLockedApp + " sim --json --log-level off --seconds 5 --data-dir " + ShellQuote(data) +
                                    " --record " + ShellQuote(recording));
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(ReadText(recording).find(kDataFolderLock), std::string::npos) << "the lock is no file of the game";
    fs::create_directory(empty);

    FileLock dataLock, emptyLock;
    std::string error;
    ASSERT_TRUE(LockDataFolder(data, dataLock, error)) << error;
    ASSERT_TRUE(LockDataFolder(empty, emptyLock, error)) << error;
    const auto before = Files(root.Path().string());
    struct Case {
        std::string command, folder;
    };
    const Case cases[] = {
        {"sim --seconds 5 --data-dir " + ShellQuote(data), data},
        {"sim --new --seconds 5 --data-dir " + ShellQuote(data), data},
        {"sim --start full --seconds 5 --data-dir " + ShellQuote(empty), empty},
        {"replay " + ShellQuote(recording) + " --data-dir " + ShellQuote(empty), empty},
        {"play --offline --frames 5 --data-dir " + ShellQuote(data), data},
    };
    HangGuard guard(240);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ExpectInUse(RunCommand("SDL_VIDEODRIVER=offscreen " + kLockedApp + " " + c.command + " --log-level off"), c.folder);
        EXPECT_EQ(Files(root.Path().string()), before);
        for (const auto& e : fs::directory_iterator(root.Path()))
            EXPECT_EQ(e.path().filename().string().find(".old-"), std::string::npos) << e.path();
    }

    dataLock.Release();
    CommandResult again = RunCommand(kLockedApp + " sim --json --log-level off --seconds 5 --data-dir " + ShellQuote(data));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(nlohmann::json::parse(again.out).at("saved_game").at("continued").get<bool>());
    EXPECT_TRUE(nlohmann::json::parse(again.out).at("saved_game").at("saved").get<bool>());
}
