// Decoding of device-independent bitmaps into image samples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emf/EmfRecordTypes.h"
#include "pdf/document/EPDFError.h"
#include "pdf/metafile/DIBDecoder.h"

using namespace cvp::pdf;
using namespace cvp::emf;

namespace {

// A 2 x 2 bitmap with its rows as given (bottom row first unless topDown).
EmfDib Dib(int bitCount, const std::vector<uint8_t>& bits, bool topDown = false,
           std::vector<uint32_t> colors = {}, uint32_t compression = BI_RGB,
           std::vector<uint32_t> masks = {}) {
    EmfDib d;
    d.headerSize = 40;
    d.width = 2;
    d.height = topDown ? -2 : 2;
    d.topDown = topDown;
    d.planes = 1;
    d.bitCount = uint16_t(bitCount);
    d.compression = compression;
    d.colors = std::move(colors);
    for (size_t i = 0; i < masks.size() && i < 3; ++i)
        d.masks[i] = masks[i];
    d.bits = std::span<const uint8_t>(bits);
    return d;
}

// Samples as text: "RRGGBB" per pixel, or "GG" for gray images, rows from the top.
std::string Hex(const TDIBImage& img) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < img.Samples.size(); ++i) {
        uint8_t v = uint8_t(img.Samples[i]);
        s += digits[v >> 4];
        s += digits[v & 15];
        size_t per = img.Gray ? 1 : 3;
        if ((i + 1) % per == 0 && i + 1 < img.Samples.size())
            s += ' ';
    }
    return s;
}

}  // namespace

TEST(DIBDecoder, DecodesEveryUncompressedDepthInBothRowOrders) {
    // Each bitmap shows red, green (top row) over blue, white (bottom row).
    const std::vector<uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    std::vector<uint8_t> bits1 = {0x40, 0, 0, 0, 0x80, 0, 0, 0};  // 1-bit: gray test below
    std::vector<uint8_t> bits4 = {0x23, 0, 0, 0, 0x01, 0, 0, 0};
    std::vector<uint8_t> bits8 = {2, 3, 0, 0, 0, 1, 0, 0};
    std::vector<uint8_t> bits8TopDown = {0, 1, 0, 0, 2, 3, 0, 0};
    // 5-5-5: red 0x7C00, green 0x03E0, blue 0x001F, white 0x7FFF.
    std::vector<uint8_t> bits555 = {0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03};
    // 5-6-5 through masks: red 0xF800, green 0x07E0, blue 0x001F.
    std::vector<uint8_t> bits565 = {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07};
    std::vector<uint8_t> bits24 = {0xFF, 0, 0,    0xFF, 0xFF, 0xFF, 0, 0,   // blue, white, pad
                                   0,    0, 0xFF, 0,    0xFF, 0,    0, 0};  // red, green, pad
    std::vector<uint8_t> bits32 = {0xFF, 0, 0,    0, 0xFF, 0xFF, 0xFF, 0,
                                   0,    0, 0xFF, 0, 0,    0xFF, 0,    0};
    std::vector<uint8_t> bits32Masks = {
        0,    0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0,  // BGRA order swapped
        0xFF, 0, 0,    0, 0,    0xFF, 0,    0};
    const std::string expected = "FF0000 00FF00 0000FF FFFFFF";
    struct Case {
        const char* name;
        EmfDib dib;
    } cases[] = {
        {"4-bit palette", Dib(4, bits4, false, palette)},
        {"8-bit palette", Dib(8, bits8, false, palette)},
        {"8-bit top-down", Dib(8, bits8TopDown, true, palette)},
        {"16-bit 5-5-5", Dib(16, bits555)},
        {"16-bit 5-6-5 bit fields",
         Dib(16, bits565, false, {}, BI_BITFIELDS, {0xF800, 0x07E0, 0x1F})},
        {"24-bit", Dib(24, bits24)},
        {"32-bit", Dib(32, bits32)},
        {"32-bit bit fields",
         Dib(32, bits32Masks, false, {}, BI_BITFIELDS, {0xFF, 0xFF00, 0xFF0000})},
    };
    for (const Case& c : cases) {
        TDIBImage img = DecodeDIB(c.dib);
        EXPECT_EQ(img.Width, 2) << c.name;
        EXPECT_EQ(img.Height, 2) << c.name;
        EXPECT_FALSE(img.Gray) << c.name;
        EXPECT_EQ(Hex(img), expected) << c.name;
        EXPECT_TRUE(img.Alpha.empty()) << c.name;
    }
    // A black and white bitmap becomes a gray image; a missing entry is black.
    TDIBImage mono = DecodeDIB(Dib(1, bits1, false, {0x000000, 0xFFFFFF}));
    EXPECT_TRUE(mono.Gray);
    EXPECT_EQ(Hex(mono), "FF 00 00 FF");
    TDIBImage shortTable = DecodeDIB(Dib(8, bits8, false, {0xFF0000}));
    EXPECT_EQ(Hex(shortTable), "FF0000 000000 000000 000000");
}

