#include "platform/log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace orc {
namespace {
thread_local LogCapture* currentCapture = nullptr;
thread_local const double* logClock = nullptr;
thread_local std::string logGame;

// How many times each warning and error text was logged on this thread. Bounded: once it holds
// this many texts, or this many bytes of them, it starts afresh (a text then counts from 1 again,
// which only writes it again). Its storage is made once, so a text met for the first time in the
// middle of a game allocates nothing.
constexpr std::size_t kMostRepeatTexts = 1024;
constexpr std::size_t kMostRepeatTextBytes = 64u << 10;

class RepeatCounts {
public:
    void Prepare() {
        if (!slots_.empty()) return;
        entries_.reserve(kMostRepeatTexts);
        slots_.assign(kSlots, 0);
        texts_.reserve(kMostRepeatTextBytes);
    }
    void Clear() {
        entries_.clear();
        texts_.clear();
        std::fill(slots_.begin(), slots_.end(), 0);
    }
    // The count of `text`, looked up by the text itself; 0 for a text not seen before.
    long long& Of(std::string_view text) {
        Prepare();
        const std::size_t hash = std::hash<std::string_view>{}(text);
        std::size_t slot = Find(text, hash);
        if (slots_[slot] != 0) return entries_[slots_[slot] - 1].count;
        if (text.size() > kMostRepeatTextBytes) {
            uncounted_ = 0;  // too long to keep: written every time
            return uncounted_;
        }
        if (entries_.size() >= kMostRepeatTexts || texts_.size() + text.size() > kMostRepeatTextBytes) {
            Clear();
            slot = Find(text, hash);
        }
        entries_.push_back({hash, texts_.size(), text.size(), 0});
        texts_.append(text);
        slots_[slot] = static_cast<std::uint16_t>(entries_.size());
        return entries_.back().count;
    }

private:
    static constexpr std::size_t kSlots = 2 * kMostRepeatTexts;  // a power of two, at most half full
    struct Entry {
        std::size_t hash;
        std::size_t offset, length;  // of the text in texts_
        long long count;
    };
    // The slot holding `text`, or the empty slot where it would go.
    std::size_t Find(std::string_view text, std::size_t hash) const {
        std::size_t slot = hash & (kSlots - 1);
        while (slots_[slot] != 0) {
            const Entry& e = entries_[slots_[slot] - 1];
            if (e.hash == hash && std::string_view(texts_).substr(e.offset, e.length) == text) break;
            slot = (slot + 1) & (kSlots - 1);
        }
        return slot;
    }

    std::vector<Entry> entries_;
    std::vector<std::uint16_t> slots_;  // an entry's index + 1; 0 for an empty slot
    std::string texts_;                 // every kept text, one after another
    long long uncounted_ = 0;
};
thread_local RepeatCounts repeats;

// The line to write for the `n`th time a text is logged into `line`, or false to write nothing.
bool RepeatLine(std::string_view text, fmt::memory_buffer& line) {
    const long long n = ++repeats.Of(text);
    line.append(text);
    if (n == 1) return true;
    long long p = 10;
    while (p < n) p *= 10;
    if (p != n) return false;
    fmt::format_to(std::back_inserter(line), " (repeated {} times)", n);
    return true;
}

bool Escapes() {
    static const bool escapes = [] {
        const char* term = std::getenv("TERM");
        return ::isatty(STDERR_FILENO) == 1 && term && *term && std::string_view(term) != "dumb";
    }();
    return escapes;
}

// The status line at the bottom of standard error. Log lines from any thread and the status line
// are written one at a time under its lock, so that a line never lands in the middle of another.
struct StatusLine {
    std::mutex lock;
    std::string text;  // as drawn last
    bool shown = false;

    // Takes the line off the screen, leaving the cursor at the start of an empty line.
    void Erase() const {
        if (!shown) return;
        if (Escapes()) {
            std::fputs("\r\033[K", stderr);
            return;
        }
        std::string blank = "\r";
        blank.append(text.size(), ' ');
        blank += '\r';
        std::fputs(blank.c_str(), stderr);
    }
    void Draw(std::string_view next) {
        std::string line = "\r";
        line += next;
        if (Escapes()) line += "\033[K";  // the new text may be shorter than the last
        else if (shown && text.size() > next.size()) line.append(text.size() - next.size(), ' ');
        std::fputs(line.c_str(), stderr);
        text.assign(next);
        shown = true;
    }
};
StatusLine& Status() {
    static StatusLine status;
    return status;
}

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        // Colours only where escapes are taken, and not against NO_COLOR's wish.
        const char* noColor = std::getenv("NO_COLOR");
        const bool colours = Escapes() && !(noColor && *noColor);
        auto l = spdlog::stderr_color_mt("orchardine", colours ? spdlog::color_mode::always : spdlog::color_mode::never);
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
    StatusLine& status = Status();
    std::lock_guard<std::mutex> guard(status.lock);
    status.Erase();
    if (logClock && !logGame.empty()) Logger().log(l, "[{} t={:.1f}s] {}", logGame, *logClock, text);
    else if (logClock) Logger().log(l, "[t={:.1f}s] {}", *logClock, text);
    else Logger().log(l, "{}", text);
    if (status.shown) status.Draw(std::string(status.text));
    std::fflush(stderr);
}

void SetLogClock(const double* simulatedSeconds, std::string_view game) {
    logClock = simulatedSeconds;
    logGame.assign(game);
    // A game starts on this thread: its repeats are its own, and the room for their counts is made
    // now, not at its first warning.
    if (simulatedSeconds) {
        repeats.Prepare();
        repeats.Clear();
    }
}

void ShowStatusLine(std::string_view text) {
    StatusLine& status = Status();
    std::lock_guard<std::mutex> guard(status.lock);
    status.Draw(text);
    std::fflush(stderr);
}

void EndStatusLine() {
    StatusLine& status = Status();
    std::lock_guard<std::mutex> guard(status.lock);
    if (!status.shown) return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    status.shown = false;
    status.text.clear();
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
    repeats.Clear();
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
