// `cvpreview --print` against a private CUPS scheduler whose queues print
// into PDF files: what comes out of the queue is judged by poppler and qpdf.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

#include "app/LayoutJob.h"
#include "app/WordPlacement.h"
#include "helpers/CupsJobs.h"
#include "helpers/CupsTestServer.h"
#include "helpers/Judges.h"
#include "helpers/PdfSheets.h"
#include "helpers/RunProgram.h"
#include "printing/TSMPrinter.h"

using cvp::test::CupsJobLines;
using cvp::test::CupsTestServer;
using cvp::test::HaveTool;
using cvp::test::ReadFile;
using cvp::test::RunProgram;
using cvp::test::TempFolder;
using Strings = std::vector<std::string>;

namespace {

// A report of n pages, "PAGE-k" at the top of page k, a ledger line below.
std::string Report(int pages) {
    // Pages are joined by a form feed placed before every page after the first, so the text has no
    // trailing form feed. For example, Report(2) is "PAGE-1\n    ACCT-101  Widgets
    // 12.50\n\fPAGE-2\n    ACCT-102  Widgets  12.50\n".
    std::string text;
    for (int k = 1; k <= pages; ++k) {
        if (k > 1)
            text += "\f";
        text += "PAGE-" + std::to_string(k) + "\n    ACCT-" + std::to_string(100 + k) +
                "  Widgets  12.50\n";
    }
    return text;
}

// The first word of each sheet.
Strings SheetHeads(const std::string& pdf) {
    // A sheet with no words gives an empty string, since >> leaves first empty.
    Strings heads;
    for (const std::string& sheet : cvp::test::PdfSheetTexts(pdf)) {
        std::istringstream words(sheet);
        std::string first;
        words >> first;
        heads.push_back(first);
    }
    return heads;
}

// Captures the rest of the line after "key:" and its blanks; it returns "" when the key is absent
// or pdfinfo printed nothing. The key is used as a regex as it stands.
std::string PdfInfo(const std::string& pdf, const std::string& key) {
    auto run = RunProgram({"pdfinfo", pdf});
    std::smatch m;
    if (std::regex_search(run.out, m, std::regex(key + R"(:\s+([^\n]*))")))
        return m[1];
    return "";
}

// Unlike the PDF export tests, stderr is not checked here.
void ExpectQpdfClean(const std::string& pdf) {
    auto check = RunProgram({"qpdf", "--check", pdf});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
}

// One private scheduler serves every test in the suite. server_ stays null when the scheduler is
// unavailable, and SetUp skips each test with the reason before anything touches server_.
class PrintCommand : public ::testing::Test {
protected:
    // With an unavailability reason no server is created; the reason is reported per test in
    // SetUp.
    static void SetUpTestSuite() {
        if (!CupsTestServer::UnavailableReason().empty())
            return;
        server_ = new CupsTestServer();
        // A start failure is kept in startError_ rather than failing here, so each test fails on
        // it in SetUp with the message.
        if (!server_->Start())
            startError_ = server_->Error();
    }
    static void TearDownTestSuite() {
        // Deleting a null server_ is a no-op, so teardown also works when none was started.
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (std::string why = CupsTestServer::UnavailableReason(); !why.empty())
            CVP_MISSING_JUDGE() << why;
        for (const char* tool : {"pdftotext", "pdfinfo", "qpdf"})
            if (!HaveTool(tool))
                CVP_MISSING_JUDGE() << tool << " is not installed";
        ASSERT_TRUE(startError_.empty()) << startError_;
        // Jobs left from earlier tests must finish before the device files are removed, or a late
        // job could write a file again. Afterwards, any file found was written by this test's own
        // job.
        ASSERT_TRUE(cvp::test::WaitUntilJobsDone(*server_));
        for (const auto& queue : server_->Queues())
            std::filesystem::remove(server_->DevicePath(queue.name));
    }

