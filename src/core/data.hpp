#pragma once
// The save-file store: class-wide operations that write an area's record to its file
// and read it back. A file is one MS-NRBF stream of the record, at
// PersistentDataPath() + "/" + fileName + ".Tovra".
//
// Beyond the Part, so that a save is never lost:
// - a save replaces the old file atomically (a temporary file in the same folder renamed over the
//   old one), so a kill mid-save leaves the old file whole; the new file and its folder are then
//   flushed to disk (fsync) by the save set's writer thread, so that it outlasts a power loss (a
//   round a kill catches before the writer placed it is kept whole in the save journal, and put in
//   place at the next start: SaveSet, SaveJournal);
// - before a save replaces a file that does not hold a readable record of its type (a file that
//   failed or would fail to load), that file is kept beside it as "<file>.unreadable-N" with a log
//   line; if it cannot be kept, the save is refused and logged;
// - a save replacing a readable file keeps it beside the new one as its last good copy,
//   "<file>.bak", when it holds what the settings on disk name of it (SaveSet), or they name
//   nothing of it; a file ahead of the settings is replaced without touching that copy;
// - a save of the very bytes the file already holds writes nothing.
// LoadData never deletes, renames or rewrites a file; LoadDataOrLastGood, the areas' load, reads
// the file of the save round the settings name (the last good copy when the file is of a later
// round whose settings never reached the disk), keeps an unreadable file aside and reads the last
// good copy in its place.
//
// T is InventoryData, KitchenData or DiningData.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/save_records.hpp"

namespace orc {

enum class LoadStatus { Loaded, Missing, Failed };

template <class T>
struct LoadResult {
    LoadStatus status = LoadStatus::Missing;
    std::optional<T> record;  // set when Loaded
    std::string error;        // set when Failed: what is wrong with the file
};

class Data {
public:
    // Writes `data` as the whole content of the file for `fileName`. False (logged) when the file
    // could not be written; an empty data folder persists nothing and returns true. Where a save
    // set runs on this thread the file goes through it (SaveSet::Write): during its save the
    // bytes are handed to its writer and true is returned at once (a failure is then the save's);
    // otherwise the call returns once the file is in place (and, without a save set, on disk).
    template <class T>
    static bool SaveData(std::string_view fileName, const T& data);
    // The record in the file for `fileName`. A missing file logs "saved file not found=>" and is
    // Missing; a file that holds no readable T is Failed, logged, and left as it is.
    template <class T>
    static LoadResult<T> LoadData(std::string_view fileName);
    // LoadData, and when the file is unreadable or missing, its last good copy: an unreadable
    // file is first kept aside as "<file>.unreadable-N". Loaded (from either, with a log line when
    // from the copy), Missing when neither holds a record (the area starts from its defaults), or
    // Failed when an unreadable file could not be kept aside (nothing may then overwrite it).
    // Where the running game's settings name the file's content (SaveSet::NamedHash) and the file
    // holds another while its copy holds that one, the copy is read (logged): the files and the
    // settings are then of one save round. A file matching neither is read as it is (logged).
    template <class T>
    static LoadResult<T> LoadDataOrLastGood(std::string_view fileName);

    static std::string FilePath(std::string_view fileName);

    // The assembly identity written beside the class names (nrbf::kDefaultLibraryName unless
    // set); the same for every record of the game. Set it at start-up, before any save.
    static void SetLibraryName(std::string name);
    static const std::string& LibraryName();

    // In-memory forms. The bytes stay valid until the next ToBytes on this thread.
    template <class T>
    static std::span<const std::uint8_t> ToBytes(const T& data);
    // Loaded or Failed.
    template <class T>
    static LoadResult<T> FromBytes(std::span<const std::uint8_t> bytes);
    // A record of any of the three types, from bytes or from a file at `path` (Missing without a
    // log line when there is none): for tools.
    static LoadResult<AnyRecord> AnyFromBytes(std::span<const std::uint8_t> bytes);
    static LoadResult<AnyRecord> LoadAnyFile(const std::string& path);
    // The record a restart reads of the file at `path`, the settings naming its content by
    // `named`: as LoadDataOrLastGood chooses between the file and its last good copy, without
    // touching either. `fromCopy`: the copy was read; `matched`: what was read is what `named` says
    // (always, without a name).
    static LoadResult<AnyRecord> LoadAnyOfRound(const std::string& path, std::optional<std::uint32_t> named,
                                                bool* fromCopy = nullptr, bool* matched = nullptr);
};

}  // namespace orc
