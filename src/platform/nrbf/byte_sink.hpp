#pragma once
// A growing byte buffer with the encodings of MS-NRBF: little-endian Int32 values and strings
// prefixed with their length as a 7-bit variable-length integer. It keeps its memory when cleared.
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "platform/nrbf/format.hpp"

namespace orc::nrbf {

class ByteSink {
public:
    void Clear() { size_ = 0; }
    std::span<const std::uint8_t> Bytes() const { return {data_.get(), size_}; }

    void Append(const void* data, std::size_t n) {
        if (n == 0) return;  // `data` may be null then
        if (capacity_ - size_ < n) Grow(n);
        std::memcpy(data_.get() + size_, data, n);
        size_ += n;
    }
    void Append(std::span<const std::uint8_t> bytes) { Append(bytes.data(), bytes.size()); }
    void Byte(std::uint8_t b) { Append(&b, 1); }
    void Record(RecordType t) { Byte(static_cast<std::uint8_t>(t)); }
    void Int32(std::int32_t v) { Append(&v, 4); }  // the host is little-endian, as the format is
    // `s` followed by `suffix`, as one string.
    void String(std::string_view s, std::string_view suffix = {});

private:
    void Grow(std::size_t n);

    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace orc::nrbf
