#pragma once
// The save's writer thread: the game's thread hands it the bytes of each file of a save, and the
// files are put in place (each atomically, by its WrittenFile) and then flushed to disk while the
// game plays on.
//
// A save goes to disk in two steps. Placing writes each file's bytes to a temporary file and
// renames it over the old one, without waiting for the disk: once a file is placed, a kill of the
// program keeps it (the system keeps what was written). Flushing then waits for the disk (fsync
// of each placed file, then of its folder), so that the save also outlasts a power loss. The
// writer thread always flushes; it places too, except what is placed on the caller's thread
// (SubmitAndPlace: a save that must be in place when its frame ends and that no journal holds,
// while its flush is left to the thread).
//
// A hand-off (Submit) publishes every file staged since the last one. Files are placed in rounds:
// a round takes every file handed over and not yet placed, places the files in the order they
// were first staged, then the files staged as `last` (the settings), and only when no file is
// failing; so what a `last` file describes is never ahead of what the other files hold. A file
// handed over again before a round took it is replaced by its newer bytes (latest wins); a file
// handed over once and not again is still placed. A file that fails, or a `last` file held back,
// keeps its bytes and is tried again at the next hand-off (newer bytes win there too); so does a
// file whose flush failed.
//
// The writer never logs: what it has to say comes back as notes with each finished round, for the
// game's thread to log, so the log keeps the game's order. The thread starts at the first hand-off
// and is joined when the writer is destroyed, after everything handed over is placed and flushed.
// A writer made without a thread (the default of a build without threads, ORCHARDINE_THREADS=0)
// places and flushes each hand-off at once on the caller's thread, in Submit, with the same rounds
// and notes.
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
#include "platform/safe_file.hpp"

namespace orc {

// A line the writer has to say, logged on the game's thread.
struct SaveNote {
    LogLevel level = LogLevel::Error;
    std::string text;
};
void LogNotes(std::span<const SaveNote> notes);

// A file the writer puts bytes in. WriteBytes runs where the round placing it runs (the writer
// thread, or the caller of SubmitAndPlace), one round at a time; it alone touches what the file
// knows of the disk.
class WrittenFile {
public:
    virtual ~WrittenFile() = default;
    // Puts `bytes` in place as the file's content, leaving its flush to disk in `later` (what it
    // opened and the folder of its rename); `kind` is what the file was staged with. False when
    // it could not (why, once per reason, goes to `notes`).
    virtual bool WriteBytes(std::span<const std::uint8_t> bytes, int kind, std::vector<SaveNote>& notes,
                            Unflushed& later) = 0;
    // What the file last put in place may not be on disk (its flush failed): what it knows of the
    // disk no longer holds, and its next WriteBytes writes whatever it is given.
    virtual void Unsure() {}
};

class SaveWriter {
public:
    explicit SaveWriter(bool threaded = kThreads) : threaded_(threaded) {}
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;
    // Places and flushes everything handed over, then joins the thread.
    ~SaveWriter();

    // Whether placed files are flushed to disk, for every writer of the process (on unless set):
    // off, a save outlasts a kill but not a power loss, for games whose folders are thrown away.
    // Returns what it was.
    static bool SetFlushToDisk(bool flush);

    // The game's thread. Copies `bytes` as the file's next content; placed after the next Submit.
    void Stage(WrittenFile& file, std::span<const std::uint8_t> bytes, int kind = 0, bool last = false);
    // Hands over everything staged; `save` counts it as one of the game's saves. Returns the
    // hand-off's number, which Wait takes. The thread starts at the first.
    std::uint64_t Submit(bool save);
    // Hands over everything staged and places it on the caller's thread (after a round the writer
    // thread is placing, which does not wait for the disk either); the flush is left to the
    // thread. True when the round placed every file (a failure of the flush comes later, with
    // the round's report).
    bool SubmitAndPlace(bool save);
    // Returns once every hand-off up to `handOff` has been through a round of placing: what a kill
    // would leave is what it holds, and the files can be read back.
    void Wait(std::uint64_t handOff);
    void WaitAll() { Wait(LastHandOff()); }
    // Returns once everything handed over is placed and flushed.
    void WaitFlushed();
    std::uint64_t LastHandOff() const { return submitted_; }
    // Whether the file's last bytes are placed (false while they are waiting or failed).
    bool Written(const WrittenFile& file);

    // What the rounds finished (placed and flushed) since the last TakeFinished did, together.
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
        // staged: the game's thread alone; pending and placed: under the mutex; writing and
        // failing: the round being placed alone. `placed` holds the bytes last placed and not yet
        // flushed, to be placed again if their flush fails.
        std::vector<std::uint8_t> staged, pending, writing, placed;
        bool hasStaged = false, hasPending = false, writingNow = false;
        bool failing = false;    // its last placing failed
        bool failed = false;     // the same, under the mutex
        bool unflushed = false;  // placed since the last flush began (under the mutex)
        bool flushing = false;   // in the flush running now (under the mutex)
        bool unsure = false;     // its last flush failed: the next round tells the file first
    };
    void Publish(bool save);
    void Run();
    // Places what is handed over; `lock` holds the mutex on entry and on return, not meanwhile.
    // Returns whether everything was placed.
    bool Place(std::unique_lock<std::mutex>& lock);
    // Flushes what the rounds placed; `lock` as for Place.
    void Flush(std::unique_lock<std::mutex>& lock);
    bool HasToFlush() const { return flushHandOff_ > flushedHandOff_; }
    Slot& SlotOf(WrittenFile& file, int kind, bool last, std::size_t bytes);

    std::mutex mutex_;
    std::condition_variable wake_;  // a hand-off, something to flush, or the end
    std::condition_variable done_;  // a round placed, or a flush finished
    std::vector<std::unique_ptr<Slot>> slots_;  // added by the game's thread under the mutex
    std::uint64_t submitted_ = 0;     // hand-offs made (written by the game's thread under the mutex)
    std::uint64_t submittedSaves_ = 0;
    std::uint64_t written_ = 0;       // the last hand-off a round placed
    std::uint64_t roundSaves_ = 0;    // submittedSaves_ as the last round found it
    bool stop_ = false;
    // One round of placing at a time, on the writer thread or on the caller of SubmitAndPlace:
    // the round's own state below belongs to whichever runs it.
    bool placing_ = false;
    std::vector<Slot*> round_;        // the slots of the round being placed
    std::vector<SaveNote> notes_;     // what the round has to say
    Unflushed placedNow_;             // what the round placed, for the flush
    // What the rounds placed and no flush has taken yet, up to hand-off flushHandOff_ (under the
    // mutex).
    Unflushed toFlush_;
    std::uint64_t flushHandOff_ = 0;
    std::uint64_t flushedHandOff_ = 0;  // the last hand-off whose flush finished
    std::uint64_t flushedSaves_ = 0;    // roundSaves_ as the last flush found it
    Unflushed flushing_;                // the flush's own, on the writer thread
    Finished finished_;
    std::atomic<bool> hasFinished_{false};  // set under the mutex; read without it first
    const bool threaded_;  // false: every hand-off is placed and flushed in Submit
    std::thread thread_;
};

}  // namespace orc
