#include "platform/settings.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.hpp"

namespace orc {

namespace {

// WriteFileAtomically with the temporary file's name given, so that a caller writing the same
// file again and again builds no string for it. Nothing is allocated unless something fails.
std::string WriteThrough(const std::string& path, const std::string& tmp, std::string_view bytes) {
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
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string err = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return err;
    }
    return {};
}

// A JSON string as nlohmann::json writes it: quotes, backslashes and control characters escaped,
// other bytes as they are.
void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            static constexpr char kShort[] = "btnvfr";  // escapes of 0x08 to 0x0d (0x0b has none)
            if (c >= 0x08 && c <= 0x0d && c != 0x0b) {
                out += '\\';
                out += kShort[c - 0x08];
                continue;
            }
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
}

void AppendInt(std::string& out, int v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The shortest text that reads back as the same value, as nlohmann::json writes a number: a whole
// number keeps a ".0", and a value that is not a number is written as null (JSON has none).
void AppendFloat(std::string& out, float v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v));
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    out += text;
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

}  // namespace

std::string WriteFileAtomically(const std::string& path, std::string_view bytes) {
    return WriteThrough(path, path + ".tmp", bytes);
}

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
    Load();
}

void Settings::Load() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;  // no file yet: a first launch
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    std::map<std::string, Value, std::less<>> loaded;
    try {
        auto j = nlohmann::json::parse(ss.str());
        if (!j.is_object()) throw std::runtime_error("the root is not an object");
        for (auto& [key, v] : j.items()) {
            Value val;
            if (v.is_number_integer()) {
                auto i = v.get<long long>();
                if (i < INT32_MIN || i > INT32_MAX) throw std::runtime_error("integer out of range at " + key);
                val.i = static_cast<int>(i);
            } else if (v.is_object() && v.size() == 1 && v.contains("float") && v["float"].is_number()) {
                val.isFloat = true;
                val.f = v["float"].get<float>();
            } else {
                throw std::runtime_error("unexpected value at " + key);
            }
            loaded.emplace(key, val);
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (error.empty()) {
        values_ = std::move(loaded);
        return;
    }
    in.close();
    std::string kept = KeepAside(path_);
    LogError("settings file {} is unreadable ({}); kept it as {} and started with empty settings", path_, error,
             kept.empty() ? "(could not rename)" : kept);
    if (kept.empty()) path_.clear();  // never overwrite a file we could not keep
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
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second.isFloat = isFloat;
    dirty_ = true;
    return &it->second;
}

void Settings::SetInt(std::string_view key, int value) { Slot(key, false)->i = value; }
void Settings::SetFloat(std::string_view key, float value) { Slot(key, true)->f = value; }

void Settings::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void Settings::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

bool Settings::Flush() {
    if (!dirty_) return true;
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    // The layout nlohmann::json::dump(1) gives, built in a reused buffer: the store is written
    // at the end of every frame that changed it, so writing must not allocate.
    text_.clear();
    if (values_.empty()) {
        text_ = "{}";
    } else {
        text_ += "{\n";
        bool first = true;
        for (const auto& [key, v] : values_) {
            if (!first) text_ += ",\n";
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
        text_ += "\n}";
    }
    std::string err = WriteThrough(path_, tmpPath_, text_);
    if (!err.empty()) {
        LogError("settings not saved: {}", err);
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace orc
