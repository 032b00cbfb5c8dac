/*
 * Runs the built program with --emf2pdf on metafiles that EmfBuild writes into a temporary folder.
 * Where pdfinfo and qpdf are installed, it uses them to check the resulting page size and the
 * soundness of the file. Unreadable input, missing input and an unwritable output must each give
 * one error line, exit code 1 and no leftover files. Damaged or partly broken metafiles still
 * convert, with a warning that --quiet removes. The library's page export must count the same
 * broken records.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/DocumentPdfExport.h"
#include "emf/EmfRecordTypes.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"
#include "pdf/EmfBuild.h"

using cvp::pdf::test::EmfBuild;
using cvp::test::HaveTool;
using cvp::test::RunProgram;
using cvp::test::TempFolder;
using namespace cvp::emf;

namespace {

// Copies the builder's bytes into a string one for one, the form TempFolder::Write takes here.
std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// Counts newline characters, so a message ending in one newline counts 1, while a second line or a
// missing final newline changes the count.
int Lines(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

}  // namespace

TEST(Emf2PdfCommand, ConvertsOneMetafileToAPageThatFitsTheDrawing) {
    TempFolder tmp;
    // 400 x 200 pixels of 0.1 mm: a page of 40 x 20 mm.
    EmfBuild b(399, 199);
    b.R(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, 0x0000FF, 0}).R(EMR_SELECTOBJECT, {1});
    b.R(EMR_ELLIPSE, {0, 0, 399, 199});
    std::string in = tmp.Write("drawing.emf", Bytes(b.Bytes()));
    auto run = RunProgram({CVP_EXE_PATH, "--emf2pdf", in, tmp.File("drawing.pdf")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    if (!HaveTool("pdfinfo") || !HaveTool("qpdf"))
        CVP_MISSING_JUDGE() << "poppler-utils or qpdf is not installed";
    auto info = RunProgram({"pdfinfo", tmp.File("drawing.pdf")});
    EXPECT_NE(info.out.find("Pages:           1"), std::string::npos) << info.out;
    // 40 mm is 40 × 72 / 25.4 ≈ 113.4 points and 20 mm ≈ 56.7 points, which pdfinfo prints as 113
    // x 57.
    EXPECT_NE(info.out.find("Page size:       113 x 57 pts"), std::string::npos) << info.out;
    auto check = RunProgram({"qpdf", "--check", tmp.File("drawing.pdf")});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
}

TEST(Emf2PdfCommand, ErrorsAreOneLineAndLeaveNoFile) {
    TempFolder tmp;
    std::string good = tmp.Write("good.emf", Bytes(EmfBuild().R(EMR_LINETO, {9, 9}).Bytes()));
    std::string junk = tmp.Write("junk.emf", std::string(300, 'x'));
    struct Case {
        const char* name;
        std::string in, out, reason;
    } cases[] = {
        {"not a metafile", junk, tmp.File("junk.pdf"), "Not a readable enhanced metafile"},
        {"missing input", tmp.File("absent.emf"), tmp.File("absent.pdf"), "No such file"},
        {"output folder missing", good, tmp.File("no/such/folder/out.pdf"), ""},
    };
    for (const Case& c : cases) {
        auto run = RunProgram({CVP_EXE_PATH, "--emf2pdf", c.in, c.out});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(Lines(run.err), 1) << c.name << ": " << run.err;
        // rfind with start 0 can only match at the very beginning, so this asserts that the
        // message starts with the program name and the input path.
        EXPECT_EQ(run.err.rfind("cvpreview: " + c.in + ": ", 0), 0u) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << ": " << run.err;
        // No output file may be left behind in any case, even the one whose input is good.
        EXPECT_FALSE(std::filesystem::exists(c.out)) << c.name;
    }
    // Nothing but the inputs is left in the folder: no temporary files.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Path()))
        entries += e.is_regular_file();
    // Only good.emf and junk.emf were written, absent.emf never was, and none of the outputs may
    // exist, so any third regular file is a leftover.
    EXPECT_EQ(entries, 2);
}

TEST(Emf2PdfCommand, DamagedMetafileIsDrawnUpToTheDamageWithAWarning) {
    TempFolder tmp;
    std::vector<uint8_t> bytes = EmfBuild().R(EMR_RECTANGLE, {1, 1, 50, 50}).Bytes();
    bytes.resize(bytes.size() - 12);  // EMR_EOF runs past the end now
    std::string in = tmp.Write("cut.emf", Bytes(bytes));
    auto run = RunProgram({CVP_EXE_PATH, "--emf2pdf", in, tmp.File("cut.pdf")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The cut file still converts with exit code 0; the damage shows only as a warning on standard
    // error.
    EXPECT_NE(run.err.find("warning: drawn up to the damage"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(tmp.File("cut.pdf")));
    auto quiet = RunProgram({CVP_EXE_PATH, "--quiet", "--emf2pdf", in, tmp.File("cut2.pdf")});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
}

// A bitmap in a compression the converter does not read loses its record.
void BrokenBitmap(EmfBuild& b) {
    b.R(EMR_STRETCHDIBITS, {0,  0,   9,  9, 0,        0,  0,  0,  2, 2, 80,
                            40, 120, 16, 0, 0xCC0020, 10, 10, 40, 2, 2, 1 | 24 << 16,
                            1,  16,  0,  0, 0,        0,  0,  0,  0, 0});
}

TEST(Emf2PdfCommand, SkippedRecordsAreCountedByKindOnStandardError) {
    TempFolder tmp;
    EmfBuild b;
    BrokenBitmap(b);
    b.R(EMR_RECTANGLE, {1, 1, 50, 50});
    BrokenBitmap(b);
    std::string in = tmp.Write("bitmaps.emf", Bytes(b.Bytes()));
    auto run = RunProgram({CVP_EXE_PATH, "--emf2pdf", in, tmp.File("bitmaps.pdf")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The whole of standard error is one line: both broken bitmaps are counted and grouped under
    // their record name, while the rectangle between them is not counted.
    EXPECT_EQ(run.err,
              "cvpreview: " + in + ": warning: 2 records skipped as broken (2 STRETCHDIBITS)\n");
    EXPECT_TRUE(std::filesystem::exists(tmp.File("bitmaps.pdf")));
    auto quiet = RunProgram({CVP_EXE_PATH, "--quiet", "--emf2pdf", in, tmp.File("quiet.pdf")});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
}

// Saving laid-out pages as PDF (the window's Save as PDF, --pdf) counts what
// it could not convert, over all pages, for the same warning.
TEST(Emf2PdfCommand, ExportedPagesReportTheirSkippedRecords) {
    TempFolder tmp;
    cvp::pageprinter::TPageList pages;
    for (int i = 0; i < 2; ++i) {
        EmfBuild b;
        BrokenBitmap(b);
        b.R(EMR_RECTANGLE, {1, 1, 50, 50});
        // Store takes the page that Add returns; each page gets one broken bitmap and one
        // rectangle.
        pages.Store(pages.Add(100, 100), b.Bytes());
    }
    const std::string pdf = tmp.File("pages.pdf");
    const auto report = cvp::document::ExportPagesToPDF(pages, false, 300, 300, pdf, {});
    // One broken record per page, summed over both pages, gives 2, and SkippedRecordsText words it
    // as the command's warning does after its prefix.
    EXPECT_EQ(report.FailedRecords, 2);
    EXPECT_EQ(cvp::pdf::SkippedRecordsText(report),
              "2 records skipped as broken (2 STRETCHDIBITS)");
    if (!HaveTool("qpdf"))
        CVP_MISSING_JUDGE() << "qpdf is not installed";
    EXPECT_EQ(RunProgram({"qpdf", "--check", pdf}).exitCode, 0);
}
