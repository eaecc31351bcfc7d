#pragma once
// A JSON lines file of events in the data folder (analytics/NAME.jsonl): one event object a line,
// appended, kept in memory between flushes, bounded on disk by rotation (the full file becomes
// NAME.1.jsonl, the older ones move up, the oldest beyond the kept count goes). With an empty
// data folder nothing touches the disk; the events are still counted. A last line a kill cut off
// is dropped before the first append of a launch.
//
// The file is written by a thread of the log's own, so that a frame that fills a flush's worth of
// events makes no system call: the game's thread hands the filled buffer over and goes on filling
// the other one of two. At most one buffer is in the writer's hands; a game that fills the second
// before the writer is done (a disk stalled for minutes of play) waits for it rather than drop
// events. Flush and the end of the log wait until everything handed over is written, so a normal
// end, a pause and a signal stop (which ends the game the normal way) keep every event. A kill
// loses the events not yet written, as it always could those held in memory: these are analytics,
// not saves. A build without threads writes on the game's thread, when the buffer is handed over.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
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
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // One event line (a JSON object, without its newline), as EventLine writes it.
    void AppendLine(std::string_view line);
    void Append(const nlohmann::ordered_json& event);
    // Hands what is held to the writer without waiting for it (a pause: the writer is quick, and
    // the game's thread does not wait on the disk).
    void HandOff();
    // Writes what is held and waits until the writer has written everything handed over. False
    // when the file could not be written (logged once until it can).
    bool Flush();
    // Runs `task` on the writer before the lines appended after this call are written (with no
    // data folder or no threads, now, here); the text it returns, when not empty, is logged as a
    // warning on the game's thread. For a file that must reach the disk before any event naming it.
    void RunOnWriter(std::function<std::string()> task);

    // The current file, empty without a data folder.
    const std::string& Path() const { return path_; }
    // The rotated file `n` (1 is the newest).
    std::string RotatedPath(int n) const;
    std::int64_t Count() const { return count_; }
    const std::string& Folder() const { return folder_; }

private:
    // The writer's side: each writes the file and is called by the writer only.
    void Rotate();
    // Cuts a last line left without its end off the current file, open as `file`, of `size`
    // bytes; the new size.
    std::uintmax_t CutPartialLine(FileHandle& file, std::uintmax_t size);
    // Appends the lines of `lines` (each with its newline), rotating as the file fills.
    void WriteLines(std::string_view lines);
    void Run();
    // A note for the game's thread to log (under mutex_).
    void Note(std::string text);
    // Logs the writer's notes on the game's thread.
    void LogNotes();

    std::string folder_;  // the analytics folder, empty without a data folder
    std::string name_;
    std::string path_;
    EventLogLimits limits_;
    // The game's thread's: lines with their newlines, held until handed over; room for a
    // flush's worth is made up front, in both buffers.
    std::string pending_;
    std::int64_t count_ = 0;

    // Shared with the writer, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;  // the writer has something to do
    std::condition_variable done_;  // the writer finished something
    std::string handed_;            // the buffer in the writer's hands while `busy_`
    std::function<std::string()> task_;
    bool busy_ = false;
    std::uint64_t handOffs_ = 0;   // buffers handed over
    std::uint64_t written_ = 0;    // buffers written
    std::uint64_t taskAfter_ = 0;  // the hand-offs before task_ was posted
    bool stop_ = false;
    bool lastOk_ = true;  // the last buffer written was written whole
    std::vector<std::string> notes_;
    std::atomic<bool> hasNotes_{false};  // notes_ not empty: the game's thread looks without the lock
    std::thread thread_;

    // The writer's own.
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
