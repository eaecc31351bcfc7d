#include "platform/settings.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/json_limits.hpp"
#include "platform/log.hpp"
#include "platform/portable.hpp"

namespace orc {

namespace {

// Keeps the file at `path` as `copy` before it is replaced: a hard link costs no second write;
// where the file system has none, a copy. Best effort: a missing copy only means less to fall
// back on.
void KeepLastGoodCopy(const std::string& path, const std::string& copy) {
    if (::unlink(copy.c_str()) != 0 && errno != ENOENT) return;
    if (::link(path.c_str(), copy.c_str()) == 0 || errno == ENOENT) return;
    std::error_code ec;
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, ec);
}

// A write past the process's file-size limit (ulimit -f) raises SIGXFSZ, whose default ends the
// game on the spot; ignored, the write fails with EFBIG and is reported like a full disk. Set once,
// before the first write, unless the program chose a handler of its own.
void IgnoreFileSizeSignal() {
    static const bool once = [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)once;
}

// WriteFileAtomically with the temporary file's name given, so that a caller writing the same
// file again and again builds no string for it. Nothing is allocated unless something fails.
std::string WriteThrough(const std::string& path, const std::string& tmp, std::string_view bytes,
                         const std::string* lastGoodCopy) {
    IgnoreFileSizeSignal();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT) {
        // The folder does not exist yet: make it, then try once more.
        std::error_code ec;
        std::filesystem::path target(path);
        if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    if (fd < 0) return "cannot create " + tmp + ": " + std::strerror(errno);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string err = "cannot write " + tmp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return err;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::string err = "cannot flush " + tmp + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return err;
    }
    // The old file is linked aside before the rename, so the name always holds a whole file.
    if (lastGoodCopy) KeepLastGoodCopy(path, *lastGoodCopy);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string err = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return err;
    }
    return {};
}

void AppendInt(std::string& out, int v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The shortest text that reads back as the same value, as nlohmann::json writes a number: a whole
// number keeps a ".0". The store holds finite values only (SetFloat refuses the others).
void AppendFloat(std::string& out, float v) {
    char buf[32];
    auto r = ToChars(buf, buf + sizeof buf, static_cast<double>(v));
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    out += text;
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

}  // namespace

std::string WriteFileAtomically(const std::string& path, std::string_view bytes) {
    return WriteThrough(path, path + ".tmp", bytes, nullptr);
}

std::string WriteFileAtomically(const std::string& path, std::string_view bytes, const std::string& lastGoodCopy) {
    return WriteThrough(path, path + ".tmp", bytes, &lastGoodCopy);
}

std::string WriteFileAtomically(const std::string& path, const std::string& tmp, std::string_view bytes,
                                const std::string* lastGoodCopy) {
    return WriteThrough(path, tmp, bytes, lastGoodCopy);
}

std::string LastGoodCopyPath(const std::string& path) { return path + ".bak"; }

std::string KeepAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = path + ".unreadable-" + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(candidate, ec)) continue;
        if (::rename(path.c_str(), candidate.c_str()) == 0) return candidate;
        return {};
    }
    return {};
}

Settings::Settings(std::string filePath) : path_(std::move(filePath)) {
    if (path_.empty()) return;
    tmpPath_ = path_ + ".tmp";
    copyPath_ = LastGoodCopyPath(path_);
    Load();
}

Settings::ReadStatus Settings::Read(const std::string& path, std::map<std::string, Value, std::less<>>& loaded,
                                    std::string& error) const {
    // A settings file holds a dozen keys; a far bigger one is not ours and is not read.
    constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
    constexpr int kMaxDepth = 2;  // the root object and a float's {"float": x}
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return ReadStatus::Missing;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = ec.message();
        return ReadStatus::Failed;
    }
    if (size > kMaxFileBytes) {
        error = "larger than any settings file (" + std::to_string(size) + " bytes)";
        return ReadStatus::Failed;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(size))) {
        error = "cannot be read";
        return ReadStatus::Failed;
    }
    if (JsonNestsDeeperThan(text, kMaxDepth)) {
        error = "nested deeper than a settings file";
        return ReadStatus::Failed;
    }
    try {
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::runtime_error("the root is not an object");
        for (auto& [key, v] : j.items()) {
            Value val;
            if (v.is_number_integer()) {
                auto i = v.get<long long>();
                if (i < INT32_MIN || i > INT32_MAX) throw std::runtime_error("integer out of range at " + key);
                val.i = static_cast<int>(i);
            } else if (v.is_object() && v.size() == 1 && v.contains("float") && v["float"].is_null()) {
                // Earlier versions wrote a float that was not finite as null: the key is dropped
                // rather than the whole store.
                LogWarning("settings key {} held no number; it reads as missing=>", Excerpt(key));
                continue;
            } else if (v.is_object() && v.size() == 1 && v.contains("float") && v["float"].is_number()) {
                const double d = v["float"].get<double>();
                if (!std::isfinite(static_cast<float>(d)))
                    throw std::runtime_error("float out of range at " + key);
                val.isFloat = true;
                val.f = static_cast<float>(d);
            } else {
                throw std::runtime_error("unexpected value at " + key);
            }
            loaded.emplace(key, val);
        }
    } catch (const std::exception& e) {
        // The parser's text quotes what it last read, which may be most of the file.
        error = Excerpt(e.what(), 200);
        return ReadStatus::Failed;
    }
    return ReadStatus::Loaded;
}

