#pragma once
// The per-application persistent data folder of the running world (set by World for its thread).
// An empty folder means "nothing is persisted" (benchmarks, some tests).
#include <string>

namespace orc {
const std::string& PersistentDataPath();
void SetPersistentDataPath(std::string folder);
// The user's default data folder: $XDG_DATA_HOME/orchardine, else ~/.local/share/orchardine.
std::string DefaultDataFolder();
}  // namespace orc
