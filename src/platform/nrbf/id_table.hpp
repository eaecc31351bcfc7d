#pragma once
// A map from record ids to indexes, for the reader. The reference formatter hands out ids from one
// counter, so every id of a stream lies between -n and n for n records; the table is a flat array
// over that range, kept between reads, so a read does not allocate per record and no crafted id
// can make a look-up slow.
#include <climits>
#include <cstdint>
#include <vector>

namespace orc::nrbf {

class IdTable {
public:
    // Empties the table and makes room for the ids -limit to limit.
    void Reset(std::int32_t limit);
    bool InRange(std::int32_t id) const { return id >= -limit_ && id <= limit_; }
    // False when the id is already present. The id must be in range.
    bool Insert(std::int32_t id, std::uint32_t index) {
        std::uint32_t& slot = slots_[static_cast<std::size_t>(id + limit_)];
        if (slot != 0) return false;
        slot = index + 1;
        return true;
    }
    static constexpr std::uint32_t kAbsent = UINT32_MAX;
    // The index of the id, or kAbsent.
    std::uint32_t Find(std::int32_t id) const {
        return InRange(id) ? slots_[static_cast<std::size_t>(id + limit_)] - 1 : kAbsent;
    }

private:
    std::vector<std::uint32_t> slots_;  // index + 1, or 0 for an unused id
    std::int32_t limit_ = -1;
};

}  // namespace orc::nrbf
