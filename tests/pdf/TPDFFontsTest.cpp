// TrueType fonts in written files, judged by qpdf, pdffonts, ots-sanitize,
// pdftotext and pdftoppm.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "PdfTestSupport.h"
#include "pdf/EPDFError.h"
#include "pdf/TAnsiFontSubset.h"
#include "pdf/TPDFCompressionStream.h"
#include "pdf/TPDFDocument.h"
#include "pdf/TPDFPage.h"
#include "pdf/TPDFStandardFont.h"
#include "pdf/TPDFTrueTypeFont.h"
#include "pdf/TPDFTrueTypeUnicodeFont.h"
#include "support/Windows1252.h"

namespace cvp::pdf {
namespace {

using test::RunCommand;
using test::ShellQuote;
using test::TempDir;

#define REQUIRE_FONT_JUDGES()                                                              \
    for (const char* tool : {"qpdf", "pdffonts", "pdftotext", "ots-sanitize", "pdftoppm"}) \
        if (!test::HaveTool(tool))                                                         \
    GTEST_SKIP() << tool << " is not installed"

std::u32string Utf32(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<uint8_t>(utf8[i]);
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + size_t(k)]) & 0x3F);
        out += cp;
        i += size_t(extra) + 1;
    }
    return out;
}

struct Line {
    std::string face;
    int style = 0;
    std::string text;  // UTF-8
};

// Shows each line as the text converter does: runs of one character class,
// single-byte codes in the single-byte font, glyph indexes in the two-byte one.
void ShowLine(TPDFDocument& doc, TPDFCanvas& canvas, const Line& line, double y, double size = 14) {
    const std::u32string text = Utf32(line.text);
    canvas.SetTextMatrix(0, size, 40, y);
    size_t i = 0;
    while (i < text.size()) {
        const bool single = support::IsSingleByteChar(text[i]);
        TPDFFont& font = doc.Fonts().GetFont(line.face, line.style, !single);
        canvas.SetFont(font);
        if (single) {
            std::string bytes;
            for (; i < text.size() && support::IsSingleByteChar(text[i]); ++i)
                bytes += static_cast<char>(support::UnicodeToWindows1252(text[i]));
            font.MarkUsed(bytes);
            canvas.ShowText(bytes);
        } else {
            std::vector<uint16_t> glyphs;
            for (; i < text.size() && !support::IsSingleByteChar(text[i]); ++i)
                glyphs.push_back(font.SelectGlyph(text[i]));
            canvas.ShowGlyphs(glyphs.data(), glyphs.size());
        }
    }
}

void WritePdf(const std::string& path, const std::vector<Line>& lines) {
    TPDFDocument doc;
    doc.SetFileName(path);
    doc.SetAutoLaunch(false);
    doc.BeginDoc();
    double y = 780;
    for (const Line& line : lines) {
        ShowLine(doc, doc.Page(0), line, y);
        y -= 24;
    }
    doc.EndDoc();
}

struct FontRow {
    std::string name, type;
    bool embedded = false, subset = false;
};

