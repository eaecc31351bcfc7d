#include "services/event_log.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/json_limits.hpp"
#include "platform/log.hpp"
#include "platform/portable.hpp"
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
    handed_.reserve(limits_.flushBytes + limits_.maxLineBytes);
    if constexpr (kThreads) thread_ = std::thread([this] { Run(); });
}

EventLog::~EventLog() {
    Flush();
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
}

void EventLog::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || busy_ || task_; });
        // A task runs after the lines handed over before it was posted and before those handed
        // over after.
        if (busy_ && (!task_ || written_ < taskAfter_)) {
            // The game's thread leaves handed_ alone while busy_ is set.
            lock.unlock();
            WriteLines(handed_);
            lock.lock();
            handed_.clear();
            busy_ = false;
            ++written_;
            done_.notify_all();
        } else if (task_) {
            // The game's thread leaves task_ alone until it is cleared.
            lock.unlock();
            std::string note = task_();
            lock.lock();
            task_ = nullptr;
            if (!note.empty()) Note(std::move(note));
            done_.notify_all();
        } else if (stop_) {
            return;
        }
    }
}

void EventLog::Note(std::string text) {
    notes_.push_back(std::move(text));
    hasNotes_.store(true, std::memory_order_release);
}

void EventLog::LogNotes() {
    if (!hasNotes_.load(std::memory_order_acquire)) return;
    std::vector<std::string> notes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        notes.swap(notes_);
        hasNotes_.store(false, std::memory_order_relaxed);
    }
    for (const std::string& n : notes) LogWarning("{}", n);
}

void EventLog::RunOnWriter(std::function<std::string()> task) {
    if (!thread_.joinable()) {
        if (std::string note = task(); !note.empty()) LogWarning("{}", note);
        return;
    }
    HandOff();  // the lines appended before the task are written before it
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return !task_; });  // one task at a time
        task_ = std::move(task);
        taskAfter_ = handOffs_;
    }
    wake_.notify_one();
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
    if (pending_.size() >= limits_.flushBytes) HandOff();
}

void EventLog::Append(const nlohmann::ordered_json& event) {
    // Without the replace handler, dump would throw on text that is not valid UTF-8; the indent of
    // -1 keeps the event on one line.
    AppendLine(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void EventLog::Rotate() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Works from the oldest down so that each rename finds its target free: with three kept files,
    // 3 is removed, 2 becomes 3, 1 becomes 2 and the current file becomes 1. Errors are ignored
    // because gaps are normal while few files exist.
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
    std::lock_guard<std::mutex> lock(mutex_);
    Note(fmt::format("analytics: {} ended in a line cut off while it was written; the line is dropped", path_));
    return keep;
}

void EventLog::HandOff() {
    if (path_.empty() || pending_.empty()) {
        pending_.clear();
        return;
    }
    if (!thread_.joinable()) {
        WriteLines(pending_);
        pending_.clear();
        LogNotes();
        return;
    }
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The bound: one buffer in the writer's hands. It is written long before the next fills,
        // unless the disk has stalled; then the game waits rather than drop events.
        done_.wait(lock, [&] { return !busy_; });
        handed_.swap(pending_);  // pending_ takes the emptied buffer, its room kept
        busy_ = true;
        ++handOffs_;
    }
    wake_.notify_one();
    LogNotes();
}

bool EventLog::Flush() {
    const bool handing = !path_.empty() && !pending_.empty();
    HandOff();
    bool ok = true;
    if (thread_.joinable()) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return !busy_ && !task_; });
        ok = lastOk_;
    } else {
        ok = lastOk_;
    }
    LogNotes();
    return !handing || ok;
}

void EventLog::WriteLines(std::string_view lines) {
    // The file is opened afresh for each write (a rotation moves it away), never through a link
    // and never waiting on something that is no file (a FIFO at its name would stop the writer).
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
    for (std::size_t start = 0, end = 0; ok && start < lines.size(); start = end) {
        end = lines.find('\n', start) + 1;  // every held line ends in one
        const std::size_t line = end - start;
        if (size > 0 && size + line > limits_.maxFileBytes) {
            if (const int err = file.WriteAll(lines.substr(run, start - run)); err != 0) {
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
        if (const int err = file.WriteAll(lines.substr(run)); err != 0) {
            error = std::strerror(err);
            ok = false;
        }
    }
    // What could not be written is dropped: the log stays bounded in memory.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ok && !failing_)
        Note(fmt::format("analytics: cannot write {} ({}); events are dropped until it can be", path_, error));
    failing_ = !ok;
    lastOk_ = ok;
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
