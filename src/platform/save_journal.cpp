#include "platform/save_journal.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <cstring>

#include "platform/safe_file.hpp"
#include "platform/settings.hpp"

namespace orc {

namespace {

constexpr std::uint64_t kMagic = 0x314C4E524A43524FULL;  // "ORCJRNL1"

// The head of a slot, at its start.
struct Head {
    std::uint64_t magic;
    std::uint64_t sequence;
    std::int32_t round;
    std::uint32_t files;
    std::uint32_t payload;  // bytes after the head
    std::uint32_t reserved;
    std::uint64_t checksum;  // of the head (this field and the magic as written) and the payload
};
constexpr std::size_t kHeadBytes = sizeof(Head);
static_assert(kHeadBytes == 40);
constexpr std::size_t kFileHeadBytes = 8;  // a file's name length and content length
constexpr std::size_t kPageBytes = 4096;

std::uint64_t Rotl(std::uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }

std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
    h ^= word * 0xff51afd7ed558ccdULL;
    return Rotl(h, 29) * 0xc4ceb9fe1a85ec53ULL;
}

// The checksum of a head and its payload, the head's checksum field taken as 0.
std::uint64_t SlotChecksum(const std::uint8_t* slot, std::size_t payload) {
    Head head{};
    std::memcpy(&head, slot, kHeadBytes);
    head.checksum = 0;
    std::uint64_t h = 0x9E3779B97F4A7C15ULL;
    std::uint64_t words[kHeadBytes / 8];
    std::memcpy(words, &head, kHeadBytes);
    for (std::uint64_t w : words) h = Mix(h, w);
    return Mix(h, SaveJournal::Checksum({slot + kHeadBytes, payload}));
}

// A name the journal may put in place: one plain file of the folder, "<stem>.<extension>" of
// letters, digits and underscores, so never a path, a hidden file, a temporary file or a copy.
bool PlainName(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return false;
    if (name.find('.', dot + 1) != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return c == '.' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Reads the slot at `slot`; false with why in `why`.
bool ReadSlot(const std::uint8_t* slot, SaveJournal::Round& out, std::string& why) {
    Head head{};
    std::memcpy(&head, slot, kHeadBytes);
    if (head.magic == 0 && head.sequence == 0) {
        why = "empty";
        return false;
    }
    if (head.magic != kMagic) {
        why = "not a journal slot";
        return false;
    }
    if (head.payload > SaveJournal::kSlotBytes - kHeadBytes) {
        why = "says it holds " + std::to_string(head.payload) + " bytes, more than a slot";
        return false;
    }
    if (head.files == 0 || head.files > SaveJournal::kMaxFiles) {
        why = "says it holds " + std::to_string(head.files) + " files";
        return false;
    }
    if (head.round <= 0) {
        why = "holds no save round";
        return false;
    }
    if (SlotChecksum(slot, head.payload) != head.checksum) {
        why = "its checksum does not hold (a copy cut short)";
        return false;
    }
    out.sequence = head.sequence;
    out.round = head.round;
    out.files.clear();
    const std::uint8_t* p = slot + kHeadBytes;
    std::size_t left = head.payload;
    for (std::uint32_t i = 0; i < head.files; ++i) {
        std::uint32_t lengths[2];
        if (left < kFileHeadBytes) {
            why = "a file runs past the slot";
            return false;
        }
        std::memcpy(lengths, p, kFileHeadBytes);
        p += kFileHeadBytes;
        left -= kFileHeadBytes;
        if (lengths[0] == 0 || lengths[0] > SaveJournal::kMaxNameBytes || lengths[0] > left ||
            lengths[1] > left - lengths[0]) {
            why = "a file runs past the slot";
            return false;
        }
        std::string name(reinterpret_cast<const char*>(p), lengths[0]);
        if (!PlainName(name) || name == SaveJournal::kFileName) {
            why = "names a file it may not write";
            return false;
        }
        for (const SaveJournal::Entry& e : out.files) {
            if (e.name == name) {
                why = "names a file twice";
                return false;
            }
        }
        out.files.push_back({std::move(name), {p + lengths[0], lengths[1]}});
        p += lengths[0] + lengths[1];
        left -= lengths[0] + lengths[1];
    }
    if (left != 0) {
        why = "holds bytes after its files";
        return false;
    }
    return true;
}

}  // namespace

std::uint64_t SaveJournal::Checksum(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 0x2545F4914F6CDD1DULL ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = Mix(h, w);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    h = Mix(h, tail);
    h ^= h >> 33;
    return h * 0xff51afd7ed558ccdULL;
}

void SaveJournal::Seal(std::span<std::uint8_t> slot, std::uint64_t sequence, int round, std::uint32_t files,
                       std::uint32_t payload) {
    Head head{kMagic, sequence, round, files, payload, 0, 0};
    std::memcpy(slot.data(), &head, kHeadBytes);
    head.checksum = SlotChecksum(slot.data(), payload);
    // The magic goes last: until it is there, the slot is no round at all.
    head.magic = 0;
    std::memcpy(slot.data(), &head, kHeadBytes);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(slot.data(), &kMagic, sizeof kMagic);
}

bool SaveJournal::ReadNewest(std::span<const std::uint8_t> journal, Round& out, std::string& why) {
    why.clear();
    if (journal.size() != kFileBytes) {
        why = "not a journal (" + std::to_string(journal.size()) + " bytes)";
        return false;
    }
    bool found = false;
    for (std::size_t s = 0; s < 2; ++s) {
        Round r;
        std::string slotWhy;
        if (!ReadSlot(journal.data() + s * kSlotBytes, r, slotWhy)) {
            why += (why.empty() ? "" : "; ") + std::string("slot ") + std::to_string(s) + ": " + slotWhy;
            continue;
        }
        if (!found || r.sequence > out.sequence) out = std::move(r);
        found = true;
    }
    return found;
}

std::string SaveJournal::Open(const std::string& folder) {
    Close();
    const std::string path = folder + "/" + std::string(kFileName);
    FileHandle file;
    std::string why;
    FileStatus opened = OpenRegularFile(path, Links::Refuse, FileAccess::ReadAppend, file, why);
    if (opened == FileStatus::Done && file.Size() != static_cast<std::int64_t>(kFileBytes)) {
        file.Close();
        opened = FileStatus::Missing;
    }
    if (opened != FileStatus::Done) {
        // Made whole (written, not just sized, so that a copy never waits for blocks to be found)
        // and flushed, once, at start-up; whatever stood at the name is replaced.
        const std::string zeros(kFileBytes, '\0');
        if (std::string e = WriteFileAtomically(path, zeros); !e.empty()) return e;
        if (OpenRegularFile(path, Links::Refuse, FileAccess::ReadAppend, file, why) != FileStatus::Done)
            return "cannot open " + path + ": " + why;
    }
    void* map = ::mmap(nullptr, kFileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, file.Fd(), 0);
    if (map == MAP_FAILED) return "cannot map " + path + ": " + std::strerror(errno);
    map_ = static_cast<std::uint8_t*>(map);
    fd_ = ::dup(file.Fd());
    // Every page written once (with what it holds): the copies of play then find them mapped
    // and writable.
    for (std::size_t at = 0; at < kFileBytes; at += kPageBytes) {
        volatile std::uint8_t* p = map_ + at;
        *p = *p;
    }
    Round newest;
    std::string ignored;
    newest_ = ReadNewest({map_, kFileBytes}, newest, ignored) ? newest.sequence : 0;
    return {};
}

void SaveJournal::Close() {
    if (map_) ::munmap(map_, kFileBytes);
    if (fd_ >= 0) ::close(fd_);
    map_ = nullptr;
    fd_ = -1;
}

void SaveJournal::Begin() {
    slot_ = map_ + SlotOf(newest_ + 1) * kSlotBytes;
    // The slot's old round stops being one before a byte of the new one lands.
    std::memset(slot_, 0, sizeof kMagic);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    used_ = 0;
    files_ = 0;
    overflow_ = false;
}

void SaveJournal::File(std::string_view name, std::span<const std::uint8_t> bytes) {
    if (overflow_) return;
    const std::size_t need = kFileHeadBytes + name.size() + bytes.size();
    if (files_ == kMaxFiles || name.size() > kMaxNameBytes || need > kSlotBytes - kHeadBytes - used_) {
        overflow_ = true;
        return;
    }
    std::uint8_t* p = slot_ + kHeadBytes + used_;
    const std::uint32_t lengths[2] = {static_cast<std::uint32_t>(name.size()), static_cast<std::uint32_t>(bytes.size())};
    std::memcpy(p, lengths, kFileHeadBytes);
    std::memcpy(p + kFileHeadBytes, name.data(), name.size());
    if (!bytes.empty()) std::memcpy(p + kFileHeadBytes + name.size(), bytes.data(), bytes.size());
    used_ += need;
    ++files_;
}

bool SaveJournal::End(int round) {
    if (overflow_ || files_ == 0 || round <= 0) return false;
    Seal({slot_, kSlotBytes}, newest_ + 1, round, files_, static_cast<std::uint32_t>(used_));
    ++newest_;
    return true;
}

std::string SaveJournal::PlaceNewer(const std::string& folder, std::string_view settingsName, std::string_view roundKey,
                                    std::string& error) {
    error.clear();
    const std::string path = folder + "/" + std::string(kFileName);
    std::vector<std::uint8_t> bytes;
    switch (ReadRegularFile(path, bytes, error, {.maxBytes = kFileBytes, .kind = "save journal"})) {
        case FileStatus::Missing: return {};
        case FileStatus::Failed: error = path + ": " + error; return {};
        case FileStatus::Done: break;
    }
    Round newest;
    std::string why;
    if (!ReadNewest(bytes, newest, why)) return {};
    if (newest.files.back().name != settingsName) {
        error = path + ": its newest round does not end with the settings";
        return {};
    }
    // The round the settings on disk say, read as the store reads them: the file, else its copy.
    // Settings that are the round's own bytes (the writer placed it: every ordinary start) say it
    // without being parsed.
    const std::string settingsPath = folder + "/" + std::string(settingsName);
    const std::span<const std::uint8_t> roundSettings = newest.files.back().bytes;
    std::vector<std::uint8_t> onDiskBytes;
    std::string ignored;
    if (ReadRegularFile(settingsPath, onDiskBytes, ignored, {.maxBytes = kSlotBytes, .kind = "settings file"}) ==
            FileStatus::Done &&
        std::equal(onDiskBytes.begin(), onDiskBytes.end(), roundSettings.begin(), roundSettings.end()))
        return {};
    std::optional<int> onDisk = Settings::IntInFile(settingsPath, roundKey);
    if (!onDisk) onDisk = Settings::IntInFile(LastGoodCopyPath(settingsPath), roundKey);
    if (newest.round <= onDisk.value_or(0)) return {};
    // The files first, the settings last: a kill in between leaves the journal to place them again.
    for (const Entry& e : newest.files) {
        const std::string target = folder + "/" + e.name;
        const std::string_view text(reinterpret_cast<const char*>(e.bytes.data()), e.bytes.size());
        if (std::string err = WriteFileAtomically(target, target + ".tmp", text, nullptr); !err.empty()) {
            error = err;
            return {};
        }
    }
    return "round " + std::to_string(newest.round) + " put in place from the save journal (the settings on disk had round " +
           std::to_string(onDisk.value_or(0)) + ")";
}

}  // namespace orc
