#include "platform/save_writer.hpp"

#include <algorithm>

namespace orc {

void LogNotes(std::span<const SaveNote> notes) {
    for (const SaveNote& n : notes) LogLine(n.level, n.text);
}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

namespace {
// A slot's three buffers take turns (staged, pending, writing): room to spare keeps a file that
// grows by a few bytes from growing each of them in turn.
std::size_t RoomFor(std::size_t bytes) { return std::max<std::size_t>(2 * bytes, 1024); }
}  // namespace

SaveWriter::Slot& SaveWriter::SlotOf(WrittenFile& file, int kind, bool last, std::size_t bytes) {
    for (auto& s : slots_)
        if (s->file == &file) return *s;
    // What a slot is never changes: the writer reads it after the hand-off that published it.
    auto slot = std::make_unique<Slot>();
    slot->file = &file;
    slot->kind = kind;
    slot->last = last;
    for (auto* buffer : {&slot->staged, &slot->pending, &slot->writing}) buffer->reserve(RoomFor(bytes));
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
        // Latest wins: bytes the writer has not taken yet are replaced whole.
        std::swap(s->staged, s->pending);
        s->hasStaged = false;
        s->hasPending = true;
    }
    ++submitted_;
    if (save) ++submittedSaves_;
}

std::uint64_t SaveWriter::Submit(bool save) {
    if (!threaded_) {
        SubmitAndWait(save);
        return submitted_;
    }
    {
        std::lock_guard lock(mutex_);
        Publish(save);
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
    return submitted_;
}

void SaveWriter::SubmitAndWait(bool save) {
    std::unique_lock lock(mutex_);
    if (roundRunning_ || written_ < submitted_) {
        lock.unlock();
        Wait(Submit(save));
        return;
    }
    // Nothing on its way: the round runs here, sparing the wait for the writer thread to wake
    // (and its start, when no save went to it yet).
    Publish(save);
    Round(lock);
}

void SaveWriter::Wait(std::uint64_t handOff) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return written_ >= handOff; });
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
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || (submitted_ > written_ && !roundRunning_); });
        if (submitted_ == written_) return;  // the end, with everything written
        Round(lock);
    }
}

void SaveWriter::Round(std::unique_lock<std::mutex>& lock) {
    roundRunning_ = true;
    const std::uint64_t handOff = submitted_;
    const std::uint64_t saves = submittedSaves_;
    round_.clear();
    for (auto& s : slots_) {
        round_.push_back(s.get());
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
        if (s->writingNow) s->failing = !s->file->WriteBytes(s->writing, s->kind, notes_);
        filesOk = filesOk && !s->failing;
    }
    bool held = false;
    for (Slot* s : round_) {
        if (!s->last || !s->writingNow) continue;
        if (filesOk)
            s->failing = !s->file->WriteBytes(s->writing, s->kind, notes_);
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
        // Not written: kept for the next round, unless newer bytes came meanwhile.
        if (!written && !s->hasPending) {
            std::swap(s->writing, s->pending);
            s->hasPending = true;
        }
    }
    for (Slot* s : round_) ok = ok && !s->failed;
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
    roundRunning_ = false;
    done_.notify_all();
}

}  // namespace orc
