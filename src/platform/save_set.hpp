#pragma once
// Everything the game keeps on disk, written as one save: the files registered here (the area
// records) first, in registration order, and the settings store last. A kill between two of those
// writes therefore leaves the settings (the wallet, the tutorial step) at most as far as the files
// they describe, never ahead of them.
//
// When a save happens:
//   - SaveAtFrameEnd(): at the end of the current frame (a purchase, a tutorial step);
//   - a change of the settings, or MarkChanged(): at the end of its frame, but no sooner than
//     minInterval real seconds after the last save, so money moving in portions is written at a
//     bounded rate rather than every frame;
//   - SaveNow(): at once (pause, quit, restart). Whatever ends or restarts the application (an
//     ad that quits it, the diagnostics' restart) saves through here first.
//
// The game's thread only serializes (the files into their writers' buffers, the settings into its
// own) and hands the save to the set's writer thread (SaveWriter), which writes and fsyncs. A save
// of SaveAtFrameEnd or SaveNow waits until it is on disk before the frame end (or the call)
// returns: those are what the player paid for. A save of money moving in portions does not wait;
// the writer is done with it long before the next one is due.
//
// A save that fails is logged once, with its reason, until a save succeeds again; the settings
// are then not written, so they never run ahead of a file that could not be written, and the
// save is tried again after minInterval. A failure met by the writer is told at the first frame
// end after it (or before SaveNow returns), on the game's thread.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/save_writer.hpp"

namespace orc {

class Settings;

// A file of the save set (an area's record).
class SavedFile {
public:
    virtual ~SavedFile() = default;
    // Writes the file if what it would hold differs from what it holds, through the save set of
    // its thread (SaveSet::Write) where there is one. False when it could not be written (the
    // implementation logs why).
    virtual bool WriteSave() = 0;
};

class SaveSet {
public:
    // The newest save set of this thread is the one its files are written through (OnThisThread).
    explicit SaveSet(Settings& settings);
    // Writes what is still on its way, then ends the writer thread.
    ~SaveSet();
    SaveSet(const SaveSet&) = delete;
    SaveSet& operator=(const SaveSet&) = delete;
    static SaveSet* OnThisThread();

    void Add(SavedFile* file);
    void Remove(SavedFile* file);

    void MarkChanged() { pending_ = true; }
    void SaveAtFrameEnd() { pending_ = urgent_ = true; }
    // Writes every file, then the settings. True when everything was written.
    bool SaveNow();
    // The world's end-of-frame step; `realTime` is its unscaled time in seconds.
    void EndOfFrame(double realTime);

    bool LastSaveFailed() const { return failing_; }
    int FailedSaves() const { return failedSaves_; }
    // Saves handed to the disk (at the frame end they were due, whatever the writer then met).
    int Saves() const { return saves_; }
    // Wall seconds the last save took on the game's thread (for the benchmarks): serializing and
    // handing over, plus the wait for the disk when the save waited.
    double LastSaveSeconds() const { return lastSaveSeconds_; }

    // For a file's WriteSave: hands `bytes` over as the file's next content. During a save it
    // returns at once (the save goes to disk as one); outside one (an area writing its file on
    // its own: a first start, a pause) it waits for the disk and returns whether it was written.
    bool Write(WrittenFile& file, std::span<const std::uint8_t> bytes, int kind);
    // Returns once everything handed over is on disk (or failed): before reading a file back. What
    // the writer met is still told at the next frame end.
    void WaitForWriter();

    double minInterval = 0.5;  // real seconds between two saves of money moving in portions

private:
    // Serializes and hands over; with `wait`, returns once it is on disk.
    void HandOff(bool wait);
    // Tells what the writer finished since the last frame end.
    void ReportFinished();
    SaveWriter& Writer();

    Settings& settings_;
    std::unique_ptr<SaveWriter> writer_;  // made at the first file handed over
    SaveWriter::Finished finished_;       // reused report of the writer's rounds
    bool collecting_ = false;             // inside HandOff: files stage without waiting
    bool handOffOk_ = true;               // every file of the last hand-off staged
    bool lastRoundOk_ = true;             // the writer's last round wrote everything
    std::uint64_t refusedAt_ = 0;         // the last hand-off in which a file refused to stage
    std::vector<SavedFile*> files_;
    double lastSave_ = -1e300;
    bool pending_ = false;
    bool urgent_ = false;
    bool failing_ = false;
    int failedSaves_ = 0;
    int saves_ = 0;
    double clock_ = 0;  // the real time of the last frame end
    double lastSaveSeconds_ = 0;
};

}  // namespace orc
