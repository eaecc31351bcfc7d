#include "core/data.hpp"

#include <sys/stat.h>

#include <map>

#include "platform/log.hpp"
#include "platform/nrbf/reader.hpp"
#include "platform/nrbf/writer.hpp"
#include "platform/paths.hpp"
#include "platform/safe_file.hpp"
#include "platform/save_set.hpp"
#include "platform/save_writer.hpp"

namespace orc {

namespace {
constexpr std::string_view kExtension = ".Tovra";
// Save files are a few kilobytes; anything far bigger is not one, and is not read into memory.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

std::string& LibraryNameSetting() {
    static std::string name(nrbf::kDefaultLibraryName);
    return name;
}

// One writer and one reader per thread, so that their buffers are reused from save to save.
nrbf::Writer& ThreadWriter() {
    thread_local nrbf::Writer writer;
    if (writer.LibraryName() != Data::LibraryName()) writer.SetLibraryName(Data::LibraryName());
    return writer;
}
nrbf::Reader& ThreadReader() {
    thread_local nrbf::Reader reader;
    return reader;
}

template <class T>
LoadResult<T> Parse(std::span<const std::uint8_t> bytes) {
    LoadResult<T> result;
    if constexpr (std::is_same_v<T, AnyRecord>) {
        nrbf::ReadResult<T> r = ThreadReader().ReadAny<AnyRecord>(bytes);
        result.record = std::move(r.value);
        result.error = std::move(r.error);
    } else {
        // Straight into the result: a load is read in place, not moved from record to record.
        ThreadReader().ReadInto(bytes, result.record, result.error);
    }
    result.status = result.record ? LoadStatus::Loaded : LoadStatus::Failed;
    return result;
}

// The bytes of the file at `path`: Missing when there is no file, Failed with the reason when it
// cannot be read, else Loaded. A link is followed only for a file a person names (`save dump`):
// the game makes none in its data folder.
LoadStatus ReadFile(const std::string& path, Links links, std::vector<std::uint8_t>& bytes, std::string& error) {
    switch (ReadRegularFile(path, bytes, error, {.maxBytes = kMaxFileBytes, .kind = "save file", .links = links})) {
        case FileStatus::Missing: return LoadStatus::Missing;
        case FileStatus::Done: return LoadStatus::Loaded;
        case FileStatus::Failed: break;
    }
    error = path + ": " + error;
    return LoadStatus::Failed;
}

// The record in the file at `path`: Missing when there is no file, Failed with the reason when
// it cannot be read or holds no readable T. `hash`, when given, gets the ContentHash of the bytes
// read.
template <class T>
LoadResult<T> LoadFile(const std::string& path, Links links = Links::Refuse, std::uint32_t* hash = nullptr) {
    std::vector<std::uint8_t> bytes;
    LoadResult<T> result;
    result.status = ReadFile(path, links, bytes, result.error);
    if (result.status != LoadStatus::Loaded) return result;
    if (hash) *hash = SaveSet::ContentHash(bytes);
    result = Parse<T>(bytes);
    if (result.status == LoadStatus::Failed) result.error = path + ": " + result.error;
    return result;
}

template <class T>
constexpr int RecordKind() {
    if constexpr (std::is_same_v<T, InventoryData>) return 0;
    else if constexpr (std::is_same_v<T, KitchenData>) return 1;
    else return 2;
}

// Whether the file at `path` holds a record of `kind` (RecordKind); `hash` gets the ContentHash
// of what it holds.
LoadStatus ProbeFile(const std::string& path, int kind, std::uint32_t& hash) {
    switch (kind) {
        case 0: return LoadFile<InventoryData>(path, Links::Refuse, &hash).status;
        case 1: return LoadFile<KitchenData>(path, Links::Refuse, &hash).status;
        default: return LoadFile<DiningData>(path, Links::Refuse, &hash).status;
    }
}

// Which of a save file and its last good copy holds the round the settings name by `named`: the
// file, unless it holds something else and the copy holds that (a round whose settings never
// reached the disk). Without a name (settings of an older version), the file.
template <class T>
struct RoundRead {
    LoadResult<T> result;
    bool fromCopy = false;  // the copy was read: the file holds a round the settings do not name
    bool matched = true;    // what was read is what the settings name (or they name nothing)
    std::uint32_t fileHash = 0;  // the ContentHash of the file's bytes, when it was read
};

template <class T>
RoundRead<T> ReadOfRound(const std::string& path, std::optional<std::uint32_t> named) {
    RoundRead<T> r;
    r.result = LoadFile<T>(path, Links::Refuse, &r.fileHash);
    if (r.result.status != LoadStatus::Loaded || !named || r.fileHash == *named) return r;
    std::uint32_t copyHash = 0;
    LoadResult<T> copy = LoadFile<T>(LastGoodCopyPath(path), Links::Refuse, &copyHash);
    if (copy.status == LoadStatus::Loaded && copyHash == *named) {
        r.result = std::move(copy);
        r.fromCopy = true;
        return r;
    }
    r.matched = false;
    return r;
}

// Renames an unreadable file aside; false (told in `notes`) when it could not be kept.
bool KeepUnreadableAside(const std::string& path, std::string_view failureText, std::vector<SaveNote>& notes) {
    std::string kept = KeepAside(path);
    if (kept.empty()) {
        notes.push_back({LogLevel::Error, fmt::format("{}=> {}", failureText, path)});
        return false;
    }
    notes.push_back({LogLevel::Warning, fmt::format("unreadable saved file kept as {}=>", kept)});
    return true;
}

// One save file of a data folder: its names, built once so that saving allocates nothing, and
// what is known of the file because it was read or written here (its bytes, and the file's
// identity at that moment, so that a file changed behind the game's back is not taken for the one
// it knows). That knowledge belongs to the code writing the file, WriteBytes: the save set's
// writer thread once the file is handed to one, else the caller (a load first waits for the
// writer).
struct SaveFile : RoundFile {
    std::string path, tmp, copy;
    std::string name;  // the file's name in its folder
    std::string lastError;  // why the last save failed, told once
    // The content the settings on disk name (as its ContentHash); none while they name none.
    std::optional<std::uint32_t> committed;
    bool known = false;
    int kind = -1;  // which record type it holds (RecordKind)
    std::vector<std::uint8_t> bytes;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};

