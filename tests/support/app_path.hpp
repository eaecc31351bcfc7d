#pragma once
// The game's program that a test starts, and whether the tests run under the sanitizers. Both are
// found at run time, not compiled in: the same test objects are linked into the plain test binary
// and into the sanitizers' one, and each must start the program of its own build.
#include <filesystem>
#include <string>

// Defined by the AddressSanitizer's runtime, when the binary is linked with it.
extern "C" void __asan_init() __attribute__((weak));

namespace orc::test {

// The program beside the running test binary: each build puts its test binary next to its program.
inline const std::string& AppPath() {
    static const std::string path = [] {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ((ec ? std::filesystem::current_path() : self.parent_path()) / "orchardine").string();
    }();
    return path;
}

// True in a binary linked with the sanitizers, although the test code itself is not instrumented.
inline bool RunningSanitized() { return __asan_init != nullptr; }

}  // namespace orc::test
