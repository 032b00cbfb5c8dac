// Compact pages (each recording drawn straight into its page, lines placed
// relative to the one before, shared resources) against pages that draw
// each recording through a form XObject: readers must see the same words at
// the same places, in fewer bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "app/LayoutJob.h"
#include "app/WordPlacement.h"
#include "document/DocumentPdfExport.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"

using cvp::test::HaveTool;
using cvp::test::PopplerWords;
using cvp::test::RunProgram;
using cvp::test::TempFolder;
using cvp::test::Word;

namespace {

// Builds 150 numbered lines that mix colour escape sequences, non-ASCII letters from several
// scripts and a tab, with the line number written twice so every line's words differ.
std::string Decorated() {
    std::string text;
    for (int i = 0; i < 150; ++i) {
        const std::string n = std::to_string(i);
        text += "\x1b[1;31m" + n + "\x1b[0m caf\u00e9 \u0421\u0447\u0451\u0442 \u2502\t" + n +
                " \u039b\u03bf\u03b3\u03bf\u03c2 end\n";
        // True at i = 69 and i = 139, so two form feeds split the text into at least three pages.
        if (i % 70 == 69)
            text += "\f";
    }
    return text;
}

std::string WideWindows1252() {
    std::string text;
    // Each line ends in CRLF and carries single high bytes; the run of '=' is 30 × (i % 7) long,
    // from 0 up to 180 at i % 7 == 6, so with wrap on the longer lines break.
    for (int i = 0; i < 90; ++i)
        text += "ACCT " + std::to_string(i) + " M\xfcller \x80 " + std::string(i % 7 * 30, '=') +
                " tail\r\n";
    return text;
}

}  // namespace

// The layout runs once per case, and both exports read the same pagePrinter, so any difference
// between the two PDFs comes only from the compactPages setting.
TEST(PdfCompactPages, SameWordsAtTheSamePlacesInFewerBytes) {
    // Each judging tool must be on the path; a missing one is reported through CVP_MISSING_JUDGE
    // with its name.
    for (const char* tool : {"qpdf", "pdftotext", "pdffonts"})
        if (!HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed";
    const struct {
        const char* name;
        std::string text;
        bool decorated;  // header, line numbers, bands: more fonts and paths
    } cases[] = {
        {"colour, two-byte text, decoration", Decorated(), true},
        {"wide Windows-1252, wrapped", WideWindows1252(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        cvp::app::CliOptions options;
        options.action = cvp::app::Action::Pdf;
        options.input = tmp.Write("report.txt", c.text);
        options.noPrinter = true;
        options.quiet = true;
        // The decorated case turns on the full header, line numbers from 1 and bar lines; the
        // other case wraps instead, so the two cases exercise different drawing.
        if (c.decorated) {
            options.headerPreset = cvp::pageprinter::THeaderPreset::hpFull;
            options.firstLineNumber = 1;
            options.barLines = 2;
        } else {
            options.wrap = true;
        }
        cvp::app::LayoutJob job = cvp::app::RunLayout(options);

        std::vector<Word> words[2];
        std::string pdfs[2];
        // Index 0 is the form XObject export and index 1 the compact one; words[i] and pdfs[i]
        // follow the same indexing below.
        for (int compact = 0; compact < 2; ++compact) {
            pdfs[compact] = tmp.File(compact ? "compact.pdf" : "forms.pdf");
            cvp::document::PdfExportSettings settings;
            settings.compactPages = compact == 1;
            cvp::document::ExportDocumentToPDF(*job.pagePrinter, pdfs[compact], settings);
            auto check = RunProgram({"qpdf", "--check", pdfs[compact]});
            EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
            EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
            // PopplerWords reuses the same bbox.html path for both files, overwriting it each
            // time.
            words[compact] = PopplerWords(pdfs[compact], tmp.File("bbox.html"));
        }
        // More than 100 words keeps the comparison from passing on a near-empty page, and equal
        // counts are required before words are paired by index.
        ASSERT_GT(words[0].size(), 100u);
        ASSERT_EQ(words[0].size(), words[1].size());
        int misplaced = 0;
        for (size_t i = 0; i < words[0].size(); ++i) {
            const Word& a = words[0][i];
            const Word& b = words[1][i];
            // Positions may differ by at most 0.01 points; only the first three misplaced words
            // are printed, but the counter keeps going so the check below sees them all.
            if ((a.page != b.page || a.text != b.text || std::abs(a.xMin - b.xMin) > 0.01 ||
                 std::abs(a.yMin - b.yMin) > 0.01) &&
                ++misplaced <= 3)
                ADD_FAILURE() << "\"" << a.text << "\" at " << a.xMin << ", " << a.yMin
                              << " on page " << a.page << " became \"" << b.text << "\" at "
                              << b.xMin << ", " << b.yMin << " on page " << b.page;
        }
        EXPECT_EQ(misplaced, 0);

        // The fonts are still embedded subsets.
        auto fonts = RunProgram({"pdffonts", pdfs[1]});
        std::istringstream rows(fonts.out);
        int listed = 0;
        for (std::string row; std::getline(rows, row);) {
            // Skips pdffonts' header row ("name…"), its dashed rule and blank lines, leaving one
            // row per font.
            if (row.rfind("name", 0) == 0 || row.rfind("----", 0) == 0 || row.empty())
                continue;
            ++listed;
            // Two adjacent "yes" columns are taken as the embedded and subset flags of the row.
            EXPECT_NE(row.find(" yes yes "), std::string::npos) << row;
        }
        // The decorated case draws with more fonts, so it must list at least three; the plain case
        // needs at least one.
        EXPECT_GE(listed, c.decorated ? 3 : 1);
        // The compact PDF must be strictly smaller than the form XObject one.
        EXPECT_LT(std::filesystem::file_size(pdfs[1]), std::filesystem::file_size(pdfs[0]));
    }
}
