/*
 * Holds one data folder per thread and derives a default from the environment without storing it.
 */
#include "platform/paths.hpp"

#include <cstdlib>

namespace orc {
namespace {
thread_local std::string dataPath;
}
const std::string& PersistentDataPath() { return dataPath; }
void SetPersistentDataPath(std::string folder) { dataPath = std::move(folder); }
std::string DefaultDataFolder() {
    // A variable set to an empty string counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/orchardine";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/orchardine";
    return "orchardine-data";
}
}  // namespace orc