    void Remember(int recordKind, std::span<const std::uint8_t> written) {
        struct stat st {};
        known = ::lstat(path.c_str(), &st) == 0;
        if (!known) return;
        kind = recordKind;
        bytes.assign(written.begin(), written.end());
        device = st.st_dev;
        inode = st.st_ino;
        size = st.st_size;
        modified = st.st_mtim;
    }

    // Whether the file on disk is still the one read or written here, holding a record of `recordKind`.
    bool Known(int recordKind) {
        if (!known || kind != recordKind) return false;
        struct stat st {};
        known = ::lstat(path.c_str(), &st) == 0 && device == st.st_dev && inode == st.st_ino && size == st.st_size &&
                modified.tv_sec == st.st_mtim.tv_sec && modified.tv_nsec == st.st_mtim.tv_nsec;
        return known;
    }

    void Committed(std::uint32_t hash) override { committed = hash; }

    std::string_view FileName() const override { return name; }

    void Unsure() override { known = false; }

    bool WriteBytes(std::span<const std::uint8_t> record, int recordKind, std::vector<SaveNote>& notes,
                    Unflushed& later) override {
        const bool isKnown = Known(recordKind);
        if (isKnown && std::equal(record.begin(), record.end(), bytes.begin(), bytes.end())) return true;
        std::uint32_t onDisk = 0;
        LoadStatus before = LoadStatus::Loaded;
        if (isKnown)
            onDisk = SaveSet::ContentHash(bytes);
        else
            before = ProbeFile(path, recordKind, onDisk);
        // A name that cannot even be looked at holds nothing to keep aside: the write below fails
        // and says why, once per reason.
        struct stat seen {};
        if (before == LoadStatus::Failed && ::lstat(path.c_str(), &seen) != 0) before = LoadStatus::Missing;
        if (before == LoadStatus::Failed &&
            !KeepUnreadableAside(path, "unreadable saved file could not be kept aside, not saved", notes))
            return false;
        // The file replaced becomes the last good copy only when it holds what the settings on disk
        // name (or they name nothing): one written in a round whose settings did not follow leaves
        // the copy of their round in place, for a restart to read.
        const bool keepCopy = before == LoadStatus::Loaded && (!committed || onDisk == *committed);
        const std::string_view text{reinterpret_cast<const char*>(record.data()), record.size()};
        std::string error = WriteFileAtomically(path, tmp, text, keepCopy ? &copy : nullptr, later);
        if (!error.empty()) {
            // Once per reason: the save is tried again and again while the disk refuses it.
            if (error != lastError) notes.push_back({LogLevel::Error, "save failed=> " + error});
            lastError = std::move(error);
            return false;
        }
        lastError.clear();
        Remember(recordKind, record);
        return true;
    }
};

// The save file `fileName` of the running data folder. Entries live as long as the thread: a
// writer thread may still be writing one of another world's folder.
SaveFile& FileOf(std::string_view fileName) {
    thread_local std::map<std::string, std::map<std::string, SaveFile, std::less<>>, std::less<>> folders;
    const std::string& folder = PersistentDataPath();
    auto in = folders.find(folder);
    if (in == folders.end()) in = folders.emplace(folder, std::map<std::string, SaveFile, std::less<>>{}).first;
    auto& files = in->second;
    auto it = files.find(fileName);
    if (it == files.end()) {
        it = files.try_emplace(std::string(fileName)).first;
        SaveFile& f = it->second;
        f.path = Data::FilePath(fileName);
        f.tmp = f.path + ".tmp";
        f.copy = LastGoodCopyPath(f.path);
        f.name = std::string(fileName) + std::string(kExtension);
    }
    return it->second;
}

// Before this thread reads or renames a save file: nothing of the running save is still on its way.
void WaitForSaves() {
    if (SaveSet* saves = SaveSet::OnThisThread()) saves->WaitForWriter();
}

// What the running game's settings name of the file `fileName`.
std::optional<std::uint32_t> NamedHash(std::string_view fileName) {
    const SaveSet* saves = SaveSet::OnThisThread();
    return saves ? saves->NamedHash(fileName) : std::nullopt;
}

void LogLoad(LoadStatus status, const std::string& error) {
    if (status == LoadStatus::Missing) Log("saved file not found=>");
    if (status == LoadStatus::Failed) LogError("saved file unreadable=> {}", error);
}
}  // namespace

