#include "platform/save_set.hpp"

#include <algorithm>
#include <chrono>

#include "platform/log.hpp"
#include "platform/settings.hpp"

namespace orc {

namespace {
// The save sets alive on this thread, newest last (one world per thread; a test may hold two).
std::vector<SaveSet*>& ThreadSets() {
    thread_local std::vector<SaveSet*> sets;
    return sets;
}
}  // namespace

SaveSet::SaveSet(Settings& settings) : settings_(settings) { ThreadSets().push_back(this); }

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
    if (!writer_) writer_ = std::make_unique<SaveWriter>();
    return *writer_;
}

bool SaveSet::Write(WrittenFile& file, std::span<const std::uint8_t> bytes, int kind) {
    Writer().Stage(file, bytes, kind);
    if (collecting_) return true;
    writer_->SubmitAndWait(false);
    ReportFinished();
    return writer_->Written(file);
}

void SaveSet::WaitForWriter() {
    if (writer_) writer_->WaitAll();
}

bool SaveSet::SaveNow() {
    const auto started = std::chrono::steady_clock::now();
    HandOff(true);
    if (writer_) ReportFinished();
    const bool ok = lastRoundOk_ && handOffOk_;
    lastSaveSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return ok;
}

void SaveSet::HandOff(bool wait) {
    lastSave_ = clock_;
    pending_ = urgent_ = false;
    collecting_ = true;
    bool ok = true;
    for (std::size_t i = 0; i < files_.size(); ++i) ok = files_[i]->WriteSave() && ok;
    collecting_ = false;
    // The settings describe the files: they go last, and only when every file went.
    if (ok) {
        if (const std::string* text = settings_.TakeChanges()) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(text->data());
            Writer().Stage(settings_, {bytes, text->size()}, 0, true);
        }
    }
    handOffOk_ = ok;
    if (writer_ && wait)
        writer_->SubmitAndWait(ok);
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
        SaveNow();
        return;
    }
    if (realTime - lastSave_ >= minInterval) {
        const auto started = std::chrono::steady_clock::now();
        HandOff(false);
        lastSaveSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
}

}  // namespace orc
