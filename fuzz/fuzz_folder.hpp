#pragma once
// Shared by the fuzz targets: a scratch folder of this process, removed at exit, and whole files
// written as bytes. Each process has its own, so jobs of one target can run side by side.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace orc::fuzz {

// A failed check names its line, then aborts: libFuzzer reports the input as a crash.
// (__builtin_FILE and __builtin_LINE: clang 14 has no std::source_location.)
inline void Check(bool ok, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "check failed at %s:%d\n", file, line);
    std::abort();
}

class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view tag) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("orchardine-fuzz-" + std::string(tag) + "-XXXXXX")).string();
        Check(::mkdtemp(pattern.data()) != nullptr);
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }
    std::string File(std::string_view name) const { return (path_ / name).string(); }
    // Empties the folder (keeping it).
    void Clear() const {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(path_, ec)) std::filesystem::remove_all(e.path(), ec);
    }

private:
    std::filesystem::path path_;
};

inline void WriteWhole(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check(static_cast<bool>(out));
}

// An error text quotes at most an excerpt of what it read: never a length in proportion to the
// input, however long the offending name or value.
inline constexpr std::size_t kMostErrorText = 2048;

}  // namespace orc::fuzz
