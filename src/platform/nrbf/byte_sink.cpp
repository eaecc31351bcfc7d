#include "platform/nrbf/byte_sink.hpp"

#include <algorithm>
#include <bit>

#include "platform/portable.hpp"

namespace orc::nrbf {

static_assert(std::endian::native == std::endian::little, "Int32 values are copied as they lie in memory");

void ByteSink::Grow(std::size_t n) {
    std::size_t capacity = std::max({capacity_ * 2, size_ + n, std::size_t{256}});
    auto bigger = MakeUninitialisedArray<std::uint8_t>(capacity);
    if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    capacity_ = capacity;
}

void ByteSink::String(std::string_view s, std::string_view suffix) {
    std::uint32_t n = static_cast<std::uint32_t>(s.size() + suffix.size());
    // The low seven bits go first, with 0x80 set while more follow: 300 becomes AC 02.
    while (n >= 0x80) {
        Byte(static_cast<std::uint8_t>(n | 0x80));
        n >>= 7;
    }
    Byte(static_cast<std::uint8_t>(n));
    Append(s.data(), s.size());
    Append(suffix.data(), suffix.size());
}

}  // namespace orc::nrbf
