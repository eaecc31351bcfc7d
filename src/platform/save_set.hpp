#pragma once
// Everything the game keeps on disk, written as one save: the files registered here (the area
// records) first, in registration order, and the settings store last. A kill between two of those
// writes therefore leaves the settings (the wallet, the tutorial step) at most as far as the files
// they describe, never ahead of them.
//
// A save round is read back whole. The settings of a round name the content of every file of it
// (a hash of its bytes, "SaveHash_<name>") and the round's number ("SaveRound"); the settings go to
// disk last, so they are the round's last word. A file that is replaced while it holds what the
// settings on disk name is kept beside the new one as its last good copy ("<file>.bak"); a file
// written in a round whose settings did not follow (a kill, or a save that failed half-way) is
// replaced without touching that copy. So whatever moment a kill comes, each file or its copy holds
// what the settings name, and a restart reads that one (Data::LoadDataOrLastGood): a payment is
// never both in an area's file and still in the wallet. Settings without these keys (older saves)
// name nothing, and their files are read as they are.
//
// When a save happens:
//   - SaveAtFrameEnd(): at the end of the current frame (a purchase, a tutorial step);
//   - a change of the settings, or MarkChanged(): at the end of its frame, but no sooner than
//     minInterval real seconds after the last save, so money moving in portions is written at a
//     bounded rate rather than every frame;
//   - SaveNow(): at once (pause, quit, restart). Whatever ends or restarts the application (an
//     ad that quits it, the diagnostics' restart) saves through here first.
//
// The game's thread never waits for the disk, nor makes a system call for a save. It serializes
// (the files into their writers' buffers, the settings into its own), copies the round whole into
// the save journal (SaveJournal: a file of the data folder mapped into memory, whose pages the
// system keeps when the program is killed) and hands the save to the set's writer (SaveWriter),
// which puts the files in place (each written and renamed over the old one, the settings last)
// and flushes them and their folder to disk while the game plays on. A round is kept from the
// moment its copy ends, at the end of the frame it was made in: a kill before the writer placed
// it leaves it to the next start, which puts it in place before anything reads the folder
// (PlaceJournal). A round too large for the journal (logged once) and every save of a set without
// a writer thread (a build without threads) are put in place before the frame end (or the call)
// returns instead, as is SaveNow's (a pause or the end: what it returns says the files are there).
// The writer wakes for a save only when it sleeps, and runs below the game's thread.
//
// A save that fails is logged once, with its reason, until a save succeeds again; the settings
// are then not written, so they never run ahead of a file that could not be written, and the
// save is tried again after minInterval. A file that cannot be written does not keep the other
// files of the save from being written. A failure met by the writer is told at the first frame
// end after it (or before SaveNow returns), on the game's thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/save_journal.hpp"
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

// A file of a save round: besides its bytes, it is told which content of it the settings on disk
// name, once they do.
class RoundFile : public WrittenFile {
public:
    // Called where WriteBytes runs, after the settings of a round naming this file's content by
    // `hash` (SaveSet::ContentHash) were written.
    virtual void Committed(std::uint32_t hash) = 0;
    // The file's name in the data folder, for the save journal (SaveJournal); a file without one
    // keeps its rounds out of the journal.
    virtual std::string_view FileName() const { return {}; }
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
    // returns at once (the save goes to disk as one, the settings naming the content under
    // `name`); outside one (an area writing its file on its own: a first start) it puts the file
    // in place (its flush left to the writer thread) and returns whether it was.
    bool Write(RoundFile& file, std::string_view name, std::span<const std::uint8_t> bytes, int kind);
    // Returns once everything handed over is in place (or failed): before reading a file back.
    // What the writer met is still told at the next frame end.
    void WaitForWriter();
    // Returns once everything handed over is flushed to disk as well (or failed).
    void WaitForDisk();

    double minInterval = 0.5;  // real seconds between two saves of money moving in portions

    // What the settings on disk say of the file `name`'s content, as this store read or last
    // handed them over: none when they do not name it (settings of an older version, or a file
    // never saved in a round).
    std::optional<std::uint32_t> NamedHash(std::string_view name) const;
    // The round the settings describe (0 before the first).
    int Round() const;
    static constexpr std::string_view kRoundKey = "SaveRound";
    static std::string HashKey(std::string_view name);
    static std::uint32_t ContentHash(std::span<const std::uint8_t> bytes);

