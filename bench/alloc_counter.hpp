#pragma once
// Heap allocations counted by the bench binary's replaced global operator new.
#include <cstdint>

namespace orc::bench {
std::uint64_t AllocCount();
}