    // Runs cvpreview --print with the arguments and waits for the queue.
    cvp::test::ProgramResult Print(const Strings& args) {
        // Adds --quiet, then appends the caller's arguments.
        Strings argv = {CVP_EXE_PATH, "--print", "--quiet"};
        argv.insert(argv.end(), args.begin(), args.end());
        auto result = RunProgram(argv);
        // EXPECT rather than ASSERT, so the result is still returned when the wait fails.
        EXPECT_TRUE(cvp::test::WaitUntilJobsDone(*server_)) << "the job did not finish";
        return result;
    }
    // The path of the PDF file that the queue's device writes.
    std::string Printed(const std::string& queue) { return server_->DevicePath(queue); }

    static CupsTestServer* server_;
    static std::string startError_;
    TempFolder tmp;
};

// Static members of the fixture shared by every test in the suite.
CupsTestServer* PrintCommand::server_ = nullptr;
std::string PrintCommand::startError_;

TEST_F(PrintCommand, EveryPageReachesTheQueueOnItsPaper) {
    std::string report = tmp.Write("report.txt", Report(3));
    struct Case {
        const char* queue;
        const char* size;
    } cases[] = {{"Office_A4", "595 x 842 pts"}, {"Home_Letter", "612 x 792 pts"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        auto run = Print({"--printer", c.queue, report});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        std::string out = Printed(c.queue);
        ASSERT_TRUE(std::filesystem::exists(out));
        ExpectQpdfClean(out);
        EXPECT_EQ(PdfInfo(out, "Pages"), "3");
        EXPECT_EQ(PdfInfo(out, "Page size").rfind(c.size, 0), 0u) << PdfInfo(out, "Page size");
        EXPECT_EQ(SheetHeads(out), (Strings{"PAGE-1", "PAGE-2", "PAGE-3"}));
    }
    // Without --printer the default queue prints.
    ASSERT_EQ(Print({report}).exitCode, 0);
    // The check reads Office_A4's file, which is where the run without --printer must have
    // printed.
    EXPECT_EQ(PdfInfo(Printed("Office_A4"), "Pages"), "3");

    // Landscape sheets come out on the queue's paper, text intact.
    ASSERT_EQ(Print({"--landscape", "--size", "10", report}).exitCode, 0);
    // Landscape at size 10 still has to come out on the default queue's A4 paper.
    std::string out = Printed("Office_A4");
    ExpectQpdfClean(out);
    EXPECT_EQ(PdfInfo(out, "Page size").rfind("595 x 842 pts", 0), 0u) << PdfInfo(out, "Page size");
    EXPECT_EQ(SheetHeads(out), (Strings{"PAGE-1", "PAGE-2", "PAGE-3"}));
}

// Copies default to collated, the same as --collate; --no-collate repeats each page in turn. A
// page list keeps its order, so "3,1" gives 3 then 1, and "2-" runs to the last page.
TEST_F(PrintCommand, CopiesCollatedOrNotAndPageLists) {
    std::string report = tmp.Write("report.txt", Report(3));
    struct Case {
        Strings args;
        Strings sheets;
    } cases[] = {
        {{"--copies", "2"}, {"PAGE-1", "PAGE-2", "PAGE-3", "PAGE-1", "PAGE-2", "PAGE-3"}},
        {{"--copies", "2", "--collate"},
         {"PAGE-1", "PAGE-2", "PAGE-3", "PAGE-1", "PAGE-2", "PAGE-3"}},
        {{"--copies", "2", "--no-collate"},
         {"PAGE-1", "PAGE-1", "PAGE-2", "PAGE-2", "PAGE-3", "PAGE-3"}},
        {{"--pages", "3,1"}, {"PAGE-3", "PAGE-1"}},
        {{"--pages", "2-", "--copies", "2", "--no-collate"},
         {"PAGE-2", "PAGE-2", "PAGE-3", "PAGE-3"}},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        Strings args = c.args;
        args.push_back(report);
        auto run = Print(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(SheetHeads(Printed("Office_A4")), c.sheets);
    }
}

TEST_F(PrintCommand, WordsLandWhereThePagePrinterRecordedThem) {
    std::string report = tmp.Write("report.txt", Report(2));
    for (const char* queue : {"Office_A4", "Home_Letter"}) {
        SCOPED_TRACE(queue);
        ASSERT_EQ(Print({"--printer", queue, report}).exitCode, 0);
        // The same layout in this process: the same queue, the same pages.
        cvp::app::CliOptions options;
        options.action = cvp::app::Action::Print;
        options.input = report;
        options.printer = queue;
        options.quiet = true;
        cvp::app::LayoutJob job = cvp::app::RunLayout(options);
        // The printer's physical offset is in device units and is converted to points: offset × 72
        // / dpi, e.g. 100 units at 600 dpi is 12 points. It becomes the origin of the recorded
        // words.
        const cvp::printing::TDeviceCaps caps = cvp::printing::GlobalPrinter().InfoHandle();
        std::vector<cvp::test::Placed> expected = cvp::test::RecordedFirstWords(
            *job.pagePrinter, 1.0, caps.physicalOffsetX * 72.0 / caps.logPixelsX,
            caps.physicalOffsetY * 72.0 / caps.logPixelsY);
        // Two pages with two lines each give four first words: PAGE-1, ACCT-101, PAGE-2 and
        // ACCT-102.
        ASSERT_EQ(expected.size(), 4u);

        // The font descriptor's ascent is read from an uncompressed copy.
        std::string plain = tmp.File("plain.pdf");
        // Only exit code 2 stops the test; qpdf returns 3 for warnings and still writes the file.
        auto qdf = RunProgram({"qpdf", "--qdf", "--object-streams=disable", Printed(queue), plain});
        ASSERT_NE(qdf.exitCode, 2) << qdf.err;
        std::vector<cvp::test::Word> words = cvp::test::PopplerWords(plain, tmp.File("bbox.html"));
        for (const cvp::test::Placed& e : expected) {
            SCOPED_TRACE(e.word);
            bool found = false;
            double top = cvp::test::ExpectedWordTop(e, plain);
            // Text must match exactly here, and every word on the page with that text must lie
            // within 0.5 points.
            for (const cvp::test::Word& w : words)
                if (w.page == e.page && w.text == e.word) {
                    found = true;
                    EXPECT_NEAR(w.xMin, e.x, 0.5);
                    EXPECT_NEAR(w.yMin, top, 0.5);
                }
            EXPECT_TRUE(found);
        }
    }
}

TEST_F(PrintCommand, RejectingQueueIsAClearErrorAndAcceptingAgainPrints) {
    std::string report = tmp.Write("report.txt", Report(1));
    // The queue refuses jobs until cupsaccept below; the scheduler is shared, so accepting again
    // keeps later tests able to print on Office_A4.
    ASSERT_EQ(server_->Run({"cupsreject", "Office_A4"}), 0);
    auto run = Print({report});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("cvpreview: Office_A4: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("not accepting jobs"), std::string::npos) << run.err;
    // A refused job must leave nothing in the not-completed list.
    EXPECT_TRUE(CupsJobLines(*server_, "not-completed").empty());

    ASSERT_EQ(server_->Run({"cupsaccept", "Office_A4"}), 0);
    run = Print({report});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(SheetHeads(Printed("Office_A4")), Strings{"PAGE-1"});
}

TEST_F(PrintCommand, ToFileWritesAValidPdfAndQueuesNothing) {
    std::string report = tmp.Write("report.txt", Report(2));
    // The number of jobs before the run, so the check below shows --to-file queued nothing.
    const size_t jobsBefore = CupsJobLines(*server_, "all").size();
    std::string out = tmp.File("printed.pdf");
    auto run = Print({"--to-file", out, "--copies", "2", report});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectQpdfClean(out);
    // Two copies of two pages, collated by default, give four sheets on the default queue's A4
    // paper.
    EXPECT_EQ(SheetHeads(out), (Strings{"PAGE-1", "PAGE-2", "PAGE-1", "PAGE-2"}));
    EXPECT_EQ(PdfInfo(out, "Page size").rfind("595 x 842 pts", 0), 0u);
    EXPECT_EQ(CupsJobLines(*server_, "all").size(), jobsBefore);

    // The report itself is never the output.
    run = Print({"--to-file", report, report});
    // Naming the report itself as output must fail and leave it unchanged, compared with a fresh
    // Report(2).
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReadFile(report), Report(2));
}

TEST_F(PrintCommand, BadPageListsAndUnknownPrintersAreErrorsNamingThem) {
    std::string report = tmp.Write("report.txt", Report(3));
    const size_t jobsBefore = CupsJobLines(*server_, "all").size();
    // "0" and "4" lie outside the three pages, "x" is not a number, "3-1" runs backwards and
    // "1-999999999" runs far past the last page; each must fail with exit 1 and name the report.
    for (const char* pages : {"0", "4", "x", "3-1", "1-999999999"}) {
        SCOPED_TRACE(pages);
        auto run = Print({"--pages", pages, report});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(report), std::string::npos) << run.err;
    }
    auto run = Print({"--printer", "Nowhere", report});
    EXPECT_EQ(run.exitCode, 1);
    // The whole of stderr is compared, so nothing else may be printed.
    EXPECT_EQ(run.err, "cvpreview: Nowhere: no such printer\n");
    // None of the rejected runs may have queued a job.
    EXPECT_EQ(CupsJobLines(*server_, "all").size(), jobsBefore);
}

TEST_F(PrintCommand, ProgressOnATerminalUnlessQuiet) {
    if (!HaveTool("script"))
        CVP_MISSING_JUDGE() << "script (util-linux) gives the program a terminal";
    std::string report = tmp.Write("report.txt", Report(2));
    // The command is built by hand because Print always adds --quiet; script -qec runs it on a
    // terminal, with its typescript sent to /dev/null.
    for (bool quiet : {false, true}) {
        std::string command = std::string("'") + CVP_EXE_PATH + "' --print --copies 2 " +
                              (quiet ? "--quiet " : "") + "'" + report + "'";
        auto run = RunProgram({"script", "-qec", command, "/dev/null"});
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        ASSERT_TRUE(cvp::test::WaitUntilJobsDone(*server_));
        // Two pages × two copies make four pages, so progress must reach "page 4 of 4" only when
        // not quiet.
        EXPECT_EQ(run.out.find("Printing: page 4 of 4") != std::string::npos, !quiet) << run.out;
    }
}

}  // namespace

// Without a scheduler there is nothing to print on: a clear error.
TEST(PrintCommandWithoutCups, NoServerIsAClearError) {
    TempFolder tmp;
    std::string report = tmp.Write("report.txt", "PAGE-1\n");
    // CUPS_SERVER points at a socket path inside the temporary folder that does not exist, so no
    // scheduler is reachable.
    auto run =
        RunProgram({"env", "CUPS_SERVER=" + tmp.File("no.sock"), CVP_EXE_PATH, "--print", report});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("cvpreview: no printer is available", 0), 0u) << run.err;

