#pragma once
// Runs a shell command for a test and gives its exit status, standard output and standard error.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "support/temp_folder.hpp"

namespace orc::test {

struct CommandResult {
    int status = -1;  // the exit status, or -1 when the command did not exit normally
    std::string out;
    std::string err;
};

// `word` quoted for the shell.
inline std::string ShellQuote(std::string_view word) {
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline CommandResult RunCommand(const std::string& command) {
    TempFolder capture("command");
    std::string out = capture.File("out"), err = capture.File("err");
    int raw = std::system((command + " >" + ShellQuote(out) + " 2>" + ShellQuote(err)).c_str());
    CommandResult r;
    r.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
}

}  // namespace orc::test
