/*
 * Builds a PNG in memory and then writes it out in one go. EncodePng gathers the rows into one raw
 * buffer, wraps that in a zlib stream and hands header and stream to PutChunk, which frames them
 * with length, type and checksum. WritePng adds the file around it. Calls share nothing but the
 * CRC table, which is filled on first use.
 */
#include "png_writer.hpp"

#include <algorithm>
#include <array>
#include <fstream>

namespace orc::app {
namespace {

// The block's length field has 16 bits, so longer data has to be split.
constexpr std::size_t kStoredBlockMax = 65535;  // bytes a stored deflate block holds at most

// Most significant byte first, as PNG and the zlib trailer want it: 0x01020304 goes out as 01 02
// 03 04.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The type's array has five places because of the literal's closing zero, which is not written.
// The checksum covers type and data but not the length, hence the remembered start.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc32({out.data() + typeAt, out.size() - typeAt}));
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Undoes the inversion of an earlier result, so Crc32(b, Crc32(a)) is the checksum of a
    // followed by b.
    crc = ~crc;
    for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t Adler32(std::span<const std::uint8_t> bytes) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : bytes) {
        // Reducing at each byte keeps both sums below 65521, so neither overflows and each fits
        // its 16-bit half. Empty input gives 1.
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba, std::size_t stride) {
    // A negative size counts as zero. `rgba` must reach to the last row's pixels; the size is not
    // compared with it.
    const auto w = static_cast<std::size_t>(std::max(width, 0)), h = static_cast<std::size_t>(std::max(height, 0));
    // Each row: filter type 0 (none), then the pixels.
    std::vector<std::uint8_t> raw;
    raw.reserve(h * (1 + 3 * w));
    for (std::size_t y = 0; y < h; ++y) {
        raw.push_back(0);
        const std::uint8_t* row = rgba.data() + y * stride;
        for (std::size_t x = 0; x < w; ++x) raw.insert(raw.end(), row + 4 * x, row + 4 * x + 3);
    }

    std::vector<std::uint8_t> zlib = {0x78, 0x01};  // deflate, 32 KiB window, no dictionary
    std::size_t at = 0;
    // The body runs at least once, so an empty picture still gets its final block. 70000 raw bytes
    // become a block of 65535 marked 0 and one of 4465 marked 1.
    do {
        const std::size_t n = std::min(kStoredBlockMax, raw.size() - at);
        const bool last = at + n == raw.size();
        zlib.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00: stored
        // The length is followed by its complement, both low byte first, unlike PNG's own numbers.
        const auto len = static_cast<std::uint16_t>(n), nlen = static_cast<std::uint16_t>(~len);
        zlib.insert(zlib.end(), {static_cast<std::uint8_t>(len), static_cast<std::uint8_t>(len >> 8),
                                 static_cast<std::uint8_t>(nlen), static_cast<std::uint8_t>(nlen >> 8)});
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    Put32(zlib, Adler32(raw));

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(w));
    Put32(header, static_cast<std::uint32_t>(h));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    return png;
}

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba, std::size_t stride) {
    const std::vector<std::uint8_t> png = EncodePng(width, height, rgba, stride);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Flushing brings a late write error to light; a failed open has already marked the stream, so
    // one test covers both.
    return static_cast<bool>(out.flush());
}

}  // namespace orc::app
