#include "platform/log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace orc {
namespace {
thread_local LogCapture* currentCapture = nullptr;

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
    switch (level) {
        case LogLevel::Info: Logger().info("{}", text); break;
        case LogLevel::Warning: Logger().warn("{}", text); break;
        case LogLevel::Error: Logger().error("{}", text); break;
    }
}

void SetLogLevel(std::string_view level) {
    spdlog::level::level_enum l = spdlog::level::warn;
    if (level == "info") l = spdlog::level::info;
    else if (level == "error") l = spdlog::level::err;
    else if (level == "off") l = spdlog::level::off;
    Logger().set_level(l);
}

LogCapture::LogCapture() : outer_(currentCapture) { currentCapture = this; }
LogCapture::~LogCapture() { currentCapture = outer_; }

int LogCapture::Count(std::string_view text, bool substring) const {
    int n = 0;
    for (const auto& l : lines_) {
        if (substring ? l.find(text) != std::string::npos : l == text) ++n;
    }
    return n;
}

}  // namespace orc
