/*
 * Appended events gather as newline-ended text in one buffer, and Flush cuts it back into lines so
 * that a rotation falls between events, not inside one. The first flush also repairs the end of
 * the file it finds. Nothing here takes a lock, so calls on one log must not overlap.
 * ReadEventLines goes the other way: it loads a whole file under the same limits and stops at the
 * first bad line.
 */
#include "services/event_log.hpp"

#include <filesystem>
#include <fstream>

#include "platform/json_limits.hpp"
#include "platform/log.hpp"

namespace orc {
namespace {
constexpr int kMaxEventNesting = 8;
}

EventLog::EventLog(const std::string& dataFolder, const std::string& name, EventLogLimits limits)
    : name_(name), limits_(limits) {
    if (dataFolder.empty()) return;
    folder_ = (std::filesystem::path(dataFolder) / "analytics").string();
    path_ = (std::filesystem::path(folder_) / (name + ".jsonl")).string();
    // The buffer holds less than flushBytes before an accepted line and gains at most
    // maxLineBytes, so it need not regrow: 65536 + 16384 = 81920 bytes with the defaults.
    pending_.reserve(limits_.flushBytes + limits_.maxLineBytes);
}

std::string EventLog::RotatedPath(int n) const {
    if (folder_.empty()) return {};
    return (std::filesystem::path(folder_) / (name_ + "." + std::to_string(n) + ".jsonl")).string();
}

void EventLog::AppendLine(std::string_view line) {
    // Counted before the checks, so the total includes events dropped for their length.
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

std::uintmax_t EventLog::CutPartialLine(std::uintmax_t size) {
    // A game killed while it wrote leaves a last line without its end: it is cut off, so that what
    // is appended now starts a line of its own.
    if (size == 0) return 0;
    std::ifstream in(path_, std::ios::binary);
    std::uintmax_t keep = size;
    char c = 0;
    // Steps back until the byte before keep is a newline: for a file of ab, newline, cd, keep goes
    // from 5 to 3. A short file with no newline goes down to 0.
    while (keep > 0) {
        in.seekg(static_cast<std::streamoff>(keep - 1));
        if (!in.get(c) || c == '\n') break;
        --keep;
        if (size - keep > limits_.maxLineBytes) break;  // not one of our lines: leave it to the reader's error
    }
    // Nothing is cut when the file already ends in a newline, or when the search stopped early on
    // a read error or an over-long tail.
    if (keep == size || (c != '\n' && keep > 0)) return size;
    in.close();
    std::error_code ec;
    std::filesystem::resize_file(path_, keep, ec);
    if (ec) return size;
    LogWarning("analytics: {} ended in a line cut off while it was written; the line is dropped", path_);
    return keep;
}

bool EventLog::Flush() {
    if (path_.empty() || pending_.empty()) {
        pending_.clear();
        return true;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    std::uintmax_t size = fs::file_size(path_, ec);
    // On failure file_size returns the largest integer, which would make a file not yet created
    // look full.
    if (ec) size = 0;
    if (!tailChecked_) {
        tailChecked_ = true;
        size = CutPartialLine(size);
    }
    bool ok = true;
    std::ofstream out;
    for (std::size_t start = 0, end = 0; start < pending_.size(); start = end) {
        end = pending_.find('\n', start) + 1;  // every held line ends in one
        const std::string_view line(pending_.data() + start, end - start);
        // An empty file takes its first line whatever the length. At the default limit of 4194304,
        // a file of 4194000 bytes rotates before a line of 400; landing exactly on the limit does
        // not rotate.
        if (size > 0 && size + line.size() > limits_.maxFileBytes) {
            if (out.is_open()) out.close();
            Rotate();
            size = 0;
        }
        if (!out.is_open()) out.open(path_, std::ios::binary | std::ios::app);
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        if (!out) {
            ok = false;
            break;
        }
        size += line.size();
    }
    if (out.is_open()) out.flush();
    if (!out) ok = false;
    // What could not be written is dropped: the log stays bounded in memory.
    pending_.clear();
    if (!ok && !failing_) LogWarning("analytics: cannot write {}; events are dropped until it can be", path_);
    failing_ = !ok;
    return ok;
}

EventLines ReadEventLines(const std::string& path, const EventLogLimits& limits) {
    EventLines out;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        out.error = path + ": cannot be read";
        return out;
    }
    // A file holds at most one rotation's worth; more is not one of ours.
    if (size > limits.maxFileBytes + limits.maxLineBytes) {
        out.error = path + ": " + std::to_string(size) + " bytes, more than an event file holds";
        return out;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        out.error = path + ": cannot be read";
        return out;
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
        // Measured on the raw text, before the parser builds a tree from it.
        if (JsonNestsDeeperThan(line, kMaxEventNesting)) {
            out.error = where + " nests deeper than an event";
            return out;
        }
        // The false argument turns a parse exception into a discarded value; an empty line is
        // refused this way too.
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