// pdffonts' table, cut by the columns of its header.
std::vector<FontRow> PdfFonts(const std::string& pdf) {
    const test::CommandResult r = RunCommand("pdffonts " + ShellQuote(pdf) + " 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::istringstream in(r.output);
    std::string header;
    std::getline(in, header);
    const size_t typeAt = header.find("type"), encAt = header.find("encoding"),
                 embAt = header.find("emb");
    std::vector<FontRow> rows;
    for (std::string row; std::getline(in, row);) {
        if (row.rfind("---", 0) == 0 || row.size() < embAt + 7)
            continue;
        auto trim = [](std::string s) {
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        rows.push_back({trim(row.substr(0, typeAt)), trim(row.substr(typeAt, encAt - typeAt)),
                        row.substr(embAt, 3) == "yes", row.substr(embAt + 4, 3) == "yes"});
    }
    return rows;
}

// The directory's search fields, table alignment and checksums, and the
// whole-file sum that head.checkSumAdjustment makes 0xB1B0AFBA.
void ExpectTrueTypeChecksums(const std::string& program) {
    auto u16 = [&](size_t at) -> uint32_t {
        return at + 2 <= program.size() ? (static_cast<uint8_t>(program[at]) << 8) |
                                              static_cast<uint8_t>(program[at + 1])
                                        : 0;
    };
    auto u32 = [&](size_t at) { return (u16(at) << 16) | u16(at + 2); };
    auto sum = [&](size_t from, size_t size, size_t skip) {
        uint32_t total = 0;
        for (size_t i = 0; i < size; i += 4)
            if (i != skip)
                for (size_t k = 0; k < 4; ++k)
                    total += (i + k < size && from + i + k < program.size()
                                  ? uint32_t(static_cast<uint8_t>(program[from + i + k]))
                                  : 0u)
                             << (24 - 8 * k);
        return total;
    };
    const uint32_t count = u16(4);
    uint32_t power = 1, log = 0;
    while (power * 2 <= count)
        power *= 2, ++log;
    EXPECT_EQ(u16(6), power * 16);
    EXPECT_EQ(u16(8), log);
    EXPECT_EQ(u16(10), count * 16 - power * 16);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = 12 + 16 * size_t(i);
        const std::string tag = program.substr(entry, 4);
        const uint32_t offset = u32(entry + 8), length = u32(entry + 12);
        EXPECT_EQ(offset % 4, 0u) << tag;
        EXPECT_EQ(sum(offset, length, tag == "head" ? 8 : ~size_t{0}), u32(entry + 4)) << tag;
    }
    EXPECT_EQ(sum(0, program.size(), ~size_t{0}), 0xB1B0AFBAu);
}

// Every embedded font program, inflated, passes ots-sanitize; returns how many.
int ExpectSaneFontPrograms(const std::string& pdf, const TempDir& dir) {
    const test::ParsedPdf parsed = test::ParsePdf(pdf);
    const std::regex fontFile(R"(/FontFile2 (\d+) 0 R)");
    int count = 0;
    for (auto it = std::sregex_iterator(parsed.bytes.begin(), parsed.bytes.end(), fontFile);
         it != std::sregex_iterator(); ++it, ++count) {
        const std::string program = FlateDecompress(parsed.StreamData(std::stoi((*it)[1])));
        ExpectTrueTypeChecksums(program);
        const std::string ttf = dir.File("font" + std::to_string(count) + ".ttf");
        FILE* f = fopen(ttf.c_str(), "wb");
        fwrite(program.data(), 1, program.size(), f);
        fclose(f);
        const test::CommandResult ots = RunCommand("ots-sanitize " + ShellQuote(ttf) + " " +
                                                   ShellQuote(dir.File("clean.ttf")) + " 2>&1");
        EXPECT_EQ(ots.exitCode, 0) << "object " << (*it)[1] << ": " << ots.output;
    }
    return count;
}

// The non-empty lines pdftotext finds, each followed by "\n".
std::string PdfText(const std::string& pdf) {
    const std::string raw =
        RunCommand("pdftotext -enc UTF-8 " + ShellQuote(pdf) + " - 2>&1").output;
    std::istringstream in(raw);
    std::string text;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line != "\f")
            text += line + "\n";
    return text;
}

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

// Sfnt tables of a font program by tag.
std::map<std::string, std::string> ProgramTables(const std::string& program) {
    auto u16 = [&](size_t at) {
        return (static_cast<uint8_t>(program.at(at)) << 8) |
               static_cast<uint8_t>(program.at(at + 1));
    };
    auto u32 = [&](size_t at) { return (uint32_t(u16(at)) << 16) | uint32_t(u16(at + 2)); };
    std::map<std::string, std::string> tables;
    for (int i = 0; i < u16(4); ++i) {
        const size_t entry = 12 + 16 * size_t(i);
        tables[program.substr(entry, 4)] = program.substr(u32(entry + 8), u32(entry + 12));
    }
    return tables;
}

// The inflated program that the descriptor of a font dictionary names.
std::string EmbeddedProgram(const test::ParsedPdf& parsed, int fontObject) {
    std::smatch m;
    std::string font = parsed.Object(fontObject);
    if (std::regex_search(font, m, std::regex(R"(/DescendantFonts \[(\d+) 0 R)")))
        font = parsed.Object(std::stoi(m[1]));
    if (!std::regex_search(font, m, std::regex(R"(/FontDescriptor (\d+) 0 R)")))
        return {};
    const std::string descriptor = parsed.Object(std::stoi(m[1]));
    if (!std::regex_search(descriptor, m, std::regex(R"(/FontFile2 (\d+) 0 R)")))
        return {};
    return FlateDecompress(parsed.StreamData(std::stoi(m[1])));
}

// Dark pixels of page 1 rendered in grey at 72 dpi.
int DarkPixels(const std::string& pdf, const TempDir& dir) {
    const std::string base = dir.File("page");
    RunCommand("pdftoppm -gray -r 72 -singlefile " + ShellQuote(pdf) + " " + ShellQuote(base));
    const std::string pgm = test::ReadFile(base + ".pgm");
    std::istringstream header(pgm);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    header >> magic >> width >> height >> maxValue;
    const size_t start = pgm.size() - size_t(width) * size_t(height);
    int dark = 0;
    for (size_t i = start; i < pgm.size(); ++i)
        dark += static_cast<uint8_t>(pgm[i]) < 128 ? 1 : 0;
    return dark;
}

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

std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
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
    std::vector<uint8_t> cmap = {0,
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
    cmap.insert(cmap.end(), subtable.begin(), subtable.end());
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
