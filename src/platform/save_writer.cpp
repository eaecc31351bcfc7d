#include "platform/save_writer.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace orc {

namespace {
std::atomic<bool> flushToDisk{true};
constexpr int kWriterNice = 10;

// A slot's four buffers take turns (staged, pending, writing, placed): room to spare keeps a file
// that grows by a few bytes from growing each of them in turn.
std::size_t RoomFor(std::size_t bytes) { return std::max<std::size_t>(2 * bytes, 1024); }
}  // namespace

void LogNotes(std::span<const SaveNote> notes) {
    for (const SaveNote& n : notes) LogLine(n.level, n.text);
}

bool SaveWriter::SetFlushToDisk(bool flush) { return flushToDisk.exchange(flush, std::memory_order_relaxed); }

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

SaveWriter::Slot& SaveWriter::SlotOf(WrittenFile& file, int kind, bool last, std::size_t bytes) {
    for (auto& s : slots_)
        if (s->file == &file) return *s;
    // What a slot is never changes: the writer reads it after the hand-off that published it.
    auto slot = std::make_unique<Slot>();
    slot->file = &file;
    slot->kind = kind;
    slot->last = last;
    for (auto* buffer : {&slot->staged, &slot->pending, &slot->writing, &slot->placed})
        buffer->reserve(RoomFor(bytes));
    std::lock_guard lock(mutex_);
    slots_.push_back(std::move(slot));
    return *slots_.back();
}

void SaveWriter::Stage(WrittenFile& file, std::span<const std::uint8_t> bytes, int kind, bool last) {
    Slot& s = SlotOf(file, kind, last, bytes.size());
    if (s.staged.capacity() < bytes.size()) s.staged.reserve(RoomFor(bytes.size()));
    s.staged.assign(bytes.begin(), bytes.end());
    s.hasStaged = true;
}

void SaveWriter::Publish(bool save) {
    for (auto& s : slots_) {
        if (!s->hasStaged) continue;
        // Latest wins: bytes no round has taken yet are replaced whole.
        std::swap(s->staged, s->pending);
        s->hasStaged = false;
        s->hasPending = true;
    }
    ++submitted_;
    if (save) ++submittedSaves_;
    if (threaded_ && !thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

std::uint64_t SaveWriter::Submit(bool save) {
    if (!threaded_) {
        std::unique_lock lock(mutex_);
        Publish(save);
        Place(lock);
        if (HasToFlush()) Flush(lock);
        return submitted_;
    }
    {
        std::lock_guard lock(mutex_);
        Publish(save);
    }
    wake_.notify_one();
    return submitted_;
}

bool SaveWriter::SubmitAndPlace(bool save) {
    std::unique_lock lock(mutex_);
    Publish(save);
    const std::uint64_t mine = submitted_;
    // A round the thread is placing may hold older bytes of the same files: it goes first.
    done_.wait(lock, [&] { return !placing_; });
    const bool ok = written_ >= mine ? finished_.ok : Place(lock);
    if (!threaded_ && HasToFlush()) Flush(lock);  // no thread to flush it later
    lock.unlock();
    wake_.notify_one();  // the flush
    return ok;
}

void SaveWriter::Wait(std::uint64_t handOff) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return written_ >= handOff; });
}

void SaveWriter::WaitFlushed() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return written_ >= submitted_ && !placing_ && !HasToFlush(); });
}

bool SaveWriter::Written(const WrittenFile& file) {
    std::lock_guard lock(mutex_);
    for (auto& s : slots_)
        if (s->file == &file) return !s->hasPending && !s->writingNow && !s->failed;
    return false;
}

bool SaveWriter::TakeFinished(Finished& out) {
    // Asked at every frame end: most frames find nothing, and need not take the lock for that.
    if (!hasFinished_.load(std::memory_order_acquire)) return false;
    std::lock_guard lock(mutex_);
    out.handOff = finished_.handOff;
    out.ok = finished_.ok;
    out.failedSaves = finished_.failedSaves;
    out.notes.clear();
    std::swap(out.notes, finished_.notes);
    finished_.failedSaves = 0;
    hasFinished_.store(false, std::memory_order_relaxed);
    return true;
}

