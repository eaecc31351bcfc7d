/*
 * Decodes a PNG held in memory in two stages. ReadStoredPng first walks the chunks and joins the
 * IDAT payloads into one zlib stream, then unwraps that stream's blocks into raw rows and drops
 * the filter byte in front of each. A failed check returns at once through Failed, which starts
 * from a fresh StoredPng, so an error comes with zero size and no pixels.
 */
#pragma once
// Reads back the PNG files the window writes (8-bit RGB, unfiltered rows, image data in stored
// deflate blocks) and checks what a PNG reader checks: the signature, each chunk's CRC and the
// image data's Adler-32. Anything else, or any damage, gives no picture and says why.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "png_writer.hpp"

namespace orc::test {

struct StoredPng {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // rows top first, 3 bytes a pixel
    std::string error;              // empty when the file read
};

inline StoredPng Failed(std::string why) {
    StoredPng png;
    png.error = std::move(why);
    return png;
}

inline StoredPng ReadStoredPng(const std::vector<std::uint8_t>& file) {
    StoredPng png;
    // Reads a big-endian number, PNG's byte order. It does no bounds check, so callers test the
    // file size first.
    auto be32 = [&file](std::size_t at) {
        return static_cast<std::uint32_t>(file[at]) << 24 | static_cast<std::uint32_t>(file[at + 1]) << 16 |
               static_cast<std::uint32_t>(file[at + 2]) << 8 | file[at + 3];
    };
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) return Failed("no PNG signature");
    std::vector<std::uint8_t> zlib;
    bool ended = false;
    for (std::size_t at = 8; !ended;) {
        // A chunk takes 12 bytes besides its data: length, type and CRC, 4 each.
        if (at + 12 > file.size()) return Failed("a chunk runs past the end");
        const std::uint32_t length = be32(at);
        if (at + 12 + length > file.size()) return Failed("a chunk runs past the end");
        const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4), file.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::span<const std::uint8_t> data(file.data() + at + 8, length);
        // The CRC covers the type and the data but not the length field, hence the start at +4 and
        // the 4 extra bytes.
        if (app::Crc32({file.data() + at + 4, length + 4}) != be32(at + 8 + length)) return Failed("bad CRC in " + type);
        if (type == "IHDR") {
            png.width = static_cast<int>(be32(at + 8));
            png.height = static_cast<int>(be32(at + 12));
            // Bit depth 8 and colour type 2, which is RGB without alpha. The length is tested
            // first, so a short header is rejected before these bytes are looked at.
            if (length != 13 || data[8] != 8 || data[9] != 2) return Failed("not 8-bit RGB");
        } else if (type == "IDAT") {
            zlib.insert(zlib.end(), data.begin(), data.end());
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    // Two header bytes and four of Adler-32 are the least a stream can have. The header read as a
    // big-endian number must divide by 31: 0x78 0x01 is 30721 = 31 * 991.
    if (zlib.size() < 6 || zlib[0] != 0x78 || (zlib[0] * 256 + zlib[1]) % 31 != 0) return Failed("bad zlib header");
    std::vector<std::uint8_t> raw;
    std::size_t at = 2;
    for (bool last = false; !last;) {
        if (at + 5 > zlib.size()) return Failed("a deflate block runs past the end");
        last = zlib[at] & 1;
        // Above the final-block bit, the two type bits must be 0 for a stored block; the padding
        // bits must be 0 here too.
        if ((zlib[at] >> 1) != 0) return Failed("not a stored deflate block");
        const unsigned len = zlib[at + 1] | zlib[at + 2] << 8, nlen = zlib[at + 3] | zlib[at + 4] << 8;
        // The second length is the complement of the first: 3 is stored as 0x0003 and 0xfffc,
        // which xor to 0xffff.
        if ((len ^ nlen) != 0xffff || at + 5 + len > zlib.size()) return Failed("bad stored block length");
        raw.insert(raw.end(), zlib.begin() + static_cast<std::ptrdiff_t>(at + 5), zlib.begin() + static_cast<std::ptrdiff_t>(at + 5 + len));
        at += 5 + len;
    }
    if (at + 4 != zlib.size()) return Failed("no Adler-32 at the end of the image data");
    const std::uint32_t adler = static_cast<std::uint32_t>(zlib[at]) << 24 | zlib[at + 1] << 16 | zlib[at + 2] << 8 | zlib[at + 3];
    if (adler != app::Adler32(raw)) return Failed("bad Adler-32");
    // One filter byte, then the pixels: a row 2 pixels wide takes 7 bytes.
    const auto rowBytes = 1 + 3 * static_cast<std::size_t>(png.width);
    if (raw.size() != rowBytes * static_cast<std::size_t>(png.height)) return Failed("image data of the wrong size");
    for (std::size_t row = 0; row < static_cast<std::size_t>(png.height); ++row) {
        if (raw[row * rowBytes] != 0) return Failed("a filtered row");
        png.rgb.insert(png.rgb.end(), raw.begin() + static_cast<std::ptrdiff_t>(row * rowBytes + 1),
                       raw.begin() + static_cast<std::ptrdiff_t>((row + 1) * rowBytes));
    }
    return png;
}

}  // namespace orc::test
