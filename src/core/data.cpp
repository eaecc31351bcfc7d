#include "core/data.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/log.hpp"
#include "platform/nrbf/reader.hpp"
#include "platform/nrbf/writer.hpp"
#include "platform/paths.hpp"
#include "platform/settings.hpp"

namespace orc {

namespace {
namespace fs = std::filesystem;

constexpr std::string_view kExtension = ".Tovra";
// Save files are a few kilobytes; anything far bigger is not one, and is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;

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
// cannot be read, else Loaded.
LoadStatus ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return LoadStatus::Missing;
    auto failed = [&](std::string why) {
        error = path + ": " + why;
        return LoadStatus::Failed;
    };
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return failed(ec.message());
    if (size > kMaxFileBytes) return failed("larger than any save file (" + std::to_string(size) + " bytes)");
    bytes.resize(size);
    std::ifstream in(path, std::ios::binary);
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return failed("cannot be read");
    }
    return LoadStatus::Loaded;
}

// The record in the file at `path`: Missing when there is no file, Failed with the reason when
// it cannot be read or holds no readable T.
template <class T>
LoadResult<T> LoadFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    LoadResult<T> result;
    result.status = ReadFile(path, bytes, result.error);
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

// One save file of the running data folder: its names, built once so that saving allocates
// nothing, and what this thread knows the file holds because it read or wrote it (its bytes, and
// the file's identity at that moment, so that a file changed behind the game's back is not taken
// for the one it knows).
struct SaveFile {
    std::string path, tmp, copy;
    std::string lastError;  // why the last save failed, logged once
    bool known = false;
    int kind = -1;  // which record type it holds (RecordKind)
    std::vector<std::uint8_t> bytes;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
};

// The save file `fileName` of the running data folder.
SaveFile& FileOf(std::string_view fileName) {
    thread_local std::string folder;
    thread_local std::map<std::string, SaveFile, std::less<>> files;
    if (folder != PersistentDataPath()) {
        files.clear();
        folder = PersistentDataPath();
    }
    auto it = files.find(fileName);
    if (it == files.end()) {
        SaveFile f;
        f.path = Data::FilePath(fileName);
        f.tmp = f.path + ".tmp";
        f.copy = LastGoodCopyPath(f.path);
        it = files.emplace(std::string(fileName), std::move(f)).first;
    }
    return it->second;
}

template <class T>
void Remember(SaveFile& f, std::span<const std::uint8_t> bytes) {
    struct stat st {};
    f.known = ::stat(f.path.c_str(), &st) == 0;
    if (!f.known) return;
    f.kind = RecordKind<T>();
    f.bytes.assign(bytes.begin(), bytes.end());
    f.device = st.st_dev;
    f.inode = st.st_ino;
    f.size = st.st_size;
    f.modified = st.st_mtim;
}

// Whether the file on disk is still the one this thread read or wrote, holding a T.
template <class T>
bool Known(SaveFile& f) {
    if (!f.known || f.kind != RecordKind<T>()) return false;
    struct stat st {};
    f.known = ::stat(f.path.c_str(), &st) == 0 && f.device == st.st_dev && f.inode == st.st_ino &&
              f.size == st.st_size && f.modified.tv_sec == st.st_mtim.tv_sec && f.modified.tv_nsec == st.st_mtim.tv_nsec;
    return f.known;
}

// Renames an unreadable file aside; false (logged) when it could not be kept.
bool KeepUnreadableAside(const std::string& path, std::string_view failureText) {
    std::string kept = KeepAside(path);
    if (kept.empty()) {
        LogError("{}=> {}", failureText, path);
        return false;
    }
    LogWarning("unreadable saved file kept as {}=>", kept);
    return true;
}

enum class OnDisk { Missing, Readable, Unreadable };

template <class T>
OnDisk Check(SaveFile& f) {
    if (Known<T>(f)) return OnDisk::Readable;
    switch (LoadFile<T>(f.path).status) {
        case LoadStatus::Missing: return OnDisk::Missing;
        case LoadStatus::Loaded: return OnDisk::Readable;
        case LoadStatus::Failed: return OnDisk::Unreadable;
    }
    return OnDisk::Unreadable;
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

LoadResult<AnyRecord> Data::LoadAnyFile(const std::string& path) { return LoadFile<AnyRecord>(path); }

template <class T>
bool Data::SaveData(std::string_view fileName, const T& data) {
    if (PersistentDataPath().empty()) return true;
    SaveFile& f = FileOf(fileName);
    std::span<const std::uint8_t> bytes = ToBytes(data);
    const bool known = Known<T>(f);
    if (known && std::equal(bytes.begin(), bytes.end(), f.bytes.begin(), f.bytes.end())) return true;
    const OnDisk before = known ? OnDisk::Readable : Check<T>(f);
    if (before == OnDisk::Unreadable &&
        !KeepUnreadableAside(f.path, "unreadable saved file could not be kept aside, not saved"))
        return false;
    const std::string_view text{reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    std::string error = WriteFileAtomically(f.path, f.tmp, text, before == OnDisk::Readable ? &f.copy : nullptr);
    if (!error.empty()) {
        // Once per reason: the save is tried again and again while the disk refuses it.
        if (error != f.lastError) LogError("save failed=> {}", error);
        f.lastError = std::move(error);
        return false;
    }
    f.lastError.clear();
    Remember<T>(f, bytes);
    return true;
}

template <class T>
LoadResult<T> Data::LoadData(std::string_view fileName) {
    LoadResult<T> result;
    if (!PersistentDataPath().empty()) {
        SaveFile& f = FileOf(fileName);
        result = LoadFile<T>(f.path);
        if (result.status == LoadStatus::Loaded) Remember<T>(f, ToBytes(*result.record));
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
    if (result.status == LoadStatus::Failed &&
        !KeepUnreadableAside(path, "unreadable saved file could not be kept aside, not loaded"))
        return result;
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