void SaveWriter::Run() {
#if defined(__linux__)
    // The game's thread comes first: a writer woken by a save would otherwise take the core the
    // frame runs on for its file work wherever the two share one, and the frame would wait for it.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kWriterNice);
#endif
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || (submitted_ > written_ && !placing_) || HasToFlush(); });
        // Placing first: what is placed is what a kill keeps.
        if (submitted_ > written_ && !placing_) {
            Place(lock);
        } else if (HasToFlush()) {
            Flush(lock);
        } else if (stop_ && submitted_ == written_) {
            return;  // the end, with everything placed and flushed
        }
    }
}

bool SaveWriter::Place(std::unique_lock<std::mutex>& lock) {
    placing_ = true;
    const std::uint64_t handOff = submitted_;
    const std::uint64_t saves = submittedSaves_;
    round_.clear();
    for (auto& s : slots_) {
        round_.push_back(s.get());
        // The round's own now: the file may be told what its flush met.
        if (s->unsure) s->file->Unsure();
        s->unsure = false;
        if (!s->hasPending) continue;
        std::swap(s->pending, s->writing);
        s->hasPending = false;
        s->writingNow = true;
    }
    lock.unlock();

    // The files in order, then the last ones, only while no file is failing.
    bool filesOk = true;
    for (Slot* s : round_) {
        if (s->last) continue;
        if (s->writingNow) s->failing = !s->file->WriteBytes(s->writing, s->kind, notes_, placedNow_);
        filesOk = filesOk && !s->failing;
    }
    bool held = false;
    for (Slot* s : round_) {
        if (!s->last || !s->writingNow) continue;
        if (filesOk)
            s->failing = !s->file->WriteBytes(s->writing, s->kind, notes_, placedNow_);
        else
            held = true;
    }

    lock.lock();
    bool ok = filesOk && !held;
    for (Slot* s : round_) {
        if (!s->writingNow) continue;
        s->writingNow = false;
        s->failed = s->failing;
        const bool written = s->last ? filesOk && !s->failing : !s->failing;
        ok = ok && written;
        if (written) {
            // Kept until flushed: placed again should the flush fail.
            std::swap(s->writing, s->placed);
            s->unflushed = true;
        } else if (!s->hasPending) {
            // Not written: kept for the next round, unless newer bytes came meanwhile.
            std::swap(s->writing, s->pending);
            s->hasPending = true;
        }
    }
    for (Slot* s : round_) ok = ok && !s->failed;
    toFlush_.TakeFrom(placedNow_);
    flushHandOff_ = handOff;
    finished_.handOff = handOff;
    finished_.ok = ok;
    if (!ok) finished_.failedSaves += static_cast<int>(saves - roundSaves_);
    roundSaves_ = saves;
    if (!notes_.empty()) {
        for (SaveNote& n : notes_) finished_.notes.push_back(std::move(n));
        notes_.clear();
    }
    hasFinished_.store(true, std::memory_order_release);
    written_ = handOff;
    placing_ = false;
    done_.notify_all();
    return ok;
}

void SaveWriter::Flush(std::unique_lock<std::mutex>& lock) {
    const std::uint64_t upTo = flushHandOff_;
    const std::uint64_t saves = roundSaves_;
    flushing_.TakeFrom(toFlush_);
    for (auto& s : slots_) {
        s->flushing = s->unflushed;
        s->unflushed = false;
    }
    lock.unlock();

    const std::string error = flushing_.Flush(flushToDisk.load(std::memory_order_relaxed));

    lock.lock();
    if (!error.empty()) {
        // What was placed may not be on disk: each file of the flush is placed again at the next
        // hand-off (unless newer bytes wait already), its file told first.
        for (auto& s : slots_) {
            if (!s->flushing) continue;
            s->unsure = true;
            if (!s->hasPending) {
                std::swap(s->placed, s->pending);
                s->hasPending = true;
                s->unflushed = false;  // its bytes wait to be placed again; none wait for a flush
            }
        }
        finished_.handOff = std::max(finished_.handOff, upTo);
        finished_.ok = false;
        finished_.failedSaves += static_cast<int>(saves - flushedSaves_);
        finished_.notes.push_back({LogLevel::Error, "save failed=> " + error});
        hasFinished_.store(true, std::memory_order_release);
    }
    for (auto& s : slots_) s->flushing = false;
    flushedSaves_ = saves;
    flushedHandOff_ = upTo;
    done_.notify_all();
}

}  // namespace orc
