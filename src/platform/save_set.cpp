#include "platform/save_set.hpp"

#include <algorithm>
#include <chrono>

#include "platform/log.hpp"
#include "platform/settings.hpp"

namespace orc {

void SaveSet::Add(SavedFile* file) {
    if (file && std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
}

void SaveSet::Remove(SavedFile* file) { files_.erase(std::remove(files_.begin(), files_.end(), file), files_.end()); }

bool SaveSet::SaveNow() {
    const auto started = std::chrono::steady_clock::now();
    const bool ok = WriteAll();
    lastSaveSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return ok;
}

bool SaveSet::WriteAll() {
    lastSave_ = clock_;
    pending_ = urgent_ = false;
    bool ok = true;
    for (std::size_t i = 0; i < files_.size(); ++i) ok = files_[i]->WriteSave() && ok;
    // The settings describe the files: they go last, and only after every file went.
    if (ok) ok = settings_.Flush();
    if (ok) {
        if (failing_) Log("game saved again=>");
        failing_ = false;
        ++saves_;
        return true;
    }
    ++failedSaves_;
    if (!failing_) LogError("game not saved; trying again=>");
    failing_ = true;
    pending_ = true;  // tried again after minInterval
    return false;
}

void SaveSet::EndOfFrame(double realTime) {
    clock_ = realTime;
    if (settings_.Dirty()) pending_ = true;
    if (!pending_) return;
    if (urgent_ && !failing_) {
        SaveNow();
        return;
    }
    if (realTime - lastSave_ >= minInterval) SaveNow();
}

}  // namespace orc
