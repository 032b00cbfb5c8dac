// Text converted from metafiles, judged by PDF readers: a page recorded the
// way the page printer records it, and third-party metafiles whose strings
// emf2svg-conv reads out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "FontTestSupport.h"
#include "PdfTestSupport.h"
#include "emf/EmfReader.h"
#include "emf/EmfRecorder.h"
#include "fonts/FontService.h"
#include "helpers/Judges.h"
#include "pdf/EmfBuild.h"
#include "pdf/document/TPDFCompressionStream.h"
#include "pdf/metafile/MetafileToPDF.h"

namespace cvp::pdf {
namespace {

using test::HaveTool;
using test::ReadFile;
using test::RunCommand;
using test::ShellQuote;
using test::TempDir;

// Decodes UTF-8 into code points from the lead byte alone, without checking continuation bytes; a
// sequence cut off at the end yields a code point built from the bytes present.
std::u32string Utf32(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<uint8_t>(utf8[i]);
        // Lead bytes below 0x80 stand alone, below 0xE0 take one continuation byte, below 0xF0
        // two, higher three; the mask keeps 5, 4 or 3 payload bits, e.g. 0xC3 0xAF gives (0x03 <<
        // 6) | 0x2F = 0xEF.
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra && i + size_t(k) < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + size_t(k)]) & 0x3F);
        out += cp;
        i += size_t(extra) + 1;
    }
    return out;
}

std::vector<std::string> Tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

struct Word {
    double xMin, yMin, xMax;
    std::string text;
};

// Runs pdftotext -bbox into an HTML file and reads back one <word> element per line by regex;
// lines without one are skipped, and a failed run is reported but the file is still read.
std::vector<Word> BboxWords(const std::string& pdf, const std::string& html) {
    auto run = RunCommand("pdftotext -bbox " + ShellQuote(pdf) + " " + ShellQuote(html) + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<Word> words;
    std::istringstream in(ReadFile(html));
    std::regex word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)"[^>]*>([^<]*)</word>)re");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, word))
            words.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), m[4]});
    }
    return words;
}

// Latin with accents and the euro sign, Greek, Cyrillic and box drawing; every character lies in
// the Basic Multilingual Plane, so each fits one UTF-16 unit when recorded.
const char* const kLines[] = {
    "The quick brown fox jumps over the lazy dog, 0123456789 (€ naïve café)",
    "Καλημέρα κόσμε, ελληνικά γράμματα",
    "Съешь же ещё этих мягких французских булок",
    "┌──────┬──────┐",
    "│ left │ more │",
    "└──────┴──────┘",
    "Mixed Ω and Ж with ─ and ÿ inside",
};

// The tables of a face or of an embedded program that tell a glyph's
// advance and outline.
struct FaceTables {
    std::vector<uint8_t> head, hhea, hmtx, loca, maxp, glyf;
    explicit FaceTables(const fonts::FontFace& face) {
        auto table = [&face](const char* tag) {
            return face.Table(fonts::MakeTag(tag[0], tag[1], tag[2], tag[3]));
        };
        head = table("head"), hhea = table("hhea"), hmtx = table("hmtx");
        loca = table("loca"), maxp = table("maxp"), glyf = table("glyf");
    }
    // Reads the tables from a program's tag-to-bytes map; a tag the map lacks leaves that table
    // empty.
    explicit FaceTables(const std::map<std::string, std::string>& program) {
        auto table = [&program](const char* tag) {
            auto it = program.find(tag);
            return it == program.end() ? std::vector<uint8_t>()
                                       : std::vector<uint8_t>(it->second.begin(), it->second.end());
        };
        head = table("head"), hhea = table("hhea"), hmtx = table("hmtx");
        loca = table("loca"), maxp = table("maxp"), glyf = table("glyf");
    }
    // Big-endian 16-bit read; at() throws std::out_of_range instead of reading past a short table.
    static uint32_t U16(const std::vector<uint8_t>& d, size_t at) {
        return uint32_t(d.at(at) << 8 | d.at(at + 1));
    }
    // numGlyphs sits at offset 4 of maxp.
    uint32_t Glyphs() const { return U16(maxp, 4); }
    uint32_t Advance(uint32_t glyph) const {
        // numberOfHMetrics, at offset 34 of hhea, counts the 4-byte hmtx entries; glyphs past the
        // last entry share its advance, hence the clamp, e.g. with 3 entries glyph 7 reads the
        // entry at byte 8.
        return U16(hmtx, 4 * std::min(glyph, U16(hhea, 34) - 1));
    }
    // The glyph's outline data.
    std::string Outline(uint32_t glyph) const {
        auto at = [&](uint32_t g) -> size_t {
            // indexToLocFormat at offset 50 of head picks 32-bit loca offsets, read as two halves,
            // or 16-bit ones stored halved, so a short entry of 40 means byte 80; the outline runs
            // up to the next glyph's offset.
            return U16(head, 50) ? (U16(loca, 4 * g) << 16 | U16(loca, 4 * g + 2))
                                 : 2 * U16(loca, 2 * g);
        };
        return std::string(glyf.begin() + long(at(glyph)), glyf.begin() + long(at(glyph + 1)));
    }
};