std::string Data::FilePath(std::string_view fileName) {
    return PersistentDataPath() + "/" + std::string(fileName) + std::string(kExtension);
}

void Data::SetLibraryName(std::string name) { LibraryNameSetting() = std::move(name); }
const std::string& Data::LibraryName() { return LibraryNameSetting(); }

template <class T>
std::span<const std::uint8_t> Data::ToBytes(const T& data) {
    return ThreadWriter().Write(data);
}

template <class T>
LoadResult<T> Data::FromBytes(std::span<const std::uint8_t> bytes) {
    return Parse<T>(bytes);
}

LoadResult<AnyRecord> Data::AnyFromBytes(std::span<const std::uint8_t> bytes) { return Parse<AnyRecord>(bytes); }

LoadResult<AnyRecord> Data::LoadAnyFile(const std::string& path) { return LoadFile<AnyRecord>(path, Links::Follow); }

LoadResult<AnyRecord> Data::LoadAnyOfRound(const std::string& path, std::optional<std::uint32_t> named, bool* fromCopy,
                                           bool* matched) {
    RoundRead<AnyRecord> r = ReadOfRound<AnyRecord>(path, named);
    if (fromCopy) *fromCopy = r.fromCopy;
    if (matched) *matched = r.matched;
    return std::move(r.result);
}

