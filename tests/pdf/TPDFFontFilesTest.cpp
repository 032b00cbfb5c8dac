// Written files with TrueType fonts, judged by qpdf, pdffonts, ots-sanitize,
// pdftotext and pdftoppm.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "FontTestSupport.h"
#include "fonts/FontService.h"
#include "pdf/document/TPDFCompressionStream.h"
#include "pdf/document/TPDFDocument.h"

namespace cvp::pdf {
namespace {

using namespace test;

// Latin in two styles and other scripts through the two-byte font of another
// face: every font an embedded subset of the right kind, every program sound,
// and the text comes back.
TEST(TPDFFonts, MixedScriptsAreEmbeddedSubsetsAndGiveTheirTextBack) {
    REQUIRE_FONT_JUDGES();
    TempDir dir;
    const std::string pdf = dir.File("fonts.pdf");
    WritePdf(pdf, {{"Liberation Sans", 0, "Hello, World"},
                   {"Liberation Sans", 1, "Bold ÄÖÜ"},
                   {"DejaVu Sans", 0, "Ελληνικά Кириллица ─┼─ mixed ÿ"}});
    EXPECT_EQ(test::QpdfProblems(pdf), "");
    const std::vector<FontRow> rows = PdfFonts(pdf);
    ASSERT_EQ(rows.size(), 4u);
    std::map<std::string, std::string> types;
    for (const FontRow& r : rows) {
        EXPECT_TRUE(r.embedded && r.subset) << r.name;
        ASSERT_GT(r.name.size(), 7u);
        EXPECT_EQ(r.name[6], '+') << r.name;
        types[r.name.substr(7)] += r.type + ";";
    }
    EXPECT_EQ(types["Liberation Sans"], "TrueType;");
    EXPECT_EQ(types["Liberation Sans Bold"], "TrueType;");
    EXPECT_EQ(types["DejaVu Sans"], "CID TrueType;TrueType;");
    EXPECT_EQ(ExpectSaneFontPrograms(pdf, dir), 4);
    EXPECT_EQ(PdfText(pdf), "Hello, World\nBold ÄÖÜ\nΕλληνικά Кириллица ─┼─ mixed ÿ\n");
}

// TT0 writes the shown codes' range with zero widths between and a line break
// after each multiple of 16; bold is a font of its own; fonts never selected
// for text are not written, and one selected without text still has a valid
// code range.
TEST(TPDFFonts, SingleByteDictionaryWidthsAndUnusedFonts) {
    REQUIRE_FONT_JUDGES();
    TempDir dir;
    const std::string pdf = dir.File("widths.pdf");
    {
        TPDFDocument doc;
        doc.SetFileName(pdf);
        doc.BeginDoc();
        ShowLine(doc, doc.Page(0), {"Arial", 0, "QA"}, 700);
        ShowLine(doc, doc.Page(0), {"Arial", 1, "B"}, 680);
        doc.Fonts().GetFont("DejaVu Serif", 0, false);
        doc.Fonts().GetFont("DejaVu Serif", 0, true);
        // Selected but showing nothing: written for the space alone.
        doc.Page(0).SetFont(doc.Fonts().GetFont("Liberation Serif", 0, false));
        doc.EndDoc();
    }
    EXPECT_EQ(test::QpdfProblems(pdf), "");
    const test::ParsedPdf parsed = test::ParsePdf(pdf);
    const std::string page = parsed.Object(2);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page, m, std::regex(R"(/TT0 (\d+) 0 R)"))) << page;
    const std::string tt0 = parsed.Object(std::stoi(m[1]));
    EXPECT_TRUE(std::regex_search(tt0, std::regex(R"(/BaseFont /[A-Y]{6}\+Liberation#20Sans\r\n)")))
        << tt0;
    EXPECT_NE(tt0.find("/FirstChar 65\r\n/LastChar 81\r\n/Encoding /WinAnsiEncoding\r\n"),
              std::string::npos);
    EXPECT_NE(tt0.find("/Widths [667 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n778 ]"), std::string::npos)
        << tt0;
    ASSERT_TRUE(std::regex_search(page, m, std::regex(R"(/TT1 (\d+) 0 R)"))) << page;
    const std::string tt1 = parsed.Object(std::stoi(m[1]));
    EXPECT_TRUE(
        std::regex_search(tt1, std::regex(R"(/BaseFont /[A-Y]{6}\+Liberation#20Sans#20Bold\r\n)")))
        << tt1;
    EXPECT_NE(tt1.find("/FirstChar 66\r\n/LastChar 66\r\n"), std::string::npos);
    EXPECT_EQ(parsed.bytes.find("DejaVu"), std::string::npos);
    EXPECT_EQ(PdfFonts(pdf).size(), 3u);
    EXPECT_EQ(ExpectSaneFontPrograms(pdf, dir), 3);
    std::smatch tt4;
    ASSERT_TRUE(std::regex_search(page, tt4, std::regex(R"(/TT4 (\d+) 0 R)"))) << page;
    EXPECT_NE(parsed.Object(std::stoi(tt4[1])).find("/FirstChar 32\r\n/LastChar 32\r\n"),
              std::string::npos);

