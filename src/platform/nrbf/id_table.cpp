#include "platform/nrbf/id_table.hpp"

namespace orc::nrbf {

namespace {
constexpr std::size_t kMaxKeptSlots = std::size_t{1} << 16;  // a bigger table is given back after use
}

void IdTable::Reset(std::int32_t limit) {
    std::size_t size = 2 * static_cast<std::size_t>(limit) + 1;
    if (slots_.capacity() > kMaxKeptSlots && size <= kMaxKeptSlots) slots_ = {};
    slots_.assign(size, 0);
    limit_ = limit;
}

}  // namespace orc::nrbf