template <class T>
bool Data::SaveData(std::string_view fileName, const T& data) {
    if (PersistentDataPath().empty()) return true;
    SaveFile& f = FileOf(fileName);
    std::span<const std::uint8_t> bytes = ToBytes(data);
    // Through the running save, whose writer thread owns the disk work; else here.
    if (SaveSet* saves = SaveSet::OnThisThread()) return saves->Write(f, fileName, bytes, RecordKind<T>());
    std::vector<SaveNote> notes;
    Unflushed later;
    bool ok = f.WriteBytes(bytes, RecordKind<T>(), notes, later);
    // No writer thread here: the flush is the caller's.
    if (std::string error = later.Flush(); !error.empty()) {
        notes.push_back({LogLevel::Error, "save failed=> " + error});
        f.Unsure();
        ok = false;
    }
    LogNotes(notes);
    return ok;
}

template <class T>
LoadResult<T> Data::LoadData(std::string_view fileName) {
    LoadResult<T> result;
    if (!PersistentDataPath().empty()) {
        WaitForSaves();
        SaveFile& f = FileOf(fileName);
        result = LoadFile<T>(f.path);
        if (result.status == LoadStatus::Loaded) f.Remember(RecordKind<T>(), ToBytes(*result.record));
    }
    LogLoad(result.status, result.error);
    return result;
}

template <class T>
LoadResult<T> Data::LoadDataOrLastGood(std::string_view fileName) {
    if (PersistentDataPath().empty()) return LoadData<T>(fileName);
    WaitForSaves();
    SaveFile& f = FileOf(fileName);
    f.committed = NamedHash(fileName);
    RoundRead<T> read = ReadOfRound<T>(f.path, f.committed);
    LoadResult<T> result = std::move(read.result);
    LogLoad(result.status, result.error);
    if (read.fromCopy) {
        // The file is of a round whose settings never reached the disk (a kill between the two):
        // the round before it is read whole, and the file stays as it is until the next save.
        LogWarning("saved file {} is newer than the settings; their round read from its last good copy=>", f.path);
        f.known = false;
        return result;
    }
    if (result.status == LoadStatus::Loaded) {
        if (!read.matched) LogWarning("saved file {} is not the one the settings name; read as it is=>", f.path);
        // A file laid out otherwise than this game writes its record (by another formatter) is
        // not taken as known: the next save rewrites it, so that it holds what the settings name.
        const std::span<const std::uint8_t> ours = ToBytes(*result.record);
        if (SaveSet::ContentHash(ours) == read.fileHash)
            f.Remember(RecordKind<T>(), ours);
        else
            f.known = false;
        return result;
    }
    const std::string& path = f.path;
    std::vector<SaveNote> notes;
    const bool keptAside = result.status != LoadStatus::Failed ||
                           KeepUnreadableAside(path, "unreadable saved file could not be kept aside, not loaded", notes);
    LogNotes(notes);
    if (!keptAside) return result;
    const std::string copyPath = LastGoodCopyPath(path);
    LoadResult<T> copy = LoadFile<T>(copyPath);
    switch (copy.status) {
        case LoadStatus::Loaded:
            LogWarning("saved file read from its last good copy {}=>", copyPath);
            return copy;
        case LoadStatus::Failed:
            LogError("last good copy unreadable too=> {}", copy.error);
            break;
        case LoadStatus::Missing:
            break;
    }
    // Neither holds a record: the area starts from its defaults.
    return {LoadStatus::Missing, std::nullopt, {}};
}

#define ORC_DATA_RECORD(T)                                             \
    template bool Data::SaveData<T>(std::string_view, const T&);       \
    template LoadResult<T> Data::LoadData<T>(std::string_view);        \
    template LoadResult<T> Data::LoadDataOrLastGood<T>(std::string_view); \
    template std::span<const std::uint8_t> Data::ToBytes<T>(const T&); \
    template LoadResult<T> Data::FromBytes<T>(std::span<const std::uint8_t>);
ORC_DATA_RECORD(InventoryData)
ORC_DATA_RECORD(KitchenData)
ORC_DATA_RECORD(DiningData)
#undef ORC_DATA_RECORD

}  // namespace orc
