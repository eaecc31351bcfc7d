#include "services/event_log.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/json_limits.hpp"
#include "platform/log.hpp"
#include "platform/safe_file.hpp"

namespace orc {
namespace {
constexpr int kMaxEventNesting = 8;
}

EventLog::EventLog(const std::string& dataFolder, const std::string& name, EventLogLimits limits)
    : name_(name), limits_(limits) {
    if (dataFolder.empty()) return;
    folder_ = (std::filesystem::path(dataFolder) / "analytics").string();
    path_ = (std::filesystem::path(folder_) / (name + ".jsonl")).string();
    pending_.reserve(limits_.flushBytes + limits_.maxLineBytes);
}

std::string EventLog::RotatedPath(int n) const {
    if (folder_.empty()) return {};
    return (std::filesystem::path(folder_) / (name_ + "." + std::to_string(n) + ".jsonl")).string();
}

void EventLog::AppendLine(std::string_view line) {
    ++count_;
    if (path_.empty()) return;
    if (line.size() + 1 > limits_.maxLineBytes) {
        LogWarning("analytics: an event of {} bytes is too long for {}; dropped", line.size(), name_);
        return;
    }
    pending_ += line;
    pending_ += '\n';
    if (pending_.size() >= limits_.flushBytes) Flush();
}

void EventLog::Append(const nlohmann::ordered_json& event) {
    AppendLine(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void EventLog::Rotate() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove(RotatedPath(limits_.keptFiles), ec);
    for (int n = limits_.keptFiles - 1; n >= 1; --n) fs::rename(RotatedPath(n), RotatedPath(n + 1), ec);
    if (limits_.keptFiles >= 1)
        fs::rename(path_, RotatedPath(1), ec);
    else
        fs::remove(path_, ec);
}

std::uintmax_t EventLog::CutPartialLine(FileHandle& file, std::uintmax_t size) {
    // A game killed while it wrote leaves a last line without its end: it is cut off, so that what
    // is appended now starts a line of its own. A last line longer than any of ours is not ours:
    // it is left to the reader's error.
    if (size == 0) return 0;
    const std::size_t tail = static_cast<std::size_t>(std::min<std::uintmax_t>(size, limits_.maxLineBytes + 1));
    std::string bytes(tail, '\0');
    const ssize_t n = ::pread(file.Fd(), bytes.data(), tail, static_cast<off_t>(size - tail));
    if (n != static_cast<ssize_t>(tail) || bytes.back() == '\n') return size;
    const std::size_t newline = bytes.rfind('\n');
    if (newline == std::string::npos && tail < size) return size;
    const std::uintmax_t keep = newline == std::string::npos ? 0 : size - tail + newline + 1;
    if (::ftruncate(file.Fd(), static_cast<off_t>(keep)) != 0) return size;
    LogWarning("analytics: {} ended in a line cut off while it was written; the line is dropped", path_);
    return keep;
}

bool EventLog::Flush() {
    if (path_.empty() || pending_.empty()) {
        pending_.clear();
        return true;
    }
    // The file is opened afresh for each flush (a rotation moves it away), never through a link
    // and never waiting on something that is no file (a FIFO at its name would stop the game).
    std::string error = MakeFolder(folder_);
    FileHandle file;
    auto open = [&] {
        std::string why;
        if (OpenRegularFile(path_, Links::Refuse, FileAccess::ReadAppend, file, why) == FileStatus::Done) return true;
        error = why;
        return false;
    };
    bool ok = error.empty() && open();
    std::uintmax_t size = 0;
    if (ok) {
        const std::int64_t known = file.Size();
        size = known > 0 ? static_cast<std::uintmax_t>(known) : 0;
        if (!tailChecked_) {
            tailChecked_ = true;
            size = CutPartialLine(file, size);
        }
    }
    // Lines are written in runs, as many at once as fit before the next rotation.
    std::size_t run = 0;
    for (std::size_t start = 0, end = 0; ok && start < pending_.size(); start = end) {
        end = pending_.find('\n', start) + 1;  // every held line ends in one
        const std::size_t line = end - start;
        if (size > 0 && size + line > limits_.maxFileBytes) {
            if (const int err = file.WriteAll(std::string_view(pending_).substr(run, start - run)); err != 0) {
                error = std::strerror(err);
                ok = false;
                break;
            }
            run = start;
            file.Close();
            Rotate();
            size = 0;
            ok = open();
        }
        size += line;
    }
    if (ok) {
        if (const int err = file.WriteAll(std::string_view(pending_).substr(run)); err != 0) {
            error = std::strerror(err);
            ok = false;
        }
    }
    // What could not be written is dropped: the log stays bounded in memory.
    pending_.clear();
    if (!ok && !failing_) LogWarning("analytics: cannot write {} ({}); events are dropped until it can be", path_, error);
    failing_ = !ok;
    return ok;
}

EventLines ReadEventLines(const std::string& path, const EventLogLimits& limits) {
    EventLines out;
    // A file holds at most one rotation's worth; more is not one of ours.
    std::string text, error;
    const ReadRule rule{.maxBytes = limits.maxFileBytes + limits.maxLineBytes, .kind = "event file"};
    switch (ReadRegularFile(path, text, error, rule)) {
        case FileStatus::Done: break;
        case FileStatus::Missing: out.error = path + ": cannot be read: there is no such file"; return out;
        case FileStatus::Failed: out.error = path + ": " + error; return out;
    }
    std::size_t start = 0;
    int lineNo = 0;
    while (start < text.size()) {
        ++lineNo;
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            out.skippedPartialLine = true;
            LogWarning("analytics: {} ends in a line cut off while it was written (line {}); skipped", path, lineNo);
            break;
        }
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        const std::string where = path + ": line " + std::to_string(lineNo);
        if (line.size() + 1 > limits.maxLineBytes) {
            out.error = where + " is longer than an event";
            return out;
        }
        if (JsonNestsDeeperThan(line, kMaxEventNesting)) {
            out.error = where + " nests deeper than an event";
            return out;
        }
        nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_discarded() || !event.is_object()) {
            out.error = where + " is not a JSON object";
            return out;
        }
        out.events.push_back(std::move(event));
    }
    return out;
}

}  // namespace orc
