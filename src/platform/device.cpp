#include "platform/device.hpp"

#include <fcntl.h>

#include <malloc.h>
#include <unistd.h>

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

// A file of a few dozen bytes (/proc/self/statm) read into `buf` without touching the heap: the
// memory readout asks every two seconds of play.
std::string_view ReadTinyFile(const char* path, char* buf, std::size_t size) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    const ssize_t n = ::read(fd, buf, size);
    ::close(fd);
    return n > 0 ? std::string_view(buf, static_cast<std::size_t>(n)) : std::string_view();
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
    MemoryFigures m;
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
#else
    // Allocators other than glibc's (the web build's) have only the older figures, in ints.
    const struct mallinfo info = mallinfo();
#endif
    m.allocated = static_cast<std::uint64_t>(info.uordblks) + static_cast<std::uint64_t>(info.hblkhd);
    const long page = sysconf(_SC_PAGESIZE);
    char statm[256];
    m.reserved = LinuxFigures::ResidentBytes(ReadTinyFile("/proc/self/statm", statm, sizeof statm),
                                             page > 0 ? static_cast<std::uint64_t>(page) : 4096);
    // The pages the process keeps include what the allocator holds; never show less than that.
    if (m.reserved < m.allocated) m.reserved = m.allocated;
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

std::uint64_t ResidentBytes(std::string_view statm, std::uint64_t pageSize) {
    std::size_t space = statm.find(' ');
    if (space == std::string_view::npos) return 0;
    std::uint64_t pages = 0;
    if (!LeadingNumber(statm.substr(space + 1), pages)) return 0;
    if (pageSize != 0 && pages > UINT64_MAX / pageSize) return 0;
    return pages * pageSize;
}

}  // namespace LinuxFigures

}  // namespace orc
