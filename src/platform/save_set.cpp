#include "platform/save_set.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "platform/log.hpp"
#include "platform/settings.hpp"

namespace orc {

namespace {
// The save sets alive on this thread, newest last (one world per thread; a test may hold two).
std::vector<SaveSet*>& ThreadSets() {
    thread_local std::vector<SaveSet*> sets;
    return sets;
}

std::atomic<void (*)(int)> beforeCommitHook{nullptr};
std::atomic<void (*)(int)> afterJournalHook{nullptr};
std::atomic<bool> writerThread{kThreads};

// Whether `key` holds the integer `value` (a key of the other type, or a missing one, does not).
bool HoldsInt(const Settings& settings, std::string_view key, int value) {
    return settings.GetInt(key, value) == value && settings.GetInt(key, ~value) == value;
}

// The head of a commit's bytes: the round's number and how many files it names.
struct CommitHead {
    std::int32_t round;
    std::uint32_t files;
};
}  // namespace

std::string SaveSet::HashKey(std::string_view name) { return "SaveHash_" + std::string(name); }

std::uint32_t SaveSet::ContentHash(std::span<const std::uint8_t> bytes) {
    // FNV-1a: it tells one save of a file from the next, not a forgery from a save.
    std::uint32_t h = 2166136261u;
    for (std::uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

std::optional<std::uint32_t> SaveSet::NamedHash(std::string_view name) const {
    const std::string key = HashKey(name);
    const int value = settings_.GetInt(key, 0);
    if (!HoldsInt(settings_, key, value)) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

int SaveSet::Round() const { return std::max(settings_.GetInt(kRoundKey, 0), 0); }

void SaveSet::SetBeforeCommit(void (*beforeCommit)(int)) { beforeCommitHook.store(beforeCommit); }
void SaveSet::SetAfterJournal(void (*afterJournal)(int)) { afterJournalHook.store(afterJournal); }
bool SaveSet::SetWriterThread(bool threaded) { return writerThread.exchange(kThreads && threaded); }

void SaveSet::PlaceJournal(const std::string& folder, std::string_view settingsName) {
    std::string error;
    const std::string placed = SaveJournal::PlaceNewer(folder, settingsName, kRoundKey, error);
    if (!error.empty()) LogError("save journal not put in place=> {}", error);
    if (!placed.empty()) LogWarning("{}=>", placed);
}

void SaveSet::Commit::Pack(int round, std::span<const Named> files, std::string_view text, std::vector<std::uint8_t>& out) {
    const CommitHead head{round, static_cast<std::uint32_t>(files.size())};
    out.resize(sizeof head + files.size_bytes() + text.size());
    std::uint8_t* p = out.data();
    std::memcpy(p, &head, sizeof head);
    if (!files.empty()) std::memcpy(p + sizeof head, files.data(), files.size_bytes());
    std::memcpy(p + sizeof head + files.size_bytes(), text.data(), text.size());
}

bool SaveSet::Commit::WriteBytes(std::span<const std::uint8_t> bytes, int kind, std::vector<SaveNote>& notes,
                                  Unflushed& later) {
    // Only Pack made these bytes, in this process.
    CommitHead head{};
    std::memcpy(&head, bytes.data(), sizeof head);
    const std::size_t namedBytes = head.files * sizeof(Named);
    if (auto hook = beforeCommitHook.load()) hook(head.round);
    if (!settings_.WriteBytes(bytes.subspan(sizeof head + namedBytes), kind, notes, later)) return false;
    for (std::uint32_t i = 0; i < head.files; ++i) {
        Named n{};
        std::memcpy(&n, bytes.data() + sizeof head + i * sizeof(Named), sizeof n);
        n.file->Committed(n.hash);
    }
    return true;
}

SaveSet::SaveSet(Settings& settings) : settings_(settings), threaded_(writerThread.load()) {
    ThreadSets().push_back(this);
    commitBytes_.reserve(16 * 1024);  // the settings of a long game, several times over: grown never in play
    // Without a writer thread a round is in place before its save returns: it needs no journal.
    const std::string& path = settings_.FilePath();
    const std::size_t slash = path.rfind('/');
    if (!threaded_ || slash == std::string::npos) return;
    settingsName_ = path.substr(slash + 1);
    if (std::string e = journal_.Open(path.substr(0, slash)); !e.empty())
        LogError("no save journal; every purchase waits for the disk=> {}", e);
}

SaveSet::~SaveSet() {
    auto& sets = ThreadSets();
    sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
    // A world ending mid-write: the writer finishes every file it was given before it goes.
    writer_.reset();
}

SaveSet* SaveSet::OnThisThread() {
    auto& sets = ThreadSets();
    return sets.empty() ? nullptr : sets.back();
}

void SaveSet::Add(SavedFile* file) {
    if (file && std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
}

void SaveSet::Remove(SavedFile* file) { files_.erase(std::remove(files_.begin(), files_.end(), file), files_.end()); }

SaveWriter& SaveSet::Writer() {
    if (!writer_) writer_ = std::make_unique<SaveWriter>(threaded_);
    return *writer_;
}

bool SaveSet::Write(RoundFile& file, std::string_view name, std::span<const std::uint8_t> bytes, int kind) {
    Writer().Stage(file, bytes, kind);
    if (collecting_) {
        auto e = std::find_if(entries_.begin(), entries_.end(), [&](const RoundEntry& r) { return r.file == &file; });
        if (e == entries_.end()) {
            entries_.push_back({&file, HashKey(name), ContentHash({}), false, {}});
            e = entries_.end() - 1;
        }
        if (!std::equal(bytes.begin(), bytes.end(), e->bytes.begin(), e->bytes.end())) {
            e->hash = ContentHash(bytes);
            // Room to spare, so that a record growing by a few bytes in play takes no memory.
            if (e->bytes.capacity() < bytes.size()) e->bytes.reserve(2 * bytes.size());
            e->bytes.assign(bytes.begin(), bytes.end());
        }
        e->handed = true;
        if (journalingRound_) {
            const std::string_view fileName = file.FileName();
            if (fileName.empty()) journalingRound_ = false;
            else journal_.File(fileName, bytes);
        }
        return true;
    }
    writer_->SubmitAndPlace(false);
    ReportFinished();
    return writer_->Written(file);
}

void SaveSet::WaitForWriter() {
    if (writer_) writer_->WaitAll();
}

void SaveSet::WaitForDisk() {
    if (writer_) writer_->WaitFlushed();
}

bool SaveSet::SaveNow() {
    SaveAtOnce(true);
    return lastRoundOk_ && handOffOk_;
}

void SaveSet::SaveAtOnce(bool waitForJournaled) {
    const auto started = std::chrono::steady_clock::now();
    HandOff(true, waitForJournaled);
    if (writer_) ReportFinished();
    lastSaveSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void SaveSet::HandOff(bool wait, bool waitForJournaled) {
    lastSave_ = clock_;
    pending_ = urgent_ = false;
    for (RoundEntry& e : entries_) e.handed = false;
    collecting_ = true;
    journalingRound_ = journal_.IsOpen();
    if (journalingRound_) journal_.Begin();
    bool journaled = false;
    bool ok = true;
    // Every file is handed over, whichever refuses: one that cannot be saved holds back only the
    // settings.
    for (std::size_t i = 0; i < files_.size(); ++i) ok = files_[i]->WriteSave() && ok;
    collecting_ = false;
    // The settings describe the files: they go last, and only when every file went, naming what
    // each holds.
    if (ok) {
        named_.clear();
        for (const RoundEntry& e : entries_) {
            if (!e.handed) continue;
            const int value = static_cast<int>(e.hash);
            if (!HoldsInt(settings_, e.key, value)) settings_.SetInt(e.key, value);
            named_.push_back({e.file, e.hash});
        }
        // Anything new makes a new round; a save that finds nothing new leaves the last one
        // standing. A store saved with no files (a tool, a test) keeps no rounds.
        int round = 0;
        if (!named_.empty() && settings_.Dirty()) {
            round = Round() + 1;
            settings_.SetInt(kRoundKey, round);
        }
        const std::string* text = settings_.TakeChanges();
        if (text) {
            Commit::Pack(round, named_, *text, commitBytes_);
            Writer().Stage(commit_, commitBytes_, 0, true);
        }
        // Told before the journal's copy makes the round outlast a kill: whoever watches never
        // finds a round on disk it was not told of.
        if (round > 0 && roundObserver_) roundObserver_(round);
        if (text && journalingRound_ && round > 0) {
            journal_.File(settingsName_, {reinterpret_cast<const std::uint8_t*>(text->data()), text->size()});
            journaled = journal_.End(round);
            if (!journaled && journal_.Overflowed() && !toldJournalFull_) {
                toldJournalFull_ = true;
                LogWarning("a save round too large for the save journal waits for the disk=>");
            }
        }
        if (round > 0) newestJournaled_ = journaled;
        // A save that finds nothing new leaves the newest round as kept as it was.
        if (round == 0 && !named_.empty()) journaled = newestJournaled_;
        if (journaled && round > 0)
            if (auto hook = afterJournalHook.load()) hook(round);
    }
    journalingRound_ = false;
    handOffOk_ = ok;
    // A round the journal holds outlasts a kill already: the game's thread leaves all of its disk
    // work to the writer.
    if (writer_ && wait && journaled && waitForJournaled)
        writer_->Wait(writer_->Submit(ok));
    else if (writer_ && wait && !journaled)
        writer_->SubmitAndPlace(ok);
    else if (writer_)
        writer_->Submit(ok);
    if (ok) {
        ++saves_;
        if (!writer_) lastRoundOk_ = true;
        // Nothing went to a writer: nothing can fail later, the save is done.
        if (!writer_ && failing_) {
            Log("game saved again=>");
            failing_ = false;
        }
        return;
    }
    refusedAt_ = writer_ ? writer_->LastHandOff() : 0;
    ++failedSaves_;
    if (!failing_) LogError("game not saved; trying again=>");
    failing_ = true;
    pending_ = true;  // tried again after minInterval
}

void SaveSet::ReportFinished() {
    if (!writer_ || !writer_->TakeFinished(finished_)) return;
    LogNotes(finished_.notes);
    lastRoundOk_ = finished_.ok;
    if (finished_.failedSaves > 0) {
        failedSaves_ += finished_.failedSaves;
        if (!failing_) LogError("game not saved; trying again=>");
        failing_ = true;
    }
    // Written out since the last file that refused: the game is whole on disk again.
    if (finished_.ok && failing_ && finished_.handOff > refusedAt_) {
        Log("game saved again=>");
        failing_ = false;
    }
    if (!finished_.ok) pending_ = true;  // tried again after minInterval
}

void SaveSet::EndOfFrame(double realTime) {
    clock_ = realTime;
    ReportFinished();
    if (settings_.Dirty()) pending_ = true;
    if (!pending_) return;
    if (urgent_ && !failing_) {
        SaveAtOnce(false);
        return;
    }
    if (realTime - lastSave_ >= minInterval) {
        const auto started = std::chrono::steady_clock::now();
        HandOff(false, false);
        lastSaveSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
}

}  // namespace orc
