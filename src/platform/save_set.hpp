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
// A save that fails is logged once, with its reason, until a save succeeds again; the settings
// are then not written, so they never run ahead of a file that could not be written, and the
// save is tried again after minInterval.
#include <string>
#include <vector>

namespace orc {

class Settings;

// A file of the save set (an area's record).
class SavedFile {
public:
    virtual ~SavedFile() = default;
    // Writes the file if what it would hold differs from what it holds. False when it could not
    // be written (the implementation logs why).
    virtual bool WriteSave() = 0;
};

class SaveSet {
public:
    explicit SaveSet(Settings& settings) : settings_(settings) {}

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
    int Saves() const { return saves_; }
    // Wall seconds the last save took (for the benchmarks: a save is the one slow part of a frame).
    double LastSaveSeconds() const { return lastSaveSeconds_; }

    double minInterval = 0.5;  // real seconds between two saves of money moving in portions

private:
    bool WriteAll();

    Settings& settings_;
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
