// Reports from other systems on the command line: a named encoding and
// standard input, checked with the PDF readers.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "helpers/Judges.h"
#include "helpers/RunProgram.h"

using cvp::test::HaveTool;
using cvp::test::ProgramResult;
using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

// Returns the PDF's text lines with layout kept, trailing blanks and form feeds and leading form
// feeds removed, and empty lines dropped, so page breaks and blank lines do not affect a
// comparison.
std::vector<std::string> TextLines(const std::string& pdf) {
    const ProgramResult text = RunProgram({"pdftotext", "-layout", pdf, "-"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    std::vector<std::string> lines;
    std::istringstream in(text.out);
    for (std::string line; std::getline(in, line);) {
        // On a line of only blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole line is erased and then dropped below.
        line.erase(line.find_last_not_of(" \f") + 1);
        line.erase(0, line.find_first_not_of('\f'));
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// The report read from standard input, through the shell's redirection.
ProgramResult RunFromStandardInput(const std::vector<std::string>& args, const std::string& file) {
    // In the script $1 is the report, and shift leaves the program and its arguments in $@; exec
    // runs them with - added last and the report as standard input.
    std::vector<std::string> argv = {"sh", "-c", "f=$1; shift; exec \"$@\" - < \"$f\"",
                                     "sh", file, CVP_EXE_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

TEST(EncodingOption, CodePageReportsComeBackFromThePdfAlsoThroughStandardInput) {
    for (const char* tool : {"pdftotext", "pdffonts", "iconv"})
        if (!HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed";
    struct Case {
        std::string encoding;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"CP437", {"╔══════╦═══╗", "║ Item ║ £ ║", "╠══════╬═══╣", "║ Teas ║ 3 ║", "╚══════╩═══╝"}},
        {"CP850", {"Straße 12, Zürich", "Øresund ½ © ±"}},
        {"KOI8-R", {"Отчёт о продажах", "Итого: 1 234,50"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        TempFolder tmp;
        std::string utf8;
        for (const auto& line : c.lines)
            utf8 += line + "\r\n";
        const std::string source = tmp.Write("utf8.txt", utf8);
        const std::string report = tmp.File("report.txt");
        ASSERT_EQ(
            RunProgram({"iconv", "-f", "UTF-8", "-t", c.encoding, "-o", report, source}).exitCode,
            0);
        // The encoded copy must differ from the UTF-8 source, otherwise the case would not
        // exercise any conversion.
        ASSERT_NE(cvp::test::ReadFile(report), utf8);

        const std::string pdf = tmp.File("out.pdf");
        const std::vector<std::string> options = {"--no-printer", "--encoding", c.encoding,
                                                  "--title", "report"};
        std::vector<std::string> args = {CVP_EXE_PATH, "--pdf", pdf};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(report);
        const ProgramResult run = RunProgram(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(TextLines(pdf), c.lines) << ::testing::PrintToString(TextLines(pdf));
        // Every font embedded as a subset: "emb" and "sub" say yes.
        const ProgramResult fonts = RunProgram({"pdffonts", pdf});
        std::istringstream fontLines(fonts.out);
        int fontCount = 0;
        for (std::string line; std::getline(fontLines, line);) {
            // Only fonts whose subset name carries Liberation after the + are examined; fontCount
            // below makes sure at least one was found.
            if (line.find("+Liberation") == std::string::npos)
                continue;
            ++fontCount;
            // In pdffonts' columns: emb yes, sub yes, uni either way, then the object number and
            // generation 0 at the line's end.
            EXPECT_TRUE(std::regex_search(line, std::regex(" yes +yes +(yes|no) +[0-9]+ +0$")))
                << line;
        }
        EXPECT_GT(fontCount, 0) << fonts.out;

        // Standard input gives the same pages, word for word and place for place.
        const std::string piped = tmp.File("piped.pdf");
        std::vector<std::string> pipedArgs = {"--pdf", piped};
        pipedArgs.insert(pipedArgs.end(), options.begin(), options.end());
        // The same options, but the report arrives through standard input instead of as a file
        // argument.
        const ProgramResult fromStdin = RunFromStandardInput(pipedArgs, report);
        ASSERT_EQ(fromStdin.exitCode, 0) << fromStdin.err;
        const ProgramResult a = RunProgram({"pdftotext", "-bbox", pdf, "-"});
        const ProgramResult b = RunProgram({"pdftotext", "-bbox", piped, "-"});
        // The -bbox output is compared from its <doc> element on, leaving the header before it
        // out; the rest gives each word with its position.
        EXPECT_EQ(a.out.substr(a.out.find("<doc>")), b.out.substr(b.out.find("<doc>")));
    }
}

TEST(EncodingOption, UnknownNamesBadBytesAndTheStandardInputTitle) {
    TempFolder tmp;
    // The literal is split because \x80 would otherwise take the following b as another hex digit;
    // the same holds for the other split literals below.
    const std::string report = tmp.Write("report.txt",
                                         "a\x80"
                                         "b\n");
    const ProgramResult unknown =
        RunProgram({CVP_EXE_PATH, "--text", tmp.File("t.txt"), "--encoding", "bogus", report});
    // An unknown encoding name ends the run with exit code 2.
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err.rfind("cvpreview: unknown encoding \"bogus\" (iconv --list", 0), 0u)
        << unknown.err;

    // A byte the encoding has no character for is shown replaced, and said once.
    const ProgramResult bad = RunProgram(
        {CVP_EXE_PATH, "--text", tmp.File("t.txt"), "--no-printer", "--encoding", "ascii", report});
    EXPECT_EQ(bad.exitCode, 0) << bad.err;
    // One bad byte gives one line naming the file, the count and the encoding, with the
    // replacement quoted.
    EXPECT_EQ(bad.err,
              "cvpreview: " + report + ": 1 byte is not ascii text, shown as \"\xEF\xBF\xBD\"\n");
    EXPECT_NE(cvp::test::ReadFile(tmp.File("t.txt"))
                  .find("a\xEF\xBF\xBD"
                        "b"),
              std::string::npos);

    if (!HaveTool("pdfinfo"))
        CVP_MISSING_JUDGE() << "pdfinfo is not installed";
    struct Case {
        std::vector<std::string> options;
        std::string title;
    };
    // Without --title, a report from standard input is titled stdin; an explicit --title replaces
    // that.
    const Case cases[] = {{{}, "stdin"}, {{"--title", "Daily ledger"}, "Daily ledger"}};
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--pdf", tmp.File("stdin.pdf"), "--no-printer"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramResult run = RunFromStandardInput(args, report);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const ProgramResult info = RunProgram({"pdfinfo", tmp.File("stdin.pdf")});
        // The title goes into the pattern as it is, which works because neither title holds a
        // regex special character.
        EXPECT_TRUE(std::regex_search(info.out, std::regex("Title: +" + c.title + "\n")))
            << info.out;
    }
}

// Without --encoding: a CP437 form is recognised by its box drawing, while a
// Windows-1252 ledger, whose capitals share those bytes, stays letters (and is
// written out in its own character set).
TEST(EncodingOption, AutoTellsACp437FormFromAWindows1252Ledger) {
    TempFolder tmp;
    const std::string form = tmp.Write("form.txt",
                                       "\xDA\xC4\xC4\xBF \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF\r\n"
                                       "\xB3 1\xB3 \xB3 Gr\x94\xE1"
                                       "e \xB3\r\n"
                                       "\xC0\xC4\xC4\xD9 \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9\r\n");
    const std::string ledger = tmp.Write("ledger.txt",
                                         "Z\xE4hlwerk  \xC4nderung\r\n"
                                         "\xC4\xC4\xC4\r\n"
                                         "\xC9lan, \xBFQu\xE9?\r\n");
    struct Case {
        std::string report;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {form, {"┌──┐ ┌──────┐", "│ 1│ │ Größe │", "└──┘ └──────┘"}},
        {ledger, {"Z\xE4hlwerk  \xC4nderung", "\xC4\xC4\xC4", "\xC9lan, \xBFQu\xE9?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        const std::string out = tmp.File("out.txt");
        // No --encoding is given, so the program has to choose the character set from the bytes
        // alone.
        const ProgramResult run =
            RunProgram({CVP_EXE_PATH, "--no-printer", "--text", out, c.report});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string text = cvp::test::ReadFile(out);
        // Each expected line is looked for as a substring, so whatever the layout adds around it
        // does not matter.
        for (const std::string& line : c.shown)
            EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
}

// A pipe that never ends ("tail -f"): a signal ends the report, and what
// came so far is laid out.
TEST(StandardInput, APipeThatNeverEndsIsStoppedCleanlyByASignal) {
    TempFolder tmp;
    // The writer prints two lines and then keeps the pipe open for 2 seconds; the program runs in
    // the background, gets TERM after 1 second while its input is still open, and wait hands its
    // exit status to the shell.
    const std::string script =
        "( printf 'first line\\nsecond line\\n'; exec sleep 2 ) 2>/dev/null"
        " | \"$1\" --text \"$2\" --no-printer - & pid=$!; sleep 1; kill -TERM $pid; wait $pid";
    const ProgramResult run =
        RunProgram({"sh", "-c", script, "sh", CVP_EXE_PATH, tmp.File("out.txt")});
    // The shell's exit code is the one wait returned, so this is the program's own exit code after
    // the signal.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "cvpreview: -: reading stopped by a signal\n");
    // The two lines read before the signal are laid out word for word.
    EXPECT_EQ(cvp::test::ReadFile(tmp.File("out.txt")), "first line\nsecond line\n");
}

}  // namespace

TEST(ReportBytes, Utf16ByItsMarkAndTextCutOffByANulAreReadAndTold) {
    TempFolder tmp;
    // "Grüße\r\nДа\r\n" in UTF-16, little- and big-endian, each with its mark.
    const std::string le("\xFF\xFEG\0r\0\xFC\0\xDF\0e\0\r\0\n\0\x14\x04\x30\x04\r\0\n\0", 24);
    const std::string be("\xFE\xFF\0G\0r\0\xFC\0\xDF\0e\0\r\0\n\x04\x14\x04\x30\0\r\0\n", 24);
    for (const std::string& bytes : {le, be}) {
        const std::string in = tmp.Write("utf16.txt", bytes);
        const ProgramResult run =
            RunProgram({CVP_EXE_PATH, "--no-printer", "--text", tmp.File("utf16.out"), in});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::string text = cvp::test::ReadFile(tmp.File("utf16.out"));
        EXPECT_NE(text.find("Grüße"), std::string::npos) << text;
        EXPECT_NE(text.find("Да"), std::string::npos) << text;
    }

    // The explicit length keeps the bytes after the NUL; shown\r\n takes bytes 0 to 6 and also
    // takes 7 to 10, so the NUL is byte 11, the number in the warning.
    const std::string cut = tmp.Write("cut.txt", std::string("shown\r\nalso\0hidden\r\n", 19));
    const ProgramResult run =
        RunProgram({CVP_EXE_PATH, "--no-printer", "--text", tmp.File("cut.out"), cut});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err,
              "cvpreview: " + cut + ": warning: the text after the NUL at byte 11 is not shown\n");
    const std::string text = cvp::test::ReadFile(tmp.File("cut.out"));
    EXPECT_NE(text.find("also"), std::string::npos) << text;
    // Text after the NUL is missing from the output, even though it sits on the same line as shown
    // text.
    EXPECT_EQ(text.find("hidden"), std::string::npos) << text;
    const ProgramResult quiet =
        RunProgram({CVP_EXE_PATH, "--quiet", "--no-printer", "--text", tmp.File("cut2.out"), cut});
    EXPECT_EQ(quiet.err, "");
}
