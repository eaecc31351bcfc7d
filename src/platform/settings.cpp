#include "platform/settings.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/json_limits.hpp"
#include "platform/log.hpp"
#include "platform/portable.hpp"
#include "platform/safe_file.hpp"

namespace orc {

namespace {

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

Settings::Settings(std::string filePath) : path_(std::move(filePath)) {
    if (path_.empty()) return;
    tmpPath_ = path_ + ".tmp";
    copyPath_ = LastGoodCopyPath(path_);
    Load();
}

Settings::ReadStatus Settings::Read(const std::string& path, const std::map<std::string, bool, std::less<>>& expected,
                                    std::map<std::string, Value, std::less<>>& loaded, std::string& error) {
    // A settings file holds a dozen keys; a far bigger one is not ours and is not read.
    constexpr std::size_t kMaxFileBytes = 1u << 20;
    constexpr int kMaxDepth = 2;  // the root object and a float's {"float": x}
    std::string text;
    switch (ReadRegularFile(path, text, error, {.maxBytes = kMaxFileBytes, .kind = "settings file"})) {
        case FileStatus::Missing: return ReadStatus::Missing;
        case FileStatus::Failed: return ReadStatus::Failed;
        case FileStatus::Done: break;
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
            if (auto kind = expected.find(key); kind != expected.end() && kind->second != val.isFloat)
                throw std::runtime_error(Excerpt(key) + (kind->second ? " holds a whole number where the store keeps a float"
                                                                      : " holds a float where the store keeps a whole number"));
            loaded.emplace(key, val);
        }
    } catch (const std::exception& e) {
        // The parser's text quotes what it last read, which may be most of the file.
        error = Excerpt(e.what(), 200);
        return ReadStatus::Failed;
    }
    return ReadStatus::Loaded;
}

std::optional<int> Settings::IntInFile(const std::string& path, std::string_view key) {
    std::map<std::string, Value, std::less<>> loaded;
    std::string error;
    if (Read(path, {}, loaded, error) != ReadStatus::Loaded) return std::nullopt;
    auto it = loaded.find(key);
    return it != loaded.end() && !it->second.isFloat ? it->second.i : 0;
}

void Settings::Load() {
    std::map<std::string, Value, std::less<>> loaded;
    std::string error;
    const ReadStatus status = Read(path_, expected_, loaded, error);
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
    switch (Read(copyPath_, expected_, loaded, copyError)) {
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

void Settings::Expect(std::span<const KeyKind> kinds) {
    bool mismatch = false;
    for (const KeyKind& k : kinds) {
        expected_[std::string(k.name)] = k.isFloat;
        if (auto it = values_.find(k.name); it != values_.end() && it->second.isFloat != k.isFloat) mismatch = true;
    }
    if (!mismatch) return;
    if (path_.empty()) {
        // Nothing to keep aside in memory: the key is dropped rather than misread.
        for (const KeyKind& k : kinds) {
            if (auto it = values_.find(k.name); it != values_.end() && it->second.isFloat != k.isFloat) values_.erase(it);
        }
        return;
    }
    // Read again, now that the store knows the kinds: the file it was read from is refused.
    values_.clear();
    fileGood_ = false;
    dirty_ = false;
    Load();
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
    Unflushed later;
    bool ok = WriteBytes({reinterpret_cast<const std::uint8_t*>(text->data()), text->size()}, 0, notes, later);
    // No writer thread here: the flush is the caller's.
    if (std::string err = later.Flush(); !err.empty()) {
        notes.push_back({LogLevel::Error, "settings not saved: " + err});
        ok = false;
    }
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

bool Settings::WriteBytes(std::span<const std::uint8_t> bytes, int, std::vector<SaveNote>& notes, Unflushed& later) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Only a file this store read or wrote is kept as the last good copy.
    std::string err = WriteFileAtomically(path_, tmpPath_, text, fileGood_ ? &copyPath_ : nullptr, later);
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
