#pragma once
// A JSON lines file of events in the data folder (analytics/NAME.jsonl): one event object a line,
// appended, kept in memory between flushes, bounded on disk by rotation (the full file becomes
// NAME.1.jsonl, the older ones move up, the oldest beyond the kept count goes). With an empty
// data folder nothing touches the disk; the events are still counted. A last line a kill cut off
// is dropped before the first append of a launch.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace orc {

class FileHandle;

struct EventLogLimits {
    std::size_t maxFileBytes = 4u << 20;   // a file is rotated before it would grow past this
    int keptFiles = 3;                     // rotated files kept besides the current one
    std::size_t maxLineBytes = 16u << 10;  // a longer event is dropped with a warning
    std::size_t flushBytes = 64u << 10;    // held in memory before a write
};

class EventLog {
public:
    // `dataFolder` empty: nothing is written.
    EventLog(const std::string& dataFolder, const std::string& name, EventLogLimits limits = {});
    ~EventLog() { Flush(); }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // One event line (a JSON object, without its newline), as EventLine writes it.
    void AppendLine(std::string_view line);
    void Append(const nlohmann::ordered_json& event);
    // Writes what is held. False when the file could not be written (logged once until it can).
    bool Flush();

    // The current file, empty without a data folder.
    const std::string& Path() const { return path_; }
    // The rotated file `n` (1 is the newest).
    std::string RotatedPath(int n) const;
    std::int64_t Count() const { return count_; }
    const std::string& Folder() const { return folder_; }

private:
    void Rotate();
    // Cuts a last line left without its end off the current file, open as `file`, of `size`
    // bytes; the new size.
    std::uintmax_t CutPartialLine(FileHandle& file, std::uintmax_t size);

    std::string folder_;  // the analytics folder, empty without a data folder
    std::string name_;
    std::string path_;
    EventLogLimits limits_;
    // Lines with their newlines, held until a flush; room for a flush's worth is made up front.
    std::string pending_;
    std::int64_t count_ = 0;
    bool failing_ = false;
    bool tailChecked_ = false;
};

// The events of a file written by EventLog, read as untrusted input: each line one JSON object.
// A last line without its newline (the game was killed while writing it) is skipped with a
// warning and the lines before it are kept; any other bad line, an over-long line or an over-large
// file is an error naming the line, with the lines before it kept.
struct EventLines {
    std::vector<nlohmann::json> events;
    bool skippedPartialLine = false;
    std::string error;  // empty when the whole file read
};
EventLines ReadEventLines(const std::string& path, const EventLogLimits& limits = {});

}  // namespace orc
