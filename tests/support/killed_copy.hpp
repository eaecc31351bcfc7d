#pragma once
// A data folder as a kill at this moment would leave it to a restart. The save's writer thread may
// be putting files in place while the copy is made; the settings are copied first and the save
// journal last, so the copy never pairs settings with area files older than them, and the journal
// holds at least the round the settings do. The restart's first step, putting the journal's newest
// round in place where the files do not hold it yet, is then taken on the copy.
#include <filesystem>
#include <string>

#include "platform/save_journal.hpp"
#include "platform/save_set.hpp"

namespace orc::test {

inline void CopyAsAKillLeavesIt(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::remove_all(to);
    fs::create_directories(to);
    auto copy = [&](const fs::path& p) {
        std::error_code ec;  // a temporary file renamed away meanwhile is no loss: it held no round
        fs::copy(p, to / p.filename(), fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    };
    const std::string journal(SaveJournal::kFileName);
    for (const char* first : {"settings.json", "settings.json.bak"})
        if (fs::exists(from / first)) copy(from / first);
    for (const auto& e : fs::directory_iterator(from)) {
        const std::string name = e.path().filename().string();
        if (name == "settings.json" || name == "settings.json.bak" || name == journal) continue;
        if (name.size() > 4 && name.ends_with(".tmp")) continue;
        copy(e.path());
    }
    if (fs::exists(from / journal)) copy(from / journal);
}

// The copy, with what a restart puts in place first.
inline void KilledCopy(const std::filesystem::path& from, const std::filesystem::path& to) {
    CopyAsAKillLeavesIt(from, to);
    SaveSet::PlaceJournal(to.string(), "settings.json");
}

}  // namespace orc::test
