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
    nrbf::ReadResult<T> r;
    if constexpr (std::is_same_v<T, AnyRecord>)
        r = ThreadReader().ReadAny<AnyRecord>(bytes);
    else
        r = ThreadReader().Read<T>(bytes);
    if (!r.value) return {LoadStatus::Failed, std::nullopt, std::move(r.error)};
    return {LoadStatus::Loaded, std::move(r.value), {}};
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
// it cannot be read or holds no readable T.
template <class T>
LoadResult<T> LoadFile(const std::string& path, Links links = Links::Refuse) {
    std::vector<std::uint8_t> bytes;
    LoadResult<T> result;
    result.status = ReadFile(path, links, bytes, result.error);
    if (result.status != LoadStatus::Loaded) return result;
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

// Whether the file at `path` holds a record of `kind` (RecordKind).
LoadStatus ProbeFile(const std::string& path, int kind) {
    switch (kind) {
        case 0: return LoadFile<InventoryData>(path).status;
        case 1: return LoadFile<KitchenData>(path).status;
        default: return LoadFile<DiningData>(path).status;
    }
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
struct SaveFile : WrittenFile {
    std::string path, tmp, copy;
    std::string lastError;  // why the last save failed, told once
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

    bool WriteBytes(std::span<const std::uint8_t> record, int recordKind, std::vector<SaveNote>& notes) override {
        const bool isKnown = Known(recordKind);
        if (isKnown && std::equal(record.begin(), record.end(), bytes.begin(), bytes.end())) return true;
        LoadStatus before = isKnown ? LoadStatus::Loaded : ProbeFile(path, recordKind);
        if (before == LoadStatus::Failed &&
            !KeepUnreadableAside(path, "unreadable saved file could not be kept aside, not saved", notes))
            return false;
        const std::string_view text{reinterpret_cast<const char*>(record.data()), record.size()};
        std::string error = WriteFileAtomically(path, tmp, text, before == LoadStatus::Loaded ? &copy : nullptr);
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
    }
    return it->second;
}

// Before this thread reads or renames a save file: nothing of the running save is still on its way.
void WaitForSaves() {
    if (SaveSet* saves = SaveSet::OnThisThread()) saves->WaitForWriter();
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

template <class T>
bool Data::SaveData(std::string_view fileName, const T& data) {
    if (PersistentDataPath().empty()) return true;
    SaveFile& f = FileOf(fileName);
    std::span<const std::uint8_t> bytes = ToBytes(data);
    // Through the running save, whose writer thread owns the disk work; else here.
    if (SaveSet* saves = SaveSet::OnThisThread()) return saves->Write(f, bytes, RecordKind<T>());
    std::vector<SaveNote> notes;
    const bool ok = f.WriteBytes(bytes, RecordKind<T>(), notes);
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
    if (result.status == LoadStatus::Missing) Log("saved file not found=>");
    if (result.status == LoadStatus::Failed) LogError("saved file unreadable=> {}", result.error);
    return result;
}

template <class T>
LoadResult<T> Data::LoadDataOrLastGood(std::string_view fileName) {
    LoadResult<T> result = LoadData<T>(fileName);
    if (result.status == LoadStatus::Loaded || PersistentDataPath().empty()) return result;
    const std::string path = FilePath(fileName);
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
