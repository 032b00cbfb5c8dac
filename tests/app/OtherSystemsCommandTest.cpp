// Reports as other systems write them, through the real program and judged
// by the PDF readers: nroff's overstrike, terminal colours, carriage
// control, a line rewritten by a carriage return.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "helpers/GrayImage.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"

using cvp::test::HaveTool;
using cvp::test::ProgramResult;
using cvp::test::ReadFile;
using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

// `args` is taken by value, so putting the executable and `--no-printer` in front changes only
// this copy.
ProgramResult Cvp(std::vector<std::string> args) {
    args.insert(args.begin(), {CVP_EXE_PATH, "--no-printer"});
    return RunProgram(args);
}

// Going through `sh -c` lets the scripts use redirections and leading variable assignments; the
// paths in them are single-quoted.
ProgramResult Shell(const std::string& script) {
    return RunProgram({"sh", "-c", script});
}

// Each search restarts one character after the last match, so matches may overlap: "aa" is counted
// twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// `\fB` and `\fI` switch fonts. Rendered by `nroff -Tascii`, bold comes out as character,
// backspace, same character, which is what the test feeds the program.
const char kManSource[] =
    ".TH DEMO 1\n"
    ".SH NAME\n"
    "demo \\- show \\fBbold words\\fR and \\fIunderlined words\\fR\n"
    ".SH DESCRIPTION\n"
    "The \\fBdemo\\fR program does nothing at all.\n";

}  // namespace

