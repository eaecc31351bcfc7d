#include "platform/settings.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.hpp"

namespace orc {

std::string WriteFileAtomically(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
    if (!path_.empty()) Load();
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
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, v] : values_) {
        if (v.isFloat) j[key] = {{"float", v.f}};
        else j[key] = v.i;
    }
    std::string err = WriteFileAtomically(path_, j.dump(1));
    if (!err.empty()) {
        LogError("settings not saved: {}", err);
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace orc
