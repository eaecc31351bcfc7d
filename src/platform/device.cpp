#include "platform/device.hpp"

#include <malloc.h>

#include <charconv>
#include <fstream>
#include <string>

#include "platform/log.hpp"

namespace orc {
namespace {

constexpr std::size_t kMaxFigureFile = 1 << 20;  // /proc/cpuinfo of a big machine is a few hundred KB

std::string ReadSmallFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (!in) return text;
    text.resize(kMaxFigureFile);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Calls fn(key, value) for every "key: value" line.
template <class F>
void ForEachField(std::string_view text, F&& fn) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        fn(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
}

// The leading whole number of `s` (digits only), or nothing when it has none or overflows.
bool LeadingNumber(std::string_view s, std::uint64_t& out) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr != first;
}

int ClampToInt(std::uint64_t v) { return v > 0x7fffffffu ? 0x7fffffff : static_cast<int>(v); }

}  // namespace

void Device::OpenURL(std::string_view url) { Log("open link=> {}", url); }

void Device::ShowShortNotice(std::string_view message) { Log("notice=> {}", message); }

HardwareFigures Device::Hardware() {
    HardwareFigures h;
    h.systemMemorySize = LinuxFigures::MemTotalMB(ReadSmallFile("/proc/meminfo"));
    h.processorFrequency = LinuxFigures::FastestCpuMHz(ReadSmallFile("/proc/cpuinfo"));
    return h;
}

MemoryFigures Device::Memory() {
    // The allocator's own figures: the readout asks during play, and these cost no system call.
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
#else
    // Allocators other than glibc's (the web build's) have only the older figures, in ints.
    const struct mallinfo info = mallinfo();
#endif
    MemoryFigures m;
    m.allocated = static_cast<std::uint64_t>(info.uordblks) + static_cast<std::uint64_t>(info.hblkhd);
    m.reserved = static_cast<std::uint64_t>(info.arena) + static_cast<std::uint64_t>(info.hblkhd);
    return m;
}

void Device::CollectGarbage() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace LinuxFigures {

int MemTotalMB(std::string_view meminfo) {
    int mb = 0;
    ForEachField(meminfo, [&mb](std::string_view key, std::string_view value) {
        std::uint64_t kb = 0;
        if (key == "MemTotal" && value.ends_with("kB") && LeadingNumber(value, kb)) mb = ClampToInt(kb / 1024);
    });
    return mb;
}

int FastestCpuMHz(std::string_view cpuinfo) {
    int best = 0;
    ForEachField(cpuinfo, [&best](std::string_view key, std::string_view value) {
        std::uint64_t whole = 0;
        if (key == "cpu MHz" && LeadingNumber(value, whole) && ClampToInt(whole) > best) best = ClampToInt(whole);
    });
    return best;
}

}  // namespace LinuxFigures

}  // namespace orc
