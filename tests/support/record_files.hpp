#pragma once
// A saved record as a file, for tests that set up or check an area's save: written as a previous
// run would have left it, read back as the game wrote it. No world is needed.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data.hpp"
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
    LoadResult<T> r = Data::FromBytes<T>(ReadBytes(path));
    if (!r.record) throw std::runtime_error("unreadable save file " + path + ": " + r.error);
    return *r.record;
}

}  // namespace orc::test
