#include "platform/log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>

namespace orc {
namespace {
thread_local LogCapture* currentCapture = nullptr;
thread_local const double* logClock = nullptr;
thread_local std::string logGame;

// How many times each warning and error text was logged on this thread. Bounded: once it holds
// this many texts it starts afresh (a text then counts from 1 again, which only writes it again).
constexpr std::size_t kMostRepeatTexts = 1024;
// Looked up by the text itself: a text seen before is counted without building a key.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
thread_local std::unordered_map<std::string, long long, TextHash, std::equal_to<>> repeats;

// The line to write for the `n`th time a text is logged into `line`, or false to write nothing.
bool RepeatLine(std::string_view text, fmt::memory_buffer& line) {
    auto it = repeats.find(text);
    if (it == repeats.end()) {
        if (repeats.size() >= kMostRepeatTexts) repeats.clear();
        it = repeats.emplace(std::string(text), 0).first;
    }
    const long long n = ++it->second;
    line.append(text);
    if (n == 1) return true;
    long long p = 10;
    while (p < n) p *= 10;
    if (p != n) return false;
    fmt::format_to(std::back_inserter(line), " (repeated {} times)", n);
    return true;
}

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("orchardine");
        l->set_pattern("[%l] %v");
        l->set_level(spdlog::level::warn);
        return l;
    }();
    return *logger;
}

spdlog::level::level_enum SpdLevel(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: break;
    }
    return spdlog::level::err;
}
}  // namespace

bool LogWanted(LogLevel level) { return currentCapture || Logger().should_log(SpdLevel(level)); }

void LogLine(LogLevel level, std::string_view text) {
    if (currentCapture) currentCapture->lines_.emplace_back(text);
    fmt::memory_buffer repeated;
    if (level != LogLevel::Info) {
        if (!RepeatLine(text, repeated)) return;
        text = std::string_view(repeated.data(), repeated.size());
    }
    if (currentCapture) currentCapture->written_.emplace_back(text);
    const spdlog::level::level_enum l = level == LogLevel::Info      ? spdlog::level::info
                                        : level == LogLevel::Warning ? spdlog::level::warn
                                                                     : spdlog::level::err;
    if (!Logger().should_log(l)) return;
    if (logClock && !logGame.empty()) Logger().log(l, "[{} t={:.1f}s] {}", logGame, *logClock, text);
    else if (logClock) Logger().log(l, "[t={:.1f}s] {}", *logClock, text);
    else Logger().log(l, "{}", text);
}

void SetLogClock(const double* simulatedSeconds, std::string_view game) {
    logClock = simulatedSeconds;
    logGame.assign(game);
}

void SetLogLevel(std::string_view level) {
    spdlog::level::level_enum l = spdlog::level::warn;
    if (level == "info") l = spdlog::level::info;
    else if (level == "error") l = spdlog::level::err;
    else if (level == "off") l = spdlog::level::off;
    Logger().set_level(l);
}

LogCapture::LogCapture() : outer_(currentCapture) {
    currentCapture = this;
    repeats.clear();
}
LogCapture::~LogCapture() { currentCapture = outer_; }

int LogCapture::Count(std::string_view text, bool substring) const {
    int n = 0;
    for (const auto& l : lines_) {
        if (substring ? l.find(text) != std::string::npos : l == text) ++n;
    }
    return n;
}

}  // namespace orc
