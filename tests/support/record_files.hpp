#pragma once
// A saved record as a file, for tests that set up or check an area's save: written as a previous
// run would have left it, read back as a restart after a kill at this moment would read it (where
// the folder holds a save journal, its newest round put in place on a copy of the folder first).
// No world is needed.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data.hpp"
#include "support/killed_copy.hpp"
#include "support/temp_folder.hpp"

namespace orc::test {

template <class T>
void WriteRecordFile(const std::string& path, const T& record) {
    auto bytes = Data::ToBytes(record);
    WriteBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Throws when the file holds no readable T.
template <class T>
T ReadRecordFile(const std::string& path) {
    const std::filesystem::path file(path);
    std::vector<std::uint8_t> bytes;
    if (std::filesystem::exists(file.parent_path() / SaveJournal::kFileName)) {
        TempFolder killed("killed");
        const std::filesystem::path copy = killed.Path() / "data";
        KilledCopy(file.parent_path(), copy);
        bytes = ReadBytes((copy / file.filename()).string());
    } else {
        bytes = ReadBytes(path);
    }
    LoadResult<T> r = Data::FromBytes<T>(bytes);
    if (!r.record) throw std::runtime_error("unreadable save file " + path + ": " + r.error);
    return *r.record;
}

}  // namespace orc::test
