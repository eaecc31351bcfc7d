#pragma once
// The save journal: a file of the data folder ("save.journal") that holds the newest save rounds
// whole (every file of a round and its settings), written by the game's thread as plain memory
// stores into a shared mapping of the file. A store into the mapping is in the system's page cache
// at once, and the system keeps the page cache when a program is killed: a round copied here
// outlasts a kill without a system call, without a wait, long before the writer thread has put
// its files in place. A power loss is what the writer's flushes of the real files are for.
//
// The file is two slots of kSlotBytes. A round goes to the slot the newest round is not in, and
// its head, with a checksum of the slot, is written last: a copy cut short by a kill leaves a slot
// whose checksum fails beside the newest round, whole. A slot reads:
//   head: magic, sequence (the journal's own count of rounds, newest wins), the save round, the
//         number of files, the bytes that follow, the checksum of all of it;
//   files: for each, its name's length, its content's length, the name, the content; the settings
//         last.
//
// At start-up, before anything reads the folder's files (PlaceNewer), the newest slot whose
// checksum holds is put in place when its round is newer than the one the settings on disk say
// (the save's writer had not placed it before the kill): its files, then its settings, each through
// a safe write (temporary file, flush, rename, folder flush). The journal is untrusted input like
// any save file: a slot is read only when its sizes fit, its names are plain file names, and its
// checksum holds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orc {

class SaveJournal {
public:
    static constexpr std::string_view kFileName = "save.journal";
    static constexpr std::size_t kSlotBytes = 64 * 1024;
    static constexpr std::size_t kFileBytes = 2 * kSlotBytes;
    static constexpr std::size_t kMaxFiles = 16;
    static constexpr std::size_t kMaxNameBytes = 64;

    SaveJournal() = default;
    ~SaveJournal() { Close(); }
    SaveJournal(const SaveJournal&) = delete;
    SaveJournal& operator=(const SaveJournal&) = delete;

    // Maps the journal of `folder`, made (full size, on disk) where missing or not one; every page
    // of the mapping is touched, so that no copy takes a page fault to reach it. An error text,
    // empty on success. Call after PlaceNewer: a journal not of this size is made again, empty.
    std::string Open(const std::string& folder);
    void Close();
    bool IsOpen() const { return map_ != nullptr; }

    // A round being copied: Begin, a File for each file in order, the settings last, End. Nothing
    // here makes a system call. A round that does not fit a slot is dropped at End (false, and
    // Overflowed() says so) and the newest round in the journal stays as it was.
    void Begin();
    void File(std::string_view name, std::span<const std::uint8_t> bytes);
    bool End(int round);
    bool Overflowed() const { return overflow_; }
    // The sequence of the newest round copied or found (0: none).
    std::uint64_t Newest() const { return newest_; }

    // A round as read from a journal's bytes.
    struct Entry {
        std::string name;
        std::span<const std::uint8_t> bytes;
    };
    struct Round {
        std::uint64_t sequence = 0;
        int round = 0;
        std::vector<Entry> files;  // the settings last
    };
    // The newest slot of `journal` (a whole journal file's bytes) that reads; false when none
    // does. `why` gets, for each slot refused, why. The files' bytes point into `journal`.
    static bool ReadNewest(std::span<const std::uint8_t> journal, Round& out, std::string& why);

    // Puts the journal's newest round in place in `folder` when its round is newer than the one
    // the settings file `settingsName` on disk (or its last good copy) holds under `roundKey`.
    // Returns what was done, for the log: empty when nothing was placed (`error` says why, when a
    // journal could not be read or a file could not be written).
    static std::string PlaceNewer(const std::string& folder, std::string_view settingsName, std::string_view roundKey,
                                  std::string& error);

    // The slot a round with `sequence` goes to, and what a slot's checksum is made of: for tests
    // that write a journal of their own.
    static std::size_t SlotOf(std::uint64_t sequence) { return static_cast<std::size_t>(sequence % 2); }
    static std::uint64_t Checksum(std::span<const std::uint8_t> bytes);
    static void Seal(std::span<std::uint8_t> slot, std::uint64_t sequence, int round, std::uint32_t files,
                     std::uint32_t payload);

private:
    std::uint8_t* map_ = nullptr;
    int fd_ = -1;
    std::uint64_t newest_ = 0;
    std::uint8_t* slot_ = nullptr;  // the slot of the round being copied
    std::size_t used_ = 0;          // bytes of it written after the head
    std::uint32_t files_ = 0;
    bool overflow_ = false;
};

}  // namespace orc
