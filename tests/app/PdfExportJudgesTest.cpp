// The saved PDF judged by independent readers: qpdf for structure, poppler
// for text, order, fonts and word positions, ots-sanitize for the embedded
// font programs.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "app/LayoutJob.h"
#include "app/WordPlacement.h"
#include "document/DocumentPdfExport.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"

using cvp::test::ExpectedWordTop;
using cvp::test::HaveTool;
using cvp::test::Placed;
using cvp::test::PopplerWords;
using cvp::test::ReadFile;
using cvp::test::RecordedFirstWords;
using cvp::test::RunProgram;
using cvp::test::TempFolder;
using cvp::test::Word;

namespace {

// The export puts each page's drawing 15 points from the left and top edges.
constexpr double kOrigin = 15;

// Lines with blanks collapsed and empty ones dropped: pdftotext's column
// spacing is its own guess, the words and their order are not.
std::vector<std::string> Words(std::string text) {
    // A form feed or CR anywhere becomes a line break, so text on both sides of a page break is
    // never joined into one line.
    for (char& c : text)
        if (c == '\f' || c == '\r')
            c = '\n';
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // Each line is split on whitespace and rejoined with single spaces, e.g. "  A\t\tB " becomes
    // "A B"; lines with no words are dropped.
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word, joined;
        while (words >> word)
            joined += (joined.empty() ? "" : " ") + word;
        if (!joined.empty())
            lines.push_back(joined);
    }
    return lines;
}

// bytes is what is written to disk; utf8 is what pdftotext is expected to return for it.
struct Report {
    const char* name;
    std::string bytes;
    std::string utf8;  // the same text in UTF-8, for comparison
};

// The windows1252 report has 130 CRLF lines, with a form feed after i = 44, 89 and 129 (three page
// breaks). cp1252AsUtf8 is built in step with it, holding the same line with each high byte
// written as its UTF-8 character and LF endings.
std::vector<Report> Reports() {
    std::string cp1252, cp1252AsUtf8;
    for (int i = 0; i < 130; ++i) {
        std::string n = std::to_string(1000 + i);
        cp1252 += "ACCT-" + n + "\tCaf\xe9 M\xfcller \x80 " + n + ".00\tSo\xdf \x93quoted\x94\r\n";
        cp1252AsUtf8 += "ACCT-" + n + "\tCaf\u00e9 M\u00fcller \u20ac " + n +
                        ".00\tSo\u00df \u201cquoted\u201d\n";
        if (i % 45 == 44) {
            cp1252 += "\f";
            cp1252AsUtf8 += "\f";
        }
    }
    std::string utf8;
    for (int i = 0; i < 70; ++i) {
        std::string n = std::to_string(i);
        utf8 +=
            "Line " + n + " \u039b\u03bf\u03b3\u03b1\u03c1\u03b9\u03b1\u03c3\u03bc\u03cc\u03c2 " +
            "\u0421\u0447\u0451\u0442\t\u2502 \u00e9t\u00e9 \u2500\u2500 \u250c\u2510 " + n + "\n";
        // At i = 20 a form feed starts a new page that opens with a box-drawing line.
        if (i == 20)
            utf8 += "\f\u2554\u2550\u2550\u2557 box \u2551 page\n";
    }
    // For the UTF-8 report the bytes are their own expected text.
    return {{"windows1252", cp1252, cp1252AsUtf8}, {"utf8", utf8, utf8}};
}

// Options for a PDF export with no printer and no progress output; only the input path varies.
cvp::app::CliOptions Options(const std::string& input) {
    cvp::app::CliOptions o;
    o.action = cvp::app::Action::Pdf;
    o.input = input;
    o.noPrinter = true;
    o.quiet = true;
    return o;
}

// Saves a report the way the command line does and returns the layout.
cvp::app::LayoutJob Save(const std::string& input, const std::string& pdf, int zoom = 100) {
    // The report's path is used as the PDF title, and zoom scales the export only, not the layout.
    cvp::app::LayoutJob job = cvp::app::RunLayout(Options(input));
    cvp::document::PdfExportSettings settings;
    settings.zoomPercent = zoom;
    settings.title = input;
    cvp::document::ExportDocumentToPDF(*job.pagePrinter, pdf, settings);
    return job;
}

// Unlike the variants in the other files, this also requires qpdf to write nothing to stderr.
void ExpectQpdfClean(const std::string& pdf) {
    auto check = RunProgram({"qpdf", "--check", pdf});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
    EXPECT_EQ(check.err, "");
}

}  // namespace