    // For tools that check saves (the kill campaign). `observer` runs on the game's thread each
    // time a new round is handed over, with its number, when everything of it has been taken (the
    // game is as the round holds it) and before it is copied into the save journal. `beforeCommit` runs where the round is placed (the writer's
    // thread, or the game's for a save placed in its frame) just before the round's settings are
    // written, its files in place, with the round's number.
    void ObserveRounds(std::function<void(int)> observer) { roundObserver_ = std::move(observer); }
    static void SetBeforeCommit(void (*beforeCommit)(int round));
    // `afterJournal` runs on the game's thread right after a round is copied into the save
    // journal, with the round's number: the moment from which a kill keeps it.
    static void SetAfterJournal(void (*afterJournal)(int round));

    // Puts in place the newest round of the save journal of `folder` when the writer had not
    // placed it before the program ended (a kill): call before anything reads the folder's
    // settings or files. Logs what it did.
    static void PlaceJournal(const std::string& folder, std::string_view settingsName);
    // Whether this set's rounds go through its save journal (a build with threads, a data folder).
    bool Journaled() const { return journal_.IsOpen(); }
    // Whether save sets made from now on place their rounds on a writer thread (the default of a
    // build with threads) or, as a build without threads does, in the save itself, without a
    // journal: for tests of that path. Returns what it was.
    static bool SetWriterThread(bool threaded);

private:
    // The settings of a round as the writer puts them on disk: the settings' text, then what the
    // round's files are told once it is written (RoundFile::Committed).
    class Commit : public WrittenFile {
    public:
        explicit Commit(Settings& settings) : settings_(settings) {}
        bool WriteBytes(std::span<const std::uint8_t> bytes, int kind, std::vector<SaveNote>& notes,
                        Unflushed& later) override;
        // A file of the round and the content the settings name of it.
        struct Named {
            RoundFile* file;
            std::uint32_t hash;
        };
        // Builds the bytes of a round into `out`: its number, its files by content, then the text.
        static void Pack(int round, std::span<const Named> files, std::string_view text, std::vector<std::uint8_t>& out);

    private:
        Settings& settings_;
    };
    // A file handed over in the save being collected, and what the settings name of it.
    struct RoundEntry {
        RoundFile* file = nullptr;
        std::string key;  // HashKey of its name, built once
        std::uint32_t hash = 0;
        bool handed = false;  // in the save being collected
        // The bytes `hash` is of: a file handed over unchanged (most files of most saves) is
        // compared, not hashed again.
        std::vector<std::uint8_t> bytes;
    };
    // Serializes and hands over; with `wait`, returns once it is in place (a round the journal
    // took is in place only with `waitForJournaled`).
    void HandOff(bool wait, bool waitForJournaled);
    void SaveAtOnce(bool waitForJournaled);
    // Tells what the writer finished since the last frame end.
    void ReportFinished();
    SaveWriter& Writer();

    Settings& settings_;
    Commit commit_{settings_};
    std::vector<RoundEntry> entries_;
    std::vector<Commit::Named> named_;         // reused: the files of the round being handed over
    std::vector<std::uint8_t> commitBytes_;    // reused: the bytes of its settings
    std::function<void(int)> roundObserver_;
    std::unique_ptr<SaveWriter> writer_;  // made at the first file handed over
    const bool threaded_;                 // its writer has a thread
    SaveWriter::Finished finished_;       // reused report of the writer's rounds
    bool collecting_ = false;             // inside HandOff: files stage without waiting
    bool handOffOk_ = true;               // every file of the last hand-off staged
    bool lastRoundOk_ = true;             // the writer's last round wrote everything
    std::uint64_t refusedAt_ = 0;         // the last hand-off in which a file refused to stage
    std::vector<SavedFile*> files_;
    SaveJournal journal_;         // open where rounds go through it
    std::string settingsName_;    // the settings' file name in the folder, for the journal
    bool journalingRound_ = false;  // the round being collected is copied into the journal
    bool toldJournalFull_ = false;  // a round too large for the journal was logged
    bool newestJournaled_ = false;  // the newest round handed over is in the journal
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
