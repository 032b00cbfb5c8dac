/*
 * Checks DecodeTextCharacters, which turns one recorded text item (8-bit bytes or UTF-16 text,
 * options and Dx advances) plus a character set into decoded characters with advances, the Ansi,
 * Spaced and GlyphIndexes flags, and the sum of the Dx entries it used. Each table row fills a
 * fresh TEMWTextItem, decodes it in kTenth space and compares every result field.
 */
#include <gtest/gtest.h>

#include "emf/EmfRecordTypes.h"
#include "pdf/metafile/TEMWTextItem.h"

namespace cvp::pdf {
namespace {

// Advances in text space as tenths of the logical units, so that the sums
// are easy to read.
const TEMWTextSpace kTenth{.Horizontal = 1, .D2P = 10, .Size = 1};

// One table row: the item's inputs, then the expected results. In the two-byte row all four Dx
// entries are used, 10+7+8+20 = 45, and the two-byte character gets (7+8)/10 = 1.5; in the Western
// row the third entry has no byte, so dxSum is 10+20 = 30.
struct DecodeCase {
    const char* name;
    bool wide;
    std::u16string text;
    std::string bytes;
    uint32_t options;
    uint8_t charSet;
    std::vector<int32_t> dx;
    bool ansi, spaced, glyphIndexes;
    std::vector<double> ansiAdvances;
    std::vector<uint32_t> codes;
    std::vector<double> advances;
    double dxSum;
};

TEST(TEMWTextItem, CharactersAndTheirRecordedAdvances) {
    // clang-format off
    const std::vector<DecodeCase> cases = {
        {"8-bit Western keeps one advance per byte, extra advances dropped",
         false, u"", "Ab", 0, 0, {10, 20, 30},
         true, true, false, {1, 2}, {}, {}, 30},
        {"a Shift-JIS character of two bytes advances by both bytes' advances",
         false, u"", "A\x82\xA0z", 0, 128, {10, 7, 8, 20},
         false, true, false, {}, {'A', 0x3042, 'z'}, {1, 1.5, 2}, 45},
        {"8-bit text of another set without advances is placed by the font",
         false, u"", "\xC0", 0, 204, {},
         false, false, false, {}, {0x0410}, {0}, 0},
        {"glyph indexes stay codes, missing advances are 0",
         true, u"\x0005\x0107", "", emf::ETO_GLYPH_INDEX, 0, {40},
         false, true, true, {}, {5, 0x107}, {4, 0}, 40},
    };
    // clang-format on
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TEMWTextItem item;
        item.Wide = c.wide;
        item.Text = c.text;
        item.Bytes = c.bytes;
        item.Options = c.options;
        item.Dx = c.dx;
        const TEMWTextCharacters r = DecodeTextCharacters(item, c.charSet, kTenth);
        EXPECT_EQ(r.Ansi, c.ansi);
        EXPECT_EQ(r.Spaced, c.spaced);
        EXPECT_EQ(r.GlyphIndexes, c.glyphIndexes);
        EXPECT_EQ(r.AnsiAdvances, c.ansiAdvances);
        // Stops the row here so that the loop below never indexes past r.Chars.
        ASSERT_EQ(r.Chars.size(), c.codes.size());
        for (size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(r.Chars[i].Code, c.codes[i]) << i;
            EXPECT_DOUBLE_EQ(r.Chars[i].Advance, c.advances[i]) << i;
        }
        EXPECT_DOUBLE_EQ(r.DxSum, c.dxSum);
    }
}

}  // namespace
}  // namespace cvp::pdf
