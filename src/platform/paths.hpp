#pragma once
// The per-application persistent data folder of the running world (set by World for its thread).
// An empty folder means "nothing is persisted" (benchmarks, some tests).
#include <string>

namespace orc {
const std::string& PersistentDataPath();
void SetPersistentDataPath(std::string folder);
// The user's default data folder, by the XDG base directory rules: $XDG_DATA_HOME/orchardine, else
// $HOME/.local/share/orchardine (a variable that holds no absolute path is ignored; without HOME,
// the account's home folder).
std::string DefaultDataFolder();
}  // namespace orc