TEST(PdfExportJudges, ReadersGetBackTextFontsAndPositions) {
    // Each reader must be installed; a missing one is reported by name through CVP_MISSING_JUDGE.
    for (const char* tool : {"qpdf", "pdftotext", "pdffonts", "ots-sanitize"})
        if (!HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed";
    for (const Report& report : Reports()) {
        SCOPED_TRACE(report.name);
        TempFolder tmp;
        std::string input = tmp.Write("report.txt", report.bytes);
        std::string pdf = tmp.File("report.pdf");
        cvp::app::LayoutJob job = Save(input, pdf);
        ExpectQpdfClean(pdf);

        // -layout keeps each line's words on one output line; Words then removes pdftotext's own
        // spacing, so only words and their order are compared.
        auto text = RunProgram({"pdftotext", "-layout", "-enc", "UTF-8", pdf, "-"});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        EXPECT_EQ(Words(text.out), Words(report.utf8));

        // Every font is an embedded subset, and every program is sound.
        auto fonts = RunProgram({"pdffonts", pdf});
        // ASSERT stops this report's checks if pdffonts itself fails, since its rows would be
        // meaningless.
        ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
        std::istringstream rows(fonts.out);
        std::string row;
        int fontCount = 0;
        while (std::getline(rows, row)) {
            if (row.rfind("name", 0) == 0 || row.rfind("----", 0) == 0 || row.empty())
                continue;
            std::istringstream cols(row);
            std::vector<std::string> c;
            for (std::string s; cols >> s;)
                c.push_back(s);
            // Columns are counted from the end because the name and type columns can contain
            // spaces. The row must end in emb, sub, uni and a two-part object ID, so c[size-5] is
            // emb and c[size-4] is sub; for a row ending "yes yes yes 12 0", c[size-2] is "12".
            ASSERT_GE(c.size(), 6u) << row;
            EXPECT_EQ(c[c.size() - 5], "yes") << "not embedded: " << row;
            EXPECT_EQ(c[c.size() - 4], "yes") << "not a subset: " << row;
            ++fontCount;
        }
        EXPECT_GE(fontCount, 1);
        std::string raw = ReadFile(pdf);
        // Each /FontFile2 reference gives the object number of one embedded TrueType program.
        std::regex fontFile(R"(/FontFile2 (\d+) 0 R)");
        int programs = 0;
        for (auto it = std::sregex_iterator(raw.begin(), raw.end(), fontFile);
             it != std::sregex_iterator(); ++it, ++programs) {
            std::string ttf = tmp.File("font" + std::to_string(programs) + ".ttf");
            // qpdf writes the decoded stream of that object into its own .ttf file through a shell
            // redirect; the paths are single-quoted for the shell.
            auto show = RunProgram({"sh", "-c",
                                    "qpdf --show-object=" + (*it)[1].str() +
                                        " --filtered-stream-data '" + pdf + "' > '" + ttf + "'"});
            ASSERT_EQ(show.exitCode, 0) << show.err;
            // Only the exit code matters; clean.ttf is overwritten on every run.
            auto ots = RunProgram({"ots-sanitize", ttf, tmp.File("clean.ttf")});
            EXPECT_EQ(ots.exitCode, 0) << "font program " << (*it)[1] << ": " << ots.out << ots.err;
        }
        // Each font listed by pdffonts must have exactly one program reference found in the raw
        // file.
        EXPECT_EQ(programs, fontCount);

        // Each line's first word lands where the layout put it.
        std::vector<Word> words = PopplerWords(pdf, tmp.File("bbox.html"));
        // Scale 1.0 at zoom 100, with the drawing moved by kOrigin in both directions.
        std::vector<Placed> expected = RecordedFirstWords(*job.pagePrinter, 1.0, kOrigin, kOrigin);
        ASSERT_FALSE(expected.empty());
        int misplaced = 0;
        for (const Placed& e : expected) {
            bool found = false;
            double top = ExpectedWordTop(e, pdf);
            for (const Word& w : words)
                if (w.page == e.page && std::abs(w.xMin - e.x) <= 0.5 &&
                    std::abs(w.yMin - top) <= 0.5 && w.text.rfind(e.word, 0) == 0)
                    found = true;
            // Only the first three misses are printed; the count covers them all.
            if (!found && ++misplaced <= 3)
                ADD_FAILURE() << "page " << e.page << ": \"" << e.word << "\" expected at " << e.x
                              << ", " << top;
        }
        EXPECT_EQ(misplaced, 0);
    }
}

// Two lines, the second indented four spaces, give two words with different x positions; at zoom
// 200 the expected positions use a scale of 2.0 while the origin stays at 15.
TEST(PdfExportJudges, PrintedSizeAtZoomHundredAndTwiceAtTwoHundred) {
    if (!HaveTool("pdftotext"))
        CVP_MISSING_JUDGE() << "pdftotext is not installed";
    TempFolder tmp;
    std::string input = tmp.Write("r.txt", "Alpha\n    Beta\n");
    for (int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        std::string pdf = tmp.File("r" + std::to_string(zoom) + ".pdf");
        cvp::app::LayoutJob job = Save(input, pdf, zoom);
        std::vector<Placed> expected =
            RecordedFirstWords(*job.pagePrinter, zoom / 100.0, kOrigin, kOrigin);
        std::vector<Word> words = PopplerWords(pdf, tmp.File("bbox.html"));
        // The report has exactly two words, so expected and found words can be paired by index.
        ASSERT_EQ(expected.size(), 2u);
        ASSERT_EQ(words.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(words[i].text, expected[i].word);
            EXPECT_NEAR(words[i].xMin, expected[i].x, 0.5);
            EXPECT_NEAR(words[i].yMin, ExpectedWordTop(expected[i], pdf), 0.5);
        }
    }
}