// Two-byte codes appear in the content's hex strings as four uppercase digits, so glyph 0x107
// becomes 0107.
std::string Hex4(uint32_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
}

}  // namespace

// A page recorded at 300 pixels per inch with the advances the fonts give,
// one EXTTEXTOUTW per line as the page printer writes them: the readers get
// the text back, and each line lands where the recording put it.
TEST(TEMWTextJudges, RecordedLinesComeBackInPlace) {
    for (const char* tool : {"qpdf", "pdftotext"})
        if (!HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed";
    for (const char* face : {"Courier New", "Arial"}) {
        SCOPED_TRACE(face);
        // 50 pixels at 300 per inch is 1/6 inch, which is 12 points.
        const int em = 50;  // 12 points
        auto measure = fonts::FontFace::Open({face, false, false});
        emf::EmfRecorder rec({300, 300, 2480, 3508}, 2480, 3508);
        rec.SetBkModeTransparent();
        rec.SetTextAlignTopLeft();
        // Dots in two corners make the drawing the whole sheet.
        rec.SelectPen(emf::EmfPenStyle::Solid, 1, emf::Rgb(0, 0, 0));
        rec.MoveTo(0, 0);
        rec.LineTo(1, 0);
        rec.MoveTo(2478, 3507);
        rec.LineTo(2479, 3507);
        emf::EmfFont font;
        font.faceName = std::u16string(face, face + std::string_view(face).size());
        font.emHeightPx = em;
        rec.SelectFont(font);
        struct Placed {
            int x, y, width;
        };
        std::vector<Placed> placed;
        int y = 300;
        for (const char* line : kLines) {
            std::u16string text;
            std::vector<int32_t> advances;
            int width = 0;
            // Each advance is the font's measure at 50 pixels and the width is their sum, so the
            // expected right edge below follows the recorded advances exactly.
            for (char32_t c : Utf32(line)) {
                text += char16_t(c);
                advances.push_back(measure->Advance(c, em));
                width += advances.back();
            }
            rec.TextOut(240, y, text, advances);
            placed.push_back({240, y, width});
            // Lines are 70 pixels apart, well over the half font size used below to tell one
            // line's words from the next.
            y += 70;
        }
        std::vector<uint8_t> emf = rec.Finish();

        TempDir tmp;
        std::string pdf = tmp.File("lines.pdf");
        ConvertMetafileToPDF(emf, pdf, "lines");
        EXPECT_EQ(test::QpdfProblems(pdf), "");

        auto text = RunCommand("pdftotext -enc UTF-8 " + ShellQuote(pdf) + " - 2>&1");
        ASSERT_EQ(text.exitCode, 0) << text.output;
        // Every line must come back whole from the plain text output.
        for (const char* line : kLines)
            EXPECT_NE(text.output.find(line), std::string::npos) << line << "\n" << text.output;

        // pdftotext puts a word's top at the baseline less the ascent of the
        // font's descriptor; the recording put the cell's top at y, one
        // ascent of the face's cell above the baseline.
        emf::EmfReader reader(emf);
        TMetafilePageFit fit = FitMetafilePage(reader.Header());
        double px = fit.PointsPerPixelX, py = fit.PointsPerPixelY;
        std::smatch m;
        std::string raw = ReadFile(pdf);
        // Both ascents are in thousandths of an em; the first /Ascent in the file is taken, and
        // without one the two are equal and no correction applies.
        int cellAscent = measure->Metrics(1000).ascent;
        int descriptorAscent = cellAscent;
        if (std::regex_search(raw, m, std::regex(R"(/Ascent (-?\d+))")))
            descriptorAscent = std::stoi(m[1]);
        double size = em * py;
        std::vector<Word> words = BboxWords(pdf, tmp.File("lines.html"));
        for (size_t i = 0; i < std::size(kLines); ++i) {
            SCOPED_TRACE(kLines[i]);
            std::vector<std::string> tokens = Tokens(kLines[i]);
            // Worked: at 0.24 points per pixel size is 12 points, and a cell ascent of 900 against
            // a descriptor ascent of 700 moves the expected top of the line at y = 300 from 72 to
            // 72 + 12 * 200 / 1000 = 74.4 points.
            double top = placed[i].y * py + size * (cellAscent - descriptorAscent) / 1000.0;
            const Word* first = nullptr;
            const Word* last = nullptr;
            for (const Word& w : words) {
                // Only words whose top lies within half a font size of the expected top belong to
                // this line.
                if (std::fabs(w.yMin - top) > size / 2)
                    continue;
                // The first match opens the line while the last match closes it, so the first and
                // last tokens are found even when a token repeats.
                if (!first && w.text == tokens.front())
                    first = &w;
                if (w.text == tokens.back())
                    last = &w;
            }
            ASSERT_TRUE(first && last);
            EXPECT_NEAR(first->xMin, placed[i].x * px, 0.5);
            EXPECT_NEAR(first->yMin, top, 0.5);
            // The line ends where its recorded advances end: no drift.
            EXPECT_NEAR(last->xMax, (placed[i].x + placed[i].width) * px, 0.5);
        }
    }
}

// Third-party metafiles with text: every word that emf2svg-conv reads from
// their text records comes back from the PDF.
TEST(TEMWTextJudges, FixtureTextComesBack) {
    const std::string dir = std::string(CVP_FIXTURES_DIR) + "/emf-public/";
    if (!test::FileExists(dir + "test-002.emf"))
        CVP_MISSING_FIXTURES() << dir;
    for (const char* tool : {"pdftotext", "emf2svg-conv", "qpdf"})
        if (!HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed";
    for (const char* name : {"test-002", "test-018", "test-060", "test-082", "test-088"}) {
        SCOPED_TRACE(name);
        TempDir tmp;
        std::string emfPath = dir + name + ".emf";
        std::string svg = tmp.File("out.svg"), pdf = tmp.File("out.pdf");
        auto conv = RunCommand("emf2svg-conv -i " + ShellQuote(emfPath) + " -o " + ShellQuote(svg) +
                               " 2>&1");
        ASSERT_EQ(conv.exitCode, 0) << conv.output;
        std::string bytes = ReadFile(emfPath);
        ConvertMetafileToPDF(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), pdf, name);
        EXPECT_EQ(test::QpdfProblems(pdf), "");
        auto text = RunCommand("pdftotext -enc UTF-8 " + ShellQuote(pdf) + " - 2>&1");
        ASSERT_EQ(text.exitCode, 0) << text.output;
        std::vector<std::string> got = Tokens(text.output);
        // A set: each word need only occur somewhere in the PDF's text, in any order.
        std::set<std::string> have(got.begin(), got.end());

        std::string svgText = ReadFile(svg);
        // The capture stops at the first ']', so a string containing one is checked only up to it.
        std::regex cdata(R"(<!\[CDATA\[([^\]]*)\]\]>)");
        size_t expected = 0;
        for (auto it = std::sregex_iterator(svgText.begin(), svgText.end(), cdata);
             it != std::sregex_iterator(); ++it) {
            for (const std::string& word : Tokens((*it)[1])) {
                ++expected;
                EXPECT_TRUE(have.count(word)) << word;
            }
        }
        // More than 20 words keeps a fixture or SVG that yields almost no text from passing
        // trivially.
        EXPECT_GT(expected, 20u);
    }
}

// Text recorded as glyph indexes (as shaping programs record it) draws those
// glyphs, also the ones that no character maps to.
TEST(TEMWTextJudges, GlyphIndexesDrawTheirOwnGlyphs) {
    REQUIRE_FONT_JUDGES();
    auto face = fonts::FontFace::Open({"Arial", false, false});
    const FaceTables tables(*face);
    const uint32_t upem = uint32_t(face->UnitsPerEm());
    std::vector<bool> mapped(tables.Glyphs(), false);
    // Marks every glyph that some BMP character maps to, skipping surrogate code units; indexes at
    // or past numGlyphs are ignored.
    for (char32_t c = 1; c <= 0xFFFF; ++c)
        if (uint32_t g = face->GlyphIndex(c); g < mapped.size() && !(c >= 0xD800 && c <= 0xDFFF))
            mapped[g] = true;
    std::u16string unmapped;
    // Takes the first three glyphs with no character whose advance is at least a third of an em
    // and whose outline exceeds 10 bytes, so each visibly inks the page; glyph 0 is never taken.
    for (uint32_t g = 1; g < mapped.size() && unmapped.size() < 3; ++g)
        if (!mapped[g] && tables.Advance(g) >= upem / 3 && tables.Outline(g).size() > 10)
            unmapped += char16_t(g);
    ASSERT_EQ(unmapped.size(), 3u) << "the face has no glyphs without a character";

    // Greek, so that the text drawn by characters also goes to the two-byte font.
    const std::u16string greek = u"\u03A9\u03BC\u03AD\u03B3\u03B1";
    std::u16string greekGlyphs;
    for (char16_t c : greek)
        greekGlyphs += char16_t(face->GlyphIndex(c));
    const int em = 100;
    // Dx in logical units from the face's advances, advance * em / upem rounded, e.g. 1229 units
    // of a 2048-unit em at em 100 give 60.01, written as 60.
    auto advances = [&](const std::u16string& glyphs) {
        std::vector<int32_t> dx;
        for (char16_t g : glyphs)
            dx.push_back(int32_t(std::lround(double(tables.Advance(g)) * em / upem)));
        return dx;
    };
    test::FontSpec font;
    font.height = -em;
    // The Greek line by glyph index or by character; a second line of glyph
    // indexes, placed as the glyphs without a character are.
    auto write = [&](const std::string& pdf, bool greekByGlyphs, const std::u16string& second) {
        test::EmfBuild b(999, 399);
        test::Font(b, font);
        if (greekByGlyphs)
            test::Text(b, test::W(greekGlyphs, advances(greekGlyphs))
                              .At(50, 30)
                              .Options(emf::ETO_GLYPH_INDEX));
        else
            test::Text(b, test::W(greek, advances(greekGlyphs)).At(50, 30));
        if (!second.empty())
            test::Text(
                b, test::W(second, advances(unmapped)).At(50, 230).Options(emf::ETO_GLYPH_INDEX));
        std::vector<uint8_t> bytes = b.Bytes();
        ConvertMetafileToPDF(bytes, pdf, "glyphs");
        EXPECT_EQ(test::QpdfProblems(pdf), "");
    };
    TempDir tmp;
    const std::string byGlyphs = tmp.File("glyphs.pdf"), byChars = tmp.File("chars.pdf");
    const std::string notdefs = tmp.File("notdefs.pdf");
    // Three pages: Greek and the unmapped glyphs by index, Greek by characters alone, and Greek by
    // index with a second line of glyph 0, which TrueType reserves for .notdef.
    write(byGlyphs, true, unmapped);
    write(byChars, false, u"");
    write(notdefs, true, std::u16string(unmapped.size(), u'\0'));

    // The content shows the recorded glyph indexes, widths and outlines
    // come from those glyphs.
    const test::ParsedPdf parsed = test::ParsePdf(byGlyphs);
    std::string shown, widths;
    int type0 = 0;
    // Collects hex strings shown with Tj from form streams in order, keeps the last /W array seen
    // and the number of the last Type0 font.
    for (const auto& [n, offset] : parsed.offsets) {
        const std::string object = parsed.Object(n);
        if (object.find("/Subtype /Form") != std::string::npos) {
            const std::string content = FlateDecompress(parsed.StreamData(n));
            std::regex hex("<([0-9A-F]*)> Tj");
            for (auto it = std::sregex_iterator(content.begin(), content.end(), hex);
                 it != std::sregex_iterator(); ++it)
                shown += (*it)[1];
        }
        std::smatch m;
        if (std::regex_search(object, m, std::regex(R"(/W\[(.*)\])")))
            widths = m[1];
        if (object.find("/Subtype /Type0") != std::string::npos)
            type0 = n;
    }
    std::string expected;
    for (char16_t g : greekGlyphs + unmapped)
        expected += Hex4(g);
    EXPECT_EQ(shown, expected);
    const std::string program = test::EmbeddedProgram(parsed, type0);
    ASSERT_FALSE(program.empty());
    const FaceTables subset(test::ProgramTables(program));
    for (char16_t g : greekGlyphs + unmapped) {
        SCOPED_TRACE(int(g));
        // The subset keeps the face's numbering; outlines are padded to four bytes.
        const std::string outline = tables.Outline(g);
        // Compared as a prefix, since the subset may add padding after the face's bytes.
        EXPECT_EQ(subset.Outline(g).substr(0, outline.size()), outline);
        // The /W array must list each glyph as index[width], the width in thousandths of an em
        // truncated, e.g. advance 1229 of 2048 gives 600.
        EXPECT_NE(widths.find(std::to_string(g) + "[" +
                              std::to_string(tables.Advance(g) * 1000 / upem) + "]"),
                  std::string::npos)
            << widths;
    }
    EXPECT_GE(test::ExpectSaneFontPrograms(byGlyphs, tmp), 1);

    // Drawn by glyph index, the Greek line looks exactly as drawn by
    // character; the glyphs without a character are drawn, and not as .notdef.
    EXPECT_NE(test::PdfText(byGlyphs).find("\u03A9\u03BC\u03AD\u03B3\u03B1"), std::string::npos);
    const std::string glyphsPage = test::GrayPage(byGlyphs, tmp);
    const std::string charsPage = test::GrayPage(byChars, tmp);
    const std::string notdefsPage = test::GrayPage(notdefs, tmp);
    ASSERT_EQ(glyphsPage.size(), charsPage.size());
    ASSERT_EQ(glyphsPage.size(), notdefsPage.size());
    ASSERT_FALSE(glyphsPage.empty());
    // The upper half holds the Greek line, the lower half the second line: the glyph and character
    // pages match above, the character page is blank below, and the glyph page is inked below and
    // differs there from the glyph 0 page.
    const size_t half = glyphsPage.size() / 2;
    EXPECT_TRUE(glyphsPage.compare(0, half, charsPage, 0, half) == 0);
    auto dark = [](std::string_view pixels) {
        return std::count_if(pixels.begin(), pixels.end(),
                             [](char p) { return static_cast<uint8_t>(p) < 128; });
    };
    EXPECT_GT(dark(std::string_view(charsPage).substr(0, half)), 50);
    EXPECT_EQ(dark(std::string_view(charsPage).substr(half)), 0);
    EXPECT_GT(dark(std::string_view(glyphsPage).substr(half)), 50);
    EXPECT_FALSE(glyphsPage.compare(half, std::string::npos, notdefsPage, half) == 0);
}

}  // namespace cvp::pdf
