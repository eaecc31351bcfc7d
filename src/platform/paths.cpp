#include "platform/paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace orc {
namespace {
thread_local std::string dataPath;

// The value of an environment variable that names an absolute path, or null. The XDG base
// directory rules hold a relative path there invalid, to be ignored: it would name a different
// folder from every working directory.
const char* AbsolutePathIn(const char* variable) {
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? value : nullptr;
}

// The home folder of the account the program runs as, from the password database; empty if none.
std::string AccountHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        found->pw_dir[0] != '/')
        return {};
    return found->pw_dir;
}
}  // namespace

const std::string& PersistentDataPath() { return dataPath; }
void SetPersistentDataPath(std::string folder) { dataPath = std::move(folder); }

std::string DefaultDataFolder() {
    if (const char* xdg = AbsolutePathIn("XDG_DATA_HOME")) return std::string(xdg) + "/orchardine";
    if (const char* home = AbsolutePathIn("HOME")) return std::string(home) + "/.local/share/orchardine";
    if (std::string home = AccountHome(); !home.empty()) return home + "/.local/share/orchardine";
    return "orchardine-data";
}
}  // namespace orc
