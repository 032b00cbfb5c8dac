/*
 * Runs the program as a child process for --emf-dir, --text and their errors, and judges the
 * results either by exact file bytes and stderr text or with outside tools: printemf dumps each
 * page, and emf2svg-conv turns it into SVG, whose text position is then checked. Error cases must
 * exit with 1 for a file or printer problem and with 2 for misuse of the command line.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "helpers/Judges.h"
#include "helpers/RunProgram.h"

using cvp::test::HaveTool;
using cvp::test::ReadFile;
using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

// Counts only the .emf files in the folder. The iterator throws if the folder does not exist.
int CountPages(const std::string& dir) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".emf")
            ++count;
    return count;
}

}  // namespace

TEST(EmfDirCommand, WritesPagesThatOtherReadersAccept) {
    TempFolder tmp;
    std::string report = tmp.Write("report.txt", "Quarterly ledger\nDebit 100\n\fSecond page\n");
    auto run = RunProgram({CVP_EXE_PATH, "--emf-dir", tmp.File("pages"), "--no-printer",
                           "--page-numbers", "--borders", "tb", report});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A clean run writes nothing to stderr.
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(CountPages(tmp.File("pages")), 2);

    if (!HaveTool("emf2svg-conv") || !HaveTool("printemf"))
        CVP_MISSING_JUDGE() << "emf2svg-conv or printemf is not installed";
    // Both pages are converted to the same page.svg, so after the loop it holds page 2. That is
    // why "Second page" and the "Page 2" number are looked for in it.
    for (const char* page : {"page-0001.emf", "page-0002.emf"}) {
        std::string emf = tmp.File("pages/") + page;
        auto dump = RunProgram({"printemf", emf});
        EXPECT_EQ(dump.exitCode, 0) << page;
        EXPECT_EQ(dump.err, "") << page;
        EXPECT_EQ(dump.out.find("WARNING"), std::string::npos) << page;
        auto svg = RunProgram({"emf2svg-conv", "-i", emf, "-o", tmp.File("page.svg")});
        EXPECT_EQ(svg.exitCode, 0) << page << svg.err;
        EXPECT_EQ(svg.err, "") << page;
    }
    std::string svg = ReadFile(tmp.File("page.svg"));
    EXPECT_NE(svg.find("Second page"), std::string::npos);
    EXPECT_NE(svg.find("Page 2"), std::string::npos);
    // Half-inch margins at 300 dpi: the text starts 150 - 75 pixels into the
    // printable area, whose corner is a quarter inch from the paper's.
    std::smatch m;
    // Captures x and y of the SVG text element whose content begins with "Second page".
    ASSERT_TRUE(std::regex_search(
        svg, m,
        std::regex("<text[^>]* x=\"([0-9.]+)\" y=\"([0-9.]+)\"[^>]*><!\\[CDATA\\[Second page")));
    EXPECT_NEAR(std::stod(m[1]), 75, 1);
    EXPECT_GT(std::stod(m[2]), 75);  // baseline below the top margin
}

// Odd input never fails. Each case must still make the expected number of pages and exit with 0.
TEST(EmfDirCommand, BadInputGivesPagesOrAClearError) {
    TempFolder tmp;
    struct Case {
        const char* name;
        std::string bytes;
        int pages;
    };
    // An empty file and a file of only form feeds still give one page. The NUL case gives its
    // length, 16, so the string keeps the NUL and the text after it, which the program must
    // ignore. The lone-CR case gives two pages through its single form feed.
    const Case cases[] = {
        {"empty", "", 1},
        {"only form feeds", "\f\n\f\n\f", 1},
        {"NUL ends the text", std::string("one\ntwo\n\0\fthree\n", 16), 1},
        {"lone CRs", "a\rb\rc\r\fd\r", 2},
        {"invalid UTF-8", "caf\xE9 \xFF\xFE\n\x80\x81\n", 1},
        {"10 MB line", std::string(10 * 1024 * 1024, 'x') + "\n", 1},
    };
    for (const Case& c : cases) {
        std::string input = tmp.Write("in.txt", c.bytes);
        // The folder is named by the case's index, out-0 to out-5, so each count sees only that
        // case's pages.
        std::string dir = tmp.File(std::string("out-") + std::to_string(&c - cases));
        auto run = RunProgram({CVP_EXE_PATH, "--emf-dir", dir, "--no-printer", input});
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        EXPECT_EQ(CountPages(dir), c.pages) << c.name;
    }

    struct Failure {
        std::string path;
        std::string reason;
    };
    // An unreadable input exits with 1 and gives the path followed by the system's error text.
    const Failure failures[] = {
        {tmp.File("missing.txt"), "No such file or directory"},
        {tmp.Path(), "Is a directory"},
    };
    for (const Failure& f : failures) {
        auto run = RunProgram({CVP_EXE_PATH, "--emf-dir", tmp.File("x"), "--no-printer", f.path});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "cvpreview: " + f.path + ": " + f.reason + "\n");
    }
    // An output path that is an existing file is refused with its own message.
    std::string notAFolder = tmp.Write("file", "x");
    auto run = RunProgram(
        {CVP_EXE_PATH, "--emf-dir", notAFolder, "--no-printer", tmp.Write("in.txt", "a\n")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "cvpreview: " + notAFolder + ": not a folder\n");
}

// Each of these is a misuse of the command line, so each exits with 2 and a message beginning
// "cvpreview: ".
TEST(LayoutCommands, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> usages = {
        {CVP_EXE_PATH, "--emf-dir", "out"},
        {CVP_EXE_PATH, "--text", "out.txt", "a.txt", "b.txt"},
        {CVP_EXE_PATH, "--text", "out.txt", "--size", "big", "a.txt"},
        {CVP_EXE_PATH, "--text", "out.txt", "--borders", "x", "a.txt"},
        {CVP_EXE_PATH, "--text", "out.txt", "--margins", "1,2", "a.txt"},
        {CVP_EXE_PATH, "--text", "out.txt", "--printer", "P", "--no-printer", "a.txt"},
        {CVP_EXE_PATH, "--text", "out.txt", "--bogus", "a.txt"},
    };
    for (const auto& args : usages) {
        auto run = RunProgram(args);
        EXPECT_EQ(run.exitCode, 2) << args[3];
        EXPECT_EQ(run.err.rfind("cvpreview: ", 0), 0u);
    }
}

TEST(TextCommand, WritesPagesAsTextWithFormFeeds) {
    TempFolder tmp;
    std::string report = tmp.Write("report.txt", "first\n\tindented\n\fsecond page\n");
    std::string out = tmp.File("out.txt");
    auto run = RunProgram({CVP_EXE_PATH, "--text", out, "--no-printer", report});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The tab is expanded to eight spaces, and a page break comes out as a form feed on its own
    // line.
    EXPECT_EQ(ReadFile(out), "first\n        indented\n\f\nsecond page\n");

    // Windows-1252 reports come back in their own encoding.
    std::string latin = tmp.Write("latin.txt", "caf\xE9\n");
    // The report is in Windows-1252, and the text output must keep its byte 0xE9 as it was, not
    // re-encoded.
    ASSERT_EQ(RunProgram({CVP_EXE_PATH, "--text", out, "--no-printer", latin}).exitCode, 0);
    EXPECT_EQ(ReadFile(out), "caf\xE9\n");

    // The report itself is never the output.
    auto self = RunProgram({CVP_EXE_PATH, "--text", report, "--no-printer", report});
    EXPECT_EQ(self.exitCode, 1);
    EXPECT_NE(self.err.find("overwrite"), std::string::npos);
    EXPECT_EQ(ReadFile(report), "first\n\tindented\n\fsecond page\n");

    // The missing folder is reported with the system's error text for the output path.
    auto badTarget =
        RunProgram({CVP_EXE_PATH, "--text", tmp.File("no/such/dir.txt"), "--no-printer", report});
    EXPECT_EQ(badTarget.exitCode, 1);
    EXPECT_EQ(badTarget.err,
              "cvpreview: " + tmp.File("no/such/dir.txt") + ": No such file or directory\n");
}

// CUPS_SERVER is set in the test process and so passes to the child, pointing it at a socket
// nobody listens on. It is unset before the checks, so an early failure cannot leak it into later
// tests.
TEST(LayoutCommands, UnknownPrinterIsAnError) {
    TempFolder tmp;
    std::string report = tmp.Write("report.txt", "x\n");
    ::setenv("CUPS_SERVER", tmp.File("no-server.sock").c_str(), 1);
    auto run =
        RunProgram({CVP_EXE_PATH, "--text", tmp.File("o.txt"), "--printer", "Nowhere", report});
    ::unsetenv("CUPS_SERVER");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "cvpreview: Nowhere: no such printer\n");
}
