#pragma once
// Helpers for the font tests: text shown the way the converter shows it, and
// the readers that judge the written file and its embedded programs.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "PdfTestSupport.h"
#include "helpers/Judges.h"
#include "pdf/document/TPDFCanvas.h"
#include "pdf/document/TPDFDocument.h"

namespace cvp::pdf::test {

#define REQUIRE_FONT_JUDGES()                                                              \
    for (const char* tool : {"qpdf", "pdffonts", "pdftotext", "ots-sanitize", "pdftoppm"}) \
        if (!test::HaveTool(tool))                                                         \
    CVP_MISSING_JUDGE() << tool << " is not installed"

std::u32string Utf32(std::string_view utf8);

struct Line {
    std::string face;
    int style = 0;
    std::string text;  // UTF-8
};

// Shows a line as the text converter does: runs of one character class,
// single-byte codes in the single-byte font, glyph indexes in the two-byte one.
void ShowLine(TPDFDocument& doc, TPDFCanvas& canvas, const Line& line, double y, double size = 14);
// A one-page document with the lines one below the other.
void WritePdf(const std::string& path, const std::vector<Line>& lines);

struct FontRow {
    std::string name, type;
    bool embedded = false, subset = false;
};
// pdffonts' table, cut by the columns of its header.
std::vector<FontRow> PdfFonts(const std::string& pdf);

// The directory's search fields, table alignment and checksums, and the
// whole-file sum that head.checkSumAdjustment makes 0xB1B0AFBA.
void ExpectTrueTypeChecksums(const std::string& program);
// Every embedded font program, inflated, has sound checksums and passes
// ots-sanitize; returns how many there are.
int ExpectSaneFontPrograms(const std::string& pdf, const TempDir& dir);
// The non-empty lines pdftotext finds, each followed by "\n".
std::string PdfText(const std::string& pdf);

// Sfnt tables of a font program by tag.
std::map<std::string, std::string> ProgramTables(const std::string& program);
// The inflated program that the descriptor of a font dictionary names.
std::string EmbeddedProgram(const ParsedPdf& parsed, int fontObject);
// The pixels of page 1 rendered in grey at 72 dpi, one byte each.
std::string GrayPage(const std::string& pdf, const TempDir& dir);
// Dark pixels of page 1 rendered in grey at 72 dpi.
int DarkPixels(const std::string& pdf, const TempDir& dir);
// The lines of a text whose every line ends with CR LF.
std::vector<std::string> SplitCrLf(const std::string& text);

}  // namespace cvp::pdf::test
