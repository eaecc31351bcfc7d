#pragma once
// The save's writer thread: the game's thread hands it the bytes of each file of a save, and it
// writes them (each atomically, by its WrittenFile) while the game plays on.
//
// A hand-off (Submit) publishes every file staged since the last one. The writer works in rounds:
// a round takes every file handed over and not yet written, writes the files in the order they
// were first staged, then the files staged as `last` (the settings), and only when no file is
// failing; so what a `last` file describes is never ahead of what the other files hold. A file
// handed over again before the writer took it is replaced by its newer bytes (latest wins); a
// file handed over once and not again is still written. A file that fails, or a `last` file held
// back, keeps its bytes and is tried again at the next hand-off (newer bytes win there too).
//
// The writer never logs: what it has to say comes back as notes with each finished round, for the
// game's thread to log, so the log keeps the game's order. The thread starts at the first hand-off
// that does not wait (a save that waits while the writer is idle is written on the caller's
// thread) and is joined when the writer is destroyed, after everything handed over is written.
// A writer made without a thread (the default of a build without threads, ORCHARDINE_THREADS=0)
// writes each hand-off at once on the caller's thread, in Submit, with the same rounds and notes.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.hpp"
#include "platform/portable.hpp"

namespace orc {

// A line the writer has to say, logged on the game's thread.
struct SaveNote {
    LogLevel level = LogLevel::Error;
    std::string text;
};
void LogNotes(std::span<const SaveNote> notes);

// A file the writer puts bytes in. WriteBytes runs on the writer thread once the file has been
// handed to a writer (else on the caller's); it alone touches what the file knows of the disk.
class WrittenFile {
public:
    virtual ~WrittenFile() = default;
    // Puts `bytes` in the file; `kind` is what the file was staged with. False when it could not
    // (why, once per reason, goes to `notes`).
    virtual bool WriteBytes(std::span<const std::uint8_t> bytes, int kind, std::vector<SaveNote>& notes) = 0;
};

class SaveWriter {
public:
    explicit SaveWriter(bool threaded = kThreads) : threaded_(threaded) {}
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;
    // Writes everything handed over, then joins the thread.
    ~SaveWriter();

    // The game's thread. Copies `bytes` as the file's next content; written after the next Submit.
    void Stage(WrittenFile& file, std::span<const std::uint8_t> bytes, int kind = 0, bool last = false);
    // Hands over everything staged; `save` counts it as one of the game's saves. Returns the
    // hand-off's number, which Wait takes. The thread starts at the first.
    std::uint64_t Submit(bool save);
    // Hands over everything staged and returns once it is on disk (or failed). When the writer is
    // idle, the round runs on the caller's thread.
    void SubmitAndWait(bool save);
    // Returns once every hand-off up to `handOff` has been through a round.
    void Wait(std::uint64_t handOff);
    void WaitAll() { Wait(LastHandOff()); }
    std::uint64_t LastHandOff() const { return submitted_; }
    // Whether the file's last bytes are on disk (false while they are waiting or failed).
    bool Written(const WrittenFile& file);

    // What the rounds finished since the last TakeFinished did, together.
    struct Finished {
        std::uint64_t handOff = 0;  // the last hand-off they went through
        bool ok = true;             // the last round left nothing failing or held back
        int failedSaves = 0;        // saves (Submit(true)) whose round did not write everything
        std::vector<SaveNote> notes;
    };
    // False when no round finished since the last call; `out.notes` is reused.
    bool TakeFinished(Finished& out);

private:
    struct Slot {
        WrittenFile* file = nullptr;
        int kind = 0;
        bool last = false;
        // staged: the game's thread alone; pending: under the mutex; writing and failing: the
        // round being written alone.
        std::vector<std::uint8_t> staged, pending, writing;
        bool hasStaged = false, hasPending = false, writingNow = false;
        bool failing = false;  // its last write failed
        bool failed = false;   // the same, under the mutex
    };
    void Publish(bool save);
    void Run();
    // Writes what is handed over; `lock` holds the mutex on entry and on return, not meanwhile.
    void Round(std::unique_lock<std::mutex>& lock);
    Slot& SlotOf(WrittenFile& file, int kind, bool last, std::size_t bytes);

    std::mutex mutex_;
    std::condition_variable wake_;  // a hand-off, or the end
    std::condition_variable done_;  // a round finished
    std::vector<std::unique_ptr<Slot>> slots_;  // added by the game's thread under the mutex
    std::uint64_t submitted_ = 0;     // hand-offs made (written by the game's thread under the mutex)
    std::uint64_t submittedSaves_ = 0;
    std::uint64_t written_ = 0;       // the last hand-off a round went through
    std::uint64_t roundSaves_ = 0;    // submittedSaves_ as the last round found it
    Finished finished_;
    std::atomic<bool> hasFinished_{false};  // set under the mutex; read without it first
    bool stop_ = false;
    const bool threaded_;
    // One round at a time, on the writer thread or on the game's (SubmitAndWait): the round's
    // own state below belongs to whichever runs it.
    bool roundRunning_ = false;
    std::vector<Slot*> round_;        // the slots of the round being written
    std::vector<SaveNote> notes_;     // what the round has to say
    std::thread thread_;
};

}  // namespace orc
