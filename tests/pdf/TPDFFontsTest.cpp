// TrueType fonts in written files, judged by qpdf, pdffonts, ots-sanitize,
// pdftotext and pdftoppm.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "PdfTestSupport.h"
#include "pdf/TPDFCompressionStream.h"
#include "pdf/TPDFDocument.h"
#include "pdf/TPDFPage.h"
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
void ShowLine(TPDFDocument& doc, TPDFCanvas& canvas, const Line& line, double y) {
    const std::u32string text = Utf32(line.text);
    canvas.SetTextMatrix(0, 14, 40, y);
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

// Every embedded font program, inflated, passes ots-sanitize; returns how many.
int ExpectSaneFontPrograms(const std::string& pdf, const TempDir& dir) {
    const test::ParsedPdf parsed = test::ParsePdf(pdf);
    const std::regex fontFile(R"(/FontFile2 (\d+) 0 R)");
    int count = 0;
    for (auto it = std::sregex_iterator(parsed.bytes.begin(), parsed.bytes.end(), fontFile);
         it != std::sregex_iterator(); ++it, ++count) {
        const std::string program = FlateDecompress(parsed.StreamData(std::stoi((*it)[1])));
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

}  // namespace
}  // namespace cvp::pdf
