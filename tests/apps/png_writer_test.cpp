#include "png_writer.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "support/stored_png.hpp"

using namespace orc::app;

namespace {
std::span<const std::uint8_t> Bytes(std::string_view s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }
}  // namespace

// The published check values of both checksums, and the one chunk whose bytes every PNG shares.
TEST(PngWriter, ChecksumsMatchTheirPublishedValues) {
    EXPECT_EQ(Crc32(Bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(Adler32(Bytes("Wikipedia")), 0x11E60398u);
    const std::vector<std::uint8_t> png = EncodePng(1, 1, std::vector<std::uint8_t>{1, 2, 3, 255}, 4);
    const std::vector<std::uint8_t> iend = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    ASSERT_GE(png.size(), iend.size());
    EXPECT_TRUE(std::equal(iend.begin(), iend.end(), png.end() - static_cast<std::ptrdiff_t>(iend.size())));
}

// Pictures read back pixel for pixel, alpha dropped and the row padding skipped, also when the
// image data needs more than one stored block (65535 bytes each).
TEST(PngWriter, APictureReadsBackPixelForPixel) {
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{3, 2}, Case{300, 120}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::size_t stride = 4 * static_cast<std::size_t>(c.width) + 8;
        std::vector<std::uint8_t> rgba(stride * static_cast<std::size_t>(c.height), 0xEE);
        std::vector<std::uint8_t> expected;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                std::uint8_t* p = &rgba[static_cast<std::size_t>(y) * stride + 4 * static_cast<std::size_t>(x)];
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = static_cast<std::uint8_t>(x + y);
                p[3] = 7;
                expected.insert(expected.end(), p, p + 3);
            }
        }
        const orc::test::StoredPng png = orc::test::ReadStoredPng(EncodePng(c.width, c.height, rgba, stride));
        ASSERT_EQ(png.error, "");
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        EXPECT_EQ(png.rgb, expected);
    }
}
