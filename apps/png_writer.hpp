#pragma once
// A minimal PNG writer for the window's screenshots: 8-bit RGB, no filtering, and the image data
// in zlib's "stored" deflate blocks (no compression), so it needs nothing beyond the standard
// library. Every reader of PNG files takes it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orc::app {

// The PNG file of a `width` x `height` picture whose rows start `stride` bytes apart in `rgba`,
// top row first, four bytes a pixel in the order red, green, blue, alpha (alpha is dropped).
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba, std::size_t stride);
// False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba, std::size_t stride);

// The checksums the format uses: CRC-32 (ISO 3309) over each chunk and Adler-32 over the image data.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
std::uint32_t Adler32(std::span<const std::uint8_t> bytes);

}  // namespace orc::app