    // One shown code: the program also carries the quotation mark, so it has
    // glyphs 0 to 2, "B" and '"', and its byte map finds both.
    const std::string program = EmbeddedProgram(parsed, std::stoi(m[1]));
    const auto tables = ProgramTables(program);
    ASSERT_TRUE(tables.count("maxp") && tables.count("cmap"));
    const std::string& maxp = tables.at("maxp");
    EXPECT_EQ((static_cast<uint8_t>(maxp[4]) << 8) | static_cast<uint8_t>(maxp[5]), 5);
    const std::string& cmap = tables.at("cmap");
    ASSERT_GE(cmap.size(), 20u + 262u);
    const std::string byteMap = cmap.substr(20 + 6, 256);
    EXPECT_EQ(byteMap[32], 2);
    EXPECT_EQ(byteMap['"'] + byteMap['B'], 3 + 4);
    EXPECT_EQ(byteMap['A'], 0);
}

// Accented letters are composites: their parts must come along, renumbered in
// the single-byte program and kept in place in the two-byte one (nested
// composites included), or they draw nothing.
TEST(TPDFFonts, CompositeGlyphsKeepTheirComponents) {
    REQUIRE_FONT_JUDGES();
    struct Case {
        const char* what;
        Line line;
    } const cases[] = {
        {"single-byte", {"Liberation Sans", 0, "Ä"}},
        {"two-byte", {"DejaVu Sans", 0, "Ǻ"}},
        {"two-byte, Cyrillic", {"DejaVu Sans", 0, "Ё"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string pdf = dir.File("composite.pdf");
        {
            TPDFDocument doc;
            doc.SetFileName(pdf);
            doc.BeginDoc();
            ShowLine(doc, doc.Page(0), c.line, 300, 400);
            doc.EndDoc();
        }
        EXPECT_EQ(test::QpdfProblems(pdf), "");
        EXPECT_EQ(ExpectSaneFontPrograms(pdf, dir), 1);
        EXPECT_EQ(PdfText(pdf), c.line.text + "\n");
        EXPECT_GT(DarkPixels(pdf, dir), 50);
    }
}

// A character the face lacks draws the first mapped glyph and the file stays
// sound; widths come from the glyph table.
TEST(TPDFFonts, TwoByteFontWidthsAndUnmappedCharacters) {
    REQUIRE_FONT_JUDGES();
    TempDir dir;
    const std::string pdf = dir.File("unmapped.pdf");
    {
        TPDFDocument doc;
        doc.SetFileName(pdf);
        doc.BeginDoc();
        TPDFFont& font = doc.Fonts().GetFont("Liberation Sans", 0, true);
        const auto face = fonts::FontFace::Open({"Liberation Sans", false, false});
        EXPECT_EQ(font.CharWidth(0x0416), face->AdvanceUnits(0x0416) * 1000 / face->UnitsPerEm());
        EXPECT_EQ(font.CharWidth(0x4E2D), font.CharWidth(0));
        EXPECT_EQ(font.SelectGlyph(0x4E2D), font.SelectGlyph(0x10FFFF));
        ShowLine(doc, doc.Page(0), {"Liberation Sans", 0, "Жизнь 中"}, 700);
        doc.EndDoc();
    }
    EXPECT_EQ(test::QpdfProblems(pdf), "");
    EXPECT_EQ(ExpectSaneFontPrograms(pdf, dir), 2);
    const test::ParsedPdf parsed = test::ParsePdf(pdf);
    EXPECT_TRUE(std::regex_search(parsed.bytes, std::regex(R"(/W\[(\d+\[\d+\])+\]\r\n)")));
    EXPECT_NE(PdfText(pdf).find("Жизнь"), std::string::npos);
}

// One shown character: two more glyphs join the program, the added one read
// as the quotation mark, and the shown one still reads as itself.
TEST(TPDFFonts, TwoByteFontWithOneCharacter) {
    REQUIRE_FONT_JUDGES();
    TempDir dir;
    const std::string pdf = dir.File("one.pdf");
    WritePdf(pdf, {{"Liberation Sans", 0, "Ж"}});
    EXPECT_EQ(test::QpdfProblems(pdf), "");
    EXPECT_EQ(ExpectSaneFontPrograms(pdf, dir), 1);
    EXPECT_EQ(PdfText(pdf), "Ж\n");
    const test::ParsedPdf parsed = test::ParsePdf(pdf);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(parsed.bytes, m, std::regex(R"(/ToUnicode (\d+) 0 R)")));
    const std::string map = FlateDecompress(parsed.StreamData(std::stoi(m[1])));
    EXPECT_NE(map.find("\r\n3 beginbfchar\r\r\n"), std::string::npos) << map;
    EXPECT_NE(map.find("> <0022>\r\r\n"), std::string::npos) << map;
    EXPECT_NE(map.find("> <0416>\r\r\n"), std::string::npos) << map;
    EXPECT_TRUE(
        std::regex_search(parsed.bytes, std::regex(R"(/W\[\d+\[\d+\]\d+\[\d+\]\d+\[\d+\]\]\r\n)")));
}

// A face on the non-embedded list is written by name only, without a subset
// tag, in both kinds.
TEST(TPDFFonts, NonEmbeddedFaceHasNoProgram) {
    REQUIRE_FONT_JUDGES();
    TempDir dir;
    const std::string pdf = dir.File("named.pdf");
    {
        TPDFDocument doc;
        doc.SetFileName(pdf);
        doc.BeginDoc();
        doc.Fonts().NonEmbeddedFonts.push_back("LIBERATION SERIF");
        ShowLine(doc, doc.Page(0), {"Liberation Serif", 0, "Serif Ж"}, 700);
        doc.EndDoc();
    }
    EXPECT_EQ(test::QpdfProblems(pdf), "");
    const std::vector<FontRow> rows = PdfFonts(pdf);
    ASSERT_EQ(rows.size(), 2u);
    for (const FontRow& r : rows) {
        EXPECT_EQ(r.name, "Liberation Serif");
        EXPECT_FALSE(r.embedded || r.subset);
    }
    EXPECT_EQ(test::ReadFile(pdf).find("/FontFile2"), std::string::npos);
    EXPECT_EQ(PdfText(pdf), "Serif Ж\n");
}

// The subsets draw what the installed faces draw: a page with embedded
// programs renders like the same page whose fonts the reader takes from the
// system, so the character maps pick the right glyphs.
TEST(TPDFFonts, EmbeddedSubsetsDrawLikeTheFaces) {
    REQUIRE_FONT_JUDGES();
    TempDir dir;
    const std::vector<Line> lines = {{"Liberation Sans", 0, "Hello, ÄÖÜ quick 0123"},
                                     {"Liberation Serif", 0, "Serif: Wxyz"},
                                     {"Liberation Sans", 0, "Жизнь Ελληνικά"}};
    std::vector<std::string> pages;
    for (bool embed : {true, false}) {
        const std::string pdf = dir.File(embed ? "embedded.pdf" : "named.pdf");
        {
            TPDFDocument doc;
            doc.SetFileName(pdf);
            doc.BeginDoc();
            if (!embed)
                doc.Fonts().NonEmbeddedFonts = {"LIBERATION SANS", "LIBERATION SERIF"};
            double y = 780;
            for (const Line& line : lines) {
                ShowLine(doc, doc.Page(0), line, y, 30);
                y -= 40;
            }
            doc.EndDoc();
        }
        pages.push_back(GrayPage(pdf, dir));
    }
    ASSERT_EQ(pages[0].size(), pages[1].size());
    int dark = 0, differing = 0;
    for (size_t i = 0; i < pages[0].size(); ++i) {
        const int a = static_cast<uint8_t>(pages[0][i]), b = static_cast<uint8_t>(pages[1][i]);
        dark += a < 128 ? 1 : 0;
        differing += std::abs(a - b) > 96 ? 1 : 0;
    }
    EXPECT_GT(dark, 2000);
    EXPECT_LT(differing, dark / 50) << "of " << dark << " dark pixels";
}

}  // namespace
}  // namespace cvp::pdf