TEST(OtherSystemsCommand, ManPageReadsAsColDoesAndShowsBold) {
    for (const char* tool : {"nroff", "col", "pdftotext", "pdffonts"})
        if (!HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed";
    TempFolder tmp;
    const std::string source = tmp.Write("demo.1", kManSource);
    const std::string page = tmp.File("demo.txt");
    // nroff as man runs it for a terminal that keeps the overstrike.
    ASSERT_EQ(Shell("GROFF_NO_SGR=1 nroff -man -Tascii '" + source + "' > '" + page + "'").exitCode,
              0);
    // NAME written with each letter struck twice proves that the overstrike survived; without it,
    // the test would check nothing.
    ASSERT_NE(ReadFile(page).find("N\bNA\bAM\bME\bE"), std::string::npos) << "no overstrike";
    // `col -bx` keeps only the last character struck in each column and writes spaces for tabs,
    // which gives the text the program is expected to match.
    const ProgramResult plain = Shell("col -bx < '" + page + "'");

    const std::string text = tmp.File("out.txt");
    ProgramResult run = Cvp({"--quiet", "--text", text, page});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The text file ends with the page printer's line ends; compare lines.
    auto lines = [](std::string s) {
        std::vector<std::string> out;
        std::istringstream in(s);
        for (std::string l; std::getline(in, l);) {
            l.erase(l.find_last_not_of(" \r\f") + 1);
            out.push_back(l);
        }
        while (!out.empty() && out.back().empty())
            out.pop_back();
        return out;
    };
    EXPECT_EQ(lines(ReadFile(text)), lines(plain.out));

    const std::string pdf = tmp.File("demo.pdf");
    run = Cvp({"--pdf", pdf, page});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ProgramResult shown = RunProgram({"pdftotext", pdf, "-"});
    // Exactly one NAME means the struck-twice letters became one bold word rather than being drawn
    // twice side by side.
    EXPECT_EQ(Occurrences(shown.out, "NAME"), 1u) << shown.out;
    EXPECT_EQ(shown.out.find('\b'), std::string::npos);
    const ProgramResult fonts = RunProgram({"pdffonts", pdf});
    EXPECT_NE(fonts.out.find("Bold"), std::string::npos) << fonts.out;
    // The backspaces no longer widen the page: nothing was cut or shrunk.
    EXPECT_EQ(run.err, "");

    // Raw, every backspace is drawn again, and "NAME" is not in one piece.
    run = Cvp({"--raw", "--quiet", "--text", text, page});
    // With `--raw`, the backspace pairs are kept as they are in the text output.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(ReadFile(text).find("N\bN"), std::string::npos);
}

TEST(OtherSystemsCommand, TerminalColoursReachThePageAndTheEscapesDoNot) {
    for (const char* tool : {"grep", "pdftotext", "pdftoppm"})
        if (!HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed";
    TempFolder tmp;
    const std::string input = tmp.Write("in.txt", "alpha MATCH omega\nnothing here\n");
    const std::string log = tmp.File("log.txt");
    // `--color=always` writes the escapes even into a file, and `mt=01;31` makes the matches bold
    // red. Both lines match a pattern, so grep exits 0.
    ASSERT_EQ(Shell("GREP_COLORS='mt=01;31' grep --color=always -e MATCH -e nothing '" + input +
                    "' > '" + log + "'")
                  .exitCode,
              0);
    // The log must contain escape sequences; otherwise there would be nothing for the program to
    // strip or colour.
    ASSERT_NE(ReadFile(log).find("\x1b["), std::string::npos);
    const std::string pdf = tmp.File("log.pdf");
    // At 24 points the red word covers enough pixels at 100 dpi to pass the count below.
    ProgramResult run = Cvp({"--size", "24", "--pdf", pdf, log});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ProgramResult shown = RunProgram({"pdftotext", pdf, "-"});
    EXPECT_NE(shown.out.find("alpha MATCH omega"), std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.find("[01;31m"), std::string::npos) << shown.out;
    // Red pixels on the page: the match is drawn in its colour.
    const std::string base = tmp.File("page");
    ASSERT_EQ(RunProgram({"pdftoppm", "-singlefile", "-r", "100", pdf, base}).exitCode, 0);
    const cvp::test::RgbImage page = cvp::test::ReadPpm(base + ".ppm");
    ASSERT_GT(page.width, 0);
    int red = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const auto p = page.At(x, y);
            // A pixel counts as red only when red is strong and both green and blue are low, so
            // black text and white paper are never counted.
            red += p.r > 150 && p.g < 80 && p.b < 80;
        }
    EXPECT_GT(red, 50) << "no red text on the page";
}

TEST(OtherSystemsCommand, CarriageControlGivesOnePagePerNewPageLine) {
    if (!HaveTool("pdfinfo") || !HaveTool("pdftotext"))
        CVP_MISSING_JUDGE() << "pdfinfo and pdftotext are not installed";
    TempFolder tmp;
    std::string listing;
    // Column 1 holds the carriage control character: "1" starts a new page, "0" and "-" skip lines
    // first, and a space prints on the next line. The three "1" lines should give three pages.
    for (int page = 1; page <= 3; ++page) {
        listing += "1COMPILE LISTING PAGE " + std::to_string(page) + "\n";
        listing += "0  000100 IDENTIFICATION DIVISION.\n";
        for (int i = 0; i < 20; ++i)
            listing += "   000" + std::to_string(200 + i) + " MOVE A TO B.\n";
        listing += "-  END OF PAGE\n";
    }
    const std::string file = tmp.Write("listing.txt", listing);
    const std::string pdf = tmp.File("listing.pdf");
    ProgramResult run = Cvp({"--asa", "--pdf", pdf, file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // `pdfinfo` pads the field with spaces, and the test matches them exactly.
    EXPECT_NE(RunProgram({"pdfinfo", pdf}).out.find("Pages:           3"), std::string::npos);
    const ProgramResult shown = RunProgram({"pdftotext", "-layout", pdf, "-"});
    EXPECT_NE(shown.out.find("COMPILE LISTING PAGE 2"), std::string::npos);
    // Finding "1COMPILE" would mean the control character was printed instead of being read.
    EXPECT_EQ(shown.out.find("1COMPILE"), std::string::npos) << "the control column was printed";

    // Without --asa the listing is offered it, in one line.
    run = Cvp({"--pdf", pdf, file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Without `--asa`, the run still succeeds; the only effect is one line on standard error
    // suggesting the option.
    EXPECT_EQ(run.err, "cvpreview: " + file +
                           ": the report looks like a listing with carriage control in column "
                           "1; First column is carriage control (--asa) reads it so\n");
}

TEST(OtherSystemsCommand, ACarriageReturnRewritesTheLine) {
    TempFolder tmp;
    // The carriage return before each newline and between progress figures goes back to column 1,
    // and only the last "Downloading" survives. The underscores written over "TOTAL" leave the
    // text as it was.
    const std::string file = tmp.Write("typescript.txt",
                                       "Downloading 10%\rDownloading 55%\rDownloading 100%\r\n"
                                       "TOTAL   12.50\r_____\r\n");
    const std::string text = tmp.File("out.txt");
    ProgramResult run = Cvp({"--text", text, file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(text), "Downloading 100%\nTOTAL   12.50\n");
}

TEST(OtherSystemsCommand, PlainReportsRecordTheSamePagesWithAndWithoutTheConventions) {
    TempFolder tmp;
    // Tabs, rows of dots growing to 119 characters and a form feed: a report with no overstrike,
    // colour or carriage control, so decoding and `--raw` must write identical metafiles.
    std::string report = "\tLedger 2026\n";
    for (int i = 0; i < 300; ++i)
        report += "Invoice " + std::to_string(i) + "\tpaid\t" + std::string(i % 120, '.') + "\n";
    report += "\fsecond page\n";
    const std::string file = tmp.Write("plain.txt", report);
    ProgramResult a = Cvp({"--quiet", "--emf-dir", tmp.File("decoded"), file});
    ProgramResult b = Cvp({"--quiet", "--raw", "--emf-dir", tmp.File("raw"), file});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    // Only the first three page files are compared.
    for (int page = 1; page <= 3; ++page) {
        char name[32];
        std::snprintf(name, sizeof name, "/page-%04d.emf", page);
        EXPECT_EQ(ReadFile(tmp.File("decoded") + name), ReadFile(tmp.File("raw") + name)) << name;
    }
}
