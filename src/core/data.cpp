#include "core/data.hpp"

#include <filesystem>
#include <fstream>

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

// A file at `path` that holds no readable T is renamed aside before a save replaces it. False
// when it is unreadable and could not be kept.
template <class T>
bool KeepUnreadable(const std::string& path) {
    if (LoadFile<T>(path).status != LoadStatus::Failed) return true;
    std::string kept = KeepAside(path);
    if (kept.empty()) {
        LogError("unreadable saved file could not be kept aside, not saved=> {}", path);
        return false;
    }
    LogWarning("unreadable saved file kept as {}=>", kept);
    return true;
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
    std::string path = FilePath(fileName);
    if (!KeepUnreadable<T>(path)) return false;
    std::span<const std::uint8_t> bytes = ToBytes(data);
    std::string error = WriteFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!error.empty()) {
        LogError("save failed=> {}", error);
        return false;
    }
    return true;
}

template <class T>
LoadResult<T> Data::LoadData(std::string_view fileName) {
    LoadResult<T> result;
    if (!PersistentDataPath().empty()) result = LoadFile<T>(FilePath(fileName));
    if (result.status == LoadStatus::Missing) Log("saved file not found=>");
    if (result.status == LoadStatus::Failed) LogError("saved file unreadable=> {}", result.error);
    return result;
}

#define ORC_DATA_RECORD(T)                                             \
    template bool Data::SaveData<T>(std::string_view, const T&);       \
    template LoadResult<T> Data::LoadData<T>(std::string_view);        \
    template std::span<const std::uint8_t> Data::ToBytes<T>(const T&); \
    template LoadResult<T> Data::FromBytes<T>(std::span<const std::uint8_t>);
ORC_DATA_RECORD(InventoryData)
ORC_DATA_RECORD(KitchenData)
ORC_DATA_RECORD(DiningData)
#undef ORC_DATA_RECORD

}  // namespace orc