void Settings::Load() {
    std::map<std::string, Value, std::less<>> loaded;
    std::string error;
    const ReadStatus status = Read(path_, loaded, error);
    if (status == ReadStatus::Loaded) {
        values_ = std::move(loaded);
        fileGood_ = true;
        return;
    }
    if (status == ReadStatus::Failed) {
        std::string kept = KeepAside(path_);
        LogError("settings file {} is unreadable ({}); kept it as {}", path_, error,
                 kept.empty() ? "(could not rename)" : kept);
        if (kept.empty()) {
            path_.clear();  // never overwrite a file we could not keep
            return;
        }
    }
    // No readable file (a first launch, or one kept aside): the last good copy, if there is one.
    loaded.clear();
    std::string copyError;
    switch (Read(copyPath_, loaded, copyError)) {
        case ReadStatus::Loaded:
            values_ = std::move(loaded);
            LogWarning("settings read from the last good copy {}=>", copyPath_);
            // Written back at the next flush, so the file and its copy agree again.
            dirty_ = true;
            break;
        case ReadStatus::Failed:
            LogError("the last good copy {} is unreadable too ({}); starting with empty settings", copyPath_, copyError);
            break;
        case ReadStatus::Missing:
            if (status == ReadStatus::Failed) LogError("no last good copy of {}; starting with empty settings", path_);
            break;
    }
}

bool Settings::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int Settings::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && !it->second.isFloat ? it->second.i : defaultValue;
}

float Settings::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.isFloat ? it->second.f : defaultValue;
}

Settings::Value* Settings::Slot(std::string_view key, bool isFloat) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        auto room = std::find_if(room_.begin(), room_.end(), [key](const auto& n) { return n.key() == key; });
        if (room != room_.end()) {
            it = values_.insert(std::move(*room)).position;
            room_.erase(room);
            it->second = Value{};
        } else {
            it = values_.emplace(std::string(key), Value{}).first;
        }
    }
    it->second.isFloat = isFloat;
    dirty_ = true;
    return &it->second;
}

void Settings::SetInt(std::string_view key, int value) { Slot(key, false)->i = value; }
void Settings::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        LogError("settings key {} refused a value that is not a finite number=>", key);
        return;
    }
    Slot(key, true)->f = value;
}

void Settings::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    // A key with room keeps it for when it comes back.
    if (room_.size() < room_.capacity()) room_.push_back(values_.extract(it));
    else values_.erase(it);
    dirty_ = true;
}

void Settings::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

void Settings::MakeRoomFor(std::span<const std::string_view> keys) {
    room_.reserve(room_.size() + values_.size() + keys.size());
    for (std::string_view key : keys) {
        const bool held = values_.find(key) != values_.end() ||
                          std::any_of(room_.begin(), room_.end(), [key](const auto& n) { return n.key() == key; });
        if (held) continue;
        // A node of the store's own kind, made here and kept aside until the key is written.
        std::map<std::string, Value, std::less<>> maker;
        maker.emplace(std::string(key), Value{});
        room_.push_back(maker.extract(maker.begin()));
    }
    if (path_.empty()) return;  // an in-memory store writes no text
    // The file's text with every key holding the longest value: a float, its number at its longest.
    constexpr std::size_t kMostPerKey = 64;
    std::size_t most = 4;
    for (const auto& [key, v] : values_) most += 2 * key.size() + kMostPerKey;
    for (const auto& n : room_) most += 2 * n.key().size() + kMostPerKey;
    text_.reserve(most);
}

bool Settings::Flush() {
    const std::string* text = TakeChanges();
    if (!text) return true;
    std::vector<SaveNote> notes;
    const bool ok = WriteBytes({reinterpret_cast<const std::uint8_t*>(text->data()), text->size()}, 0, notes);
    LogNotes(notes);
    if (!ok) dirty_ = true;
    return ok;
}

const std::string* Settings::TakeChanges() {
    if (!dirty_) return nullptr;
    dirty_ = false;
    if (path_.empty()) return nullptr;
    // The layout nlohmann::json::dump(1) gives, built in a reused buffer: the store is written
    // at the end of every frame that changed it, so writing must not allocate.
    text_.clear();
    bool first = true;
    for (const auto& [key, v] : values_) {
        text_ += first ? "{\n" : ",\n";
        first = false;
        text_ += ' ';
        AppendJsonString(text_, key);
        if (v.isFloat) {
            text_ += ": {\n  \"float\": ";
            AppendFloat(text_, v.f);
            text_ += "\n }";
        } else {
            text_ += ": ";
            AppendInt(text_, v.i);
        }
    }
    text_ += first ? "{}" : "\n}";
    return &text_;
}

bool Settings::WriteBytes(std::span<const std::uint8_t> bytes, int, std::vector<SaveNote>& notes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Only a file this store read or wrote is kept as the last good copy.
    std::string err = WriteThrough(path_, tmpPath_, text, fileGood_ ? &copyPath_ : nullptr);
    if (!err.empty()) {
        // Once per reason: the save is tried again and again while the disk refuses it.
        if (err != lastWriteError_) notes.push_back({LogLevel::Error, "settings not saved: " + err});
        lastWriteError_ = std::move(err);
        return false;
    }
    lastWriteError_.clear();
    fileGood_ = true;
    return true;
}

}  // namespace orc
