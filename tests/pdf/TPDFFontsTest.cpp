// Font lookup, the ToUnicode text, standard-font emulation and unusable font
// data.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "FontTestSupport.h"
#include "fonts/FontService.h"
#include "pdf/document/EPDFError.h"
#include "pdf/document/PDFFormat.h"
#include "pdf/document/TPDFDocument.h"
#include "pdf/fonts/TAnsiFontSubset.h"
#include "pdf/fonts/TPDFStandardFont.h"
#include "pdf/fonts/TPDFTrueTypeFont.h"
#include "pdf/fonts/TPDFTrueTypeUnicodeFont.h"

namespace cvp::pdf {
namespace {

using namespace test;

// Faces are found by name or alias among the TrueType faces; anything else,
// and a face whose outlines are not TrueType, becomes Arial's substitute.
// Fonts are shared by face, style and kind, named TT and their index.
TEST(TPDFFonts, GetFontResolvesFacesStylesAndSharesFonts) {
    TPDFDocument doc;
    TPDFFonts& fonts = doc.Fonts();
    auto family = [](TPDFFont& f) {
        auto* single = dynamic_cast<TPDFTrueTypeFont*>(&f);
        return single ? single->FaceName() : dynamic_cast<TPDFTrueTypeUnicodeFont&>(f).FaceName();
    };
    auto style = [](TPDFFont& f) {
        auto* single = dynamic_cast<TPDFTrueTypeFont*>(&f);
        return single ? single->Style() : dynamic_cast<TPDFTrueTypeUnicodeFont&>(f).Style();
    };

    TPDFFont& arial = fonts.GetFont("Arial", 0, false);
    EXPECT_EQ(arial.ResourceName(), "TT0");
    EXPECT_EQ(family(arial), "Liberation Sans");
    EXPECT_FALSE(arial.IsTwoByte());
    TPDFFont& bold = fonts.GetFont("arial", 1 | 4 | 8, false);  // underline, strike-out dropped
    EXPECT_EQ(bold.ResourceName(), "TT1");
    EXPECT_EQ(style(bold), 1);
    TPDFFont& wide = fonts.GetFont("Arial", 0, true);
    EXPECT_EQ(wide.ResourceName(), "TT2");
    EXPECT_TRUE(wide.IsTwoByte());

    struct Case {
        const char* face;
        int style;
        TPDFFont* same;
    } const shared[] = {
        {"ARIAL", 0, &arial},
        {"Liberation Sans", 0, &arial},
        {"No Such Face Anywhere", 0, &arial},
        {"Nimbus Mono PS", 0, &arial},      // CFF outlines only
        {"Nimbus Sans Narrow", 0, &arial},  // Type 1 and CFF only
        {"No Such Face Anywhere", 1, &bold},
    };
    for (const Case& c : shared)
        EXPECT_EQ(&fonts.GetFont(c.face, c.style, false), c.same) << c.face;
    EXPECT_EQ(fonts.Count(), 3);

    TPDFFont& mono = fonts.GetFont("Courier New", 2, false);
    EXPECT_EQ(family(mono), "Liberation Mono");
    EXPECT_EQ(style(mono), 2);
    // A face with one style serves every style under its own.
    TPDFFont& math = fonts.GetFont("DejaVu Math TeX Gyre", 3, false);
    EXPECT_EQ(style(math), 0);
    EXPECT_EQ(&fonts.GetFont("DejaVu Math TeX Gyre", 0, false), &math);
    EXPECT_EQ(math.ResourceName(), "TT4");
    // A further family name of a face is a face of its own.
    TPDFFont& sans = fonts.GetFont("DejaVu Sans", 0, false);
    TPDFFont& condensed = fonts.GetFont("dejavu sans condensed", 0, false);
    EXPECT_NE(&sans, &condensed);
    EXPECT_EQ(family(condensed), "DejaVu Sans Condensed");
    EXPECT_EQ(fonts.Count(), 7);
}

// The ToUnicode map: its fixed lines, entries by hundreds, a codespace that
// holds every glyph, and the inner CR on all lines but the last.
TEST(TPDFFonts, ToUnicodeMapLayout) {
    TPDFDocument doc;
    TPDFFont& font = doc.Fonts().GetFont("Liberation Sans", 0, true);
    font.MarkAllUsed();  // 191 characters; the C1 controls fall on the first entry
    const std::vector<std::string> lines =
        SplitCrLf(dynamic_cast<TPDFTrueTypeUnicodeFont&>(font).ToUnicodeText());
    ASSERT_EQ(lines.size(), 5u + 1 + 100 + 1 + 1 + 91 + 1 + 1);
    const std::vector<std::string> head = {
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << \r",
        "/Registry (TT0+0) /Ordering (T42UV) /Supplement 0 >> def\r",
        "/CMapName /TT0+0 def\r",
        "/CMapType 2 def\r",
        "1 begincodespacerange <0000> <FFFF> endcodespacerange\r",
        "100 beginbfchar\r",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), head);
    EXPECT_EQ(lines[106], "endbfchar\r");
    EXPECT_EQ(lines[107], "91 beginbfchar\r");
    EXPECT_EQ(lines[199], "endbfchar\r");
    EXPECT_EQ(lines.back(), "endcmap CMapName currentdict /CMap defineresource pop end end");
    const auto face = fonts::FontFace::Open({"Liberation Sans", false, false});
    std::string a = "<";
    AppendHex4(a, static_cast<uint16_t>(face->GlyphIndex('A')));
    EXPECT_NE(std::find(lines.begin(), lines.end(), a + "> <0041>\r"), lines.end());
}

// With emulation on, Arial, Times New Roman and Courier New in single-byte
// text become standard fonts, one per style, written without a program.
TEST(TPDFFonts, EmulatedStandardFonts) {
    REQUIRE_FONT_JUDGES();
    TempDir dir;
    const std::string pdf = dir.File("standard.pdf");
    {
        TPDFDocument doc;
        doc.SetFileName(pdf);
        doc.SetEmulateStandardFont(true);
        doc.BeginDoc();
        TPDFFonts& fonts = doc.Fonts();
        struct Case {
            const char* face;
            int style;
            const char* resource;
            int widthOfA;
        } const cases[] = {
            {"Arial", 0, "Helv", 667},
            {"arial", 3 | 4, "HeBO", 722},
            {"Times New Roman", 2, "TiIt", 611},
            {"Courier New", 1, "CoBo", 600},
        };
        for (const Case& c : cases) {
            TPDFFont& font = fonts.GetFont(c.face, c.style, false);
            EXPECT_EQ(font.ResourceName(), c.resource) << c.face;
            EXPECT_EQ(font.CharWidth('A'), c.widthOfA) << c.face;
            EXPECT_EQ(&fonts.GetFont(c.face, c.style, false), &font);
        }
        EXPECT_TRUE(fonts.GetFont("Arial", 0, true).IsTwoByte());
        EXPECT_EQ(fonts.GetFont("Liberation Sans", 0, false).ResourceName(), "TT5");
        EXPECT_EQ(&GetStandardFont(fonts, 0), &fonts.GetFont("Arial", 0, false));
        EXPECT_EQ(&fonts.GetFont("No Such Face Anywhere", 0, false), &GetStandardFont(fonts, 0));
        EXPECT_THROW(GetStandardFont(fonts, 14), EPDFError);
        ShowLine(doc, doc.Page(0), {"Arial", 3, "Standard text"}, 700);
        doc.EndDoc();
    }
    EXPECT_EQ(test::QpdfProblems(pdf), "");
    const std::vector<FontRow> rows = PdfFonts(pdf);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Helvetica-BoldOblique");
    EXPECT_EQ(rows[0].type, "Type 1");
    EXPECT_FALSE(rows[0].embedded);
    EXPECT_EQ(PdfText(pdf), "Standard text\n");
}

// A real face with some of its tables replaced (an empty one is missing).
class AlteredFace : public fonts::FontFace {
public:
    AlteredFace(std::map<uint32_t, std::vector<uint8_t>> tables)
        : real_(fonts::FontFace::Open({"Liberation Sans", false, false})),
          tables_(std::move(tables)) {}
    const std::string& FamilyName() const override { return real_->FamilyName(); }
    const std::string& PostScriptName() const override { return real_->PostScriptName(); }
    const std::string& FilePath() const override { return real_->FilePath(); }
    int UnitsPerEm() const override { return real_->UnitsPerEm(); }
    bool IsFixedPitch() const override { return real_->IsFixedPitch(); }
    bool IsBold() const override { return false; }
    bool IsItalic() const override { return false; }
    fonts::FontMetrics Metrics(int emPx) const override { return real_->Metrics(emPx); }
    int AdvanceUnits(char32_t ch) const override { return real_->AdvanceUnits(ch); }
    int Advance(char32_t ch, int emPx) const override { return real_->Advance(ch, emPx); }
    uint32_t GlyphIndex(char32_t ch) const override { return real_->GlyphIndex(ch); }
    std::vector<uint8_t> Table(uint32_t tag) const override {
        const auto it = tables_.find(tag);
        return it != tables_.end() ? it->second : real_->Table(tag);
    }

private:
    std::shared_ptr<const fonts::FontFace> real_;
    std::map<uint32_t, std::vector<uint8_t>> tables_;
};

// A cmap with one subtable record pointing at the given data.
std::vector<uint8_t> Cmap(uint16_t platform, uint16_t encoding, std::vector<uint8_t> subtable,
                          uint32_t offset = 12) {
    const uint8_t header[12] = {0,
                                0,
                                0,
                                1,
                                uint8_t(platform >> 8),
                                uint8_t(platform),
                                uint8_t(encoding >> 8),
                                uint8_t(encoding),
                                uint8_t(offset >> 24),
                                uint8_t(offset >> 16),
                                uint8_t(offset >> 8),
                                uint8_t(offset)};
    // Sized up front: GCC 12 misreads an insert after a braced list as out of bounds.
    std::vector<uint8_t> cmap(sizeof header + subtable.size());
    std::copy(std::begin(header), std::end(header), cmap.begin());
    std::copy(subtable.begin(), subtable.end(), cmap.begin() + sizeof header);
    return cmap;
}

// Font data the subsetters cannot use fails with the font messages, and a
// two-byte font whose glyph table cannot be read is not made.
TEST(TPDFFonts, UnusableFontDataFailsWithTheFontMessages) {
    const uint32_t cmap = fonts::MakeTag('c', 'm', 'a', 'p');
    const uint32_t glyf = fonts::MakeTag('g', 'l', 'y', 'f');
    const uint32_t loca = fonts::MakeTag('l', 'o', 'c', 'a');
    const std::vector<uint8_t> format0(262, 0);
    const std::vector<uint8_t> format12 = {0, 12, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        std::map<uint32_t, std::vector<uint8_t>> tables;
        const char* message;
    } const cases[] = {
        {"no cmap", {{cmap, {}}}, "Cannot recieve data from font"},
        {"no Windows map", {{cmap, Cmap(1, 0, format0)}}, "Offset Error"},
        {"map beyond the table", {{cmap, Cmap(3, 1, {}, 4000)}}, "Offset Error"},
        {"Windows map not format 4",
         {{cmap, Cmap(3, 1, format12)}},
         "Incorrect or unknown font format"},
        {"truncated format 4",
         {{cmap, Cmap(3, 1, {0, 4, 0, 0, 0, 0, 0, 200})}},
         "Incorrect or unknown font format"},
    };
    TPDFEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto face = std::make_shared<AlteredFace>(c.tables);
        try {
            TPDFTrueTypeUnicodeFont font(engine, "TT0", face, "Liberation Sans", 0, true);
            ADD_FAILURE() << "no error";
        } catch (const EPDFError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        try {
            TAnsiFontSubset(*face, "LIBERATION SANS").Build({65, 66});
            ADD_FAILURE() << "no error";
        } catch (const EPDFError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    const Case subsetOnly[] = {
        {"no glyf", {{glyf, {}}}, "Cannot recieve data from font"},
        {"loca cut short", {{loca, {0, 0, 0, 0}}}, "Incorrect or unknown font format"},
    };
    for (const Case& c : subsetOnly) {
        SCOPED_TRACE(c.what);
        AlteredFace face(c.tables);
        try {
            TAnsiFontSubset(face, "LIBERATION SANS").Build({65, 66});
            ADD_FAILURE() << "no error";
        } catch (const EPDFError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace cvp::pdf