    // Into a file it prints on the page it was laid out on.
    std::string out = tmp.File("out.pdf");
    // --to-file needs no scheduler, and the run must succeed.
    run = RunProgram({"env", "CUPS_SERVER=" + tmp.File("no.sock"), CVP_EXE_PATH, "--print",
                      "--to-file", out, report});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    if (HaveTool("pdfinfo")) {
        // The page size is checked only when pdfinfo is installed.
        EXPECT_EQ(PdfInfo(out, "Page size").rfind("612 x 792 pts", 0), 0u);
    }
}

TEST(PrintCommandLine, PrintOptionsOutsidePrintAreUsageErrors) {
    // Each list pairs a print-only option with another action, or --no-printer with --print; args
    // is taken by value, so inserting the program path leaves the lists untouched.
    for (Strings args : {Strings{"--pdf", "o.pdf", "--to-file", "x.pdf", "r.txt"},
                         Strings{"--text", "o.txt", "--collate", "r.txt"},
                         Strings{"--print", "--no-printer", "r.txt"}}) {
        args.insert(args.begin(), CVP_EXE_PATH);
        auto run = RunProgram(args);
        // Exit code 2 marks a usage error.
        EXPECT_EQ(run.exitCode, 2) << args[1] << ": " << run.err;
    }
}
