#pragma once
// The load step the farm, the kitchen and the dining area share.
//
// A file that loads is handed back for the area to adopt. On a first start (no file) the area
// clears the progress in its defaults, saves them, and loads once more 1 s later; nothing is set
// up in this pass, so for that second every station keeps its scene state. When the second load
// still finds no file (nothing is persisted, or the save failed) the area plays on from the
// cleared defaults rather than wait for a file forever. A file that cannot be read is kept aside
// and its last good copy loaded in its place; with no good copy either the area starts as on a
// first start (the tutorial then brings its step back to what the area holds). Only a file that
// could not even be kept aside makes the area set up nothing, rather than overwrite it.
#include <optional>
#include <string_view>

#include "core/data.hpp"
#include "platform/behaviour.hpp"
#include "platform/log.hpp"

namespace orc {

enum class AreaLoad { Loaded, KeepDefaults, Waiting, Failed };

inline constexpr float kSecondLoadDelay = 1.0f;  // game seconds between a first start's two loads

// `writeDefaults` clears the defaults' progress and saves them; `reload` is the area's load step.
// `defaultsWritten` remembers, for the area, that a first start has happened in this run.
template <class T, class WriteDefaults>
AreaLoad LoadAreaRecord(Behaviour& area, std::string_view datName, std::string_view areaName, bool& defaultsWritten,
                        std::optional<T>& loaded, WriteDefaults&& writeDefaults, Action reload) {
    LoadResult<T> result = Data::LoadDataOrLastGood<T>(datName);
    switch (result.status) {
        case LoadStatus::Missing:
            if (defaultsWritten) {
                Log("{} file still missing, starting from the cleared defaults=>", areaName);
                return AreaLoad::KeepDefaults;
            }
            writeDefaults();
            defaultsWritten = true;
            area.Invoke("LoadData", kSecondLoadDelay, std::move(reload));
            return AreaLoad::Waiting;
        case LoadStatus::Failed:
            return AreaLoad::Failed;
        case LoadStatus::Loaded:
            break;
    }
    loaded = std::move(result.record);
    return AreaLoad::Loaded;
}

}  // namespace orc