TEST(DIBDecoder, CropsAndMakesMasks) {
    std::vector<uint8_t> bits = {0xFF, 0, 0,    0,    0xFF, 0xFF, 0xFF, 0,
                                 0,    0, 0xFF, 0x80, 0,    0x80, 0,    0x80};
    TDIBRequest crop;
    crop.X = 1;
    crop.Y = 0;
    crop.Width = 1;
    crop.Height = 2;
    EXPECT_EQ(Hex(DecodeDIB(Dib(32, bits), crop)), "008000 FFFFFF");

    // Premultiplied alpha: the colour is divided back and the alpha kept.
    TDIBRequest alpha;
    alpha.Alpha = daPremultiplied;
    TDIBImage a = DecodeDIB(Dib(32, bits), alpha);
    EXPECT_EQ(Hex(a), "FF0000 00FF00 0000FF FFFFFF");
    ASSERT_EQ(a.Alpha.size(), 4u);
    EXPECT_EQ(uint8_t(a.Alpha[0]), 0x80);
    EXPECT_EQ(uint8_t(a.Alpha[3]), 0);

    // A transparent colour (COLORREF) hides exactly its pixels.
    TDIBRequest key;
    key.Alpha = daTransparentKey;
    key.KeyColor = 0xFFFFFF;
    TDIBImage k = DecodeDIB(Dib(32, bits), key);
    ASSERT_EQ(k.Alpha.size(), 4u);
    EXPECT_EQ(k.Alpha, std::string("\xFF\xFF\xFF\x00", 4));
}

TEST(DIBDecoder, RefusesWhatItCannotDecode) {
    std::vector<uint8_t> bits(8, 0);
    std::vector<uint8_t> truncated(7, 0);
    struct Case {
        const char* name;
        EmfDib dib;
        TDIBRequest request;
        const char* message;
    } cases[] = {
        {"bits shorter than the rows",
         Dib(8, truncated, false, {0}),
         {},
         "Bitmap data is truncated"},
        {"run-length compressed",
         Dib(8, bits, false, {0}, BI_RLE8),
         {},
         "Unsupported bitmap format"},
        {"24-bit bit fields",
         Dib(24, bits, false, {}, BI_BITFIELDS),
         {},
         "Unsupported bitmap format"},
        {"2 bits per pixel", Dib(2, bits), {}, "Unsupported bitmap format"},
        {"crop outside", Dib(8, bits, false, {0}), {5, 5, 1, 1}, "Empty bitmap"},
        {"more pixels than allowed",
         Dib(8, bits, false, {0}),
         {0, 0, -1, -1, 0, daNone, 0, 255, 3},
         "Bitmap is too large"},
    };
    for (const Case& c : cases) {
        try {
            DecodeDIB(c.dib, c.request);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const EPDFError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
    EmfDib zeroWidth = Dib(8, bits, false, {0});
    zeroWidth.width = 0;
    EXPECT_THROW(DecodeDIB(zeroWidth), EPDFError);
}
