/*
 * Runs the program's executable with --pdf and judges the file it writes using the external tools
 * pdfinfo, qpdf and pdftotext. The helpers in the anonymous namespaces parse pdfinfo output, run
 * qpdf --check, list a folder, mask bytes that change between saves, and scan qpdf's expanded form
 * of the page streams for text-state operators. Each test builds a table of cases, writes the
 * report into a TempFolder and runs CVP_EXE_PATH on it. It then checks the exit code, the stderr
 * text and the resulting file. Tests that need a tool report through CVP_MISSING_JUDGE when the
 * tool is absent.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include "helpers/Judges.h"
#include "helpers/RunProgram.h"
#include "helpers/ScratchMount.h"

using cvp::test::HaveTool;
using cvp::test::ReadFile;
using cvp::test::RunProgram;
using cvp::test::ScratchMount;
using cvp::test::TempFolder;

namespace {

// Fields stay at zero or empty when pdfinfo prints no matching line, so a missing field shows up
// as a failed comparison, not a crash.
struct Info {
    int pages = 0;
    std::string size;
    std::string title;
};

// Each regex is searched independently over the whole of pdfinfo's stdout. For "Page size:
// 595 x 842 pts (A4)", size becomes "595 x 842". The title capture ends at the line break because
// "." does not match a newline.
Info PdfInfo(const std::string& pdf) {
    auto run = RunProgram({"pdfinfo", pdf});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Info info;
    std::smatch m;
    if (std::regex_search(run.out, m, std::regex(R"(Pages:\s+(\d+))")))
        info.pages = std::stoi(m[1]);
    if (std::regex_search(run.out, m, std::regex(R"(Page size:\s+([0-9.]+ x [0-9.]+))")))
        info.size = m[1];
    if (std::regex_search(run.out, m, std::regex(R"(Title:\s+(.*))")))
        info.title = m[1];
    return info;
}

// Uses EXPECT, not ASSERT, so a failing check still lets the caller go on to its other
// comparisons. Any "WARNING" on stdout fails the check even when qpdf exits with 0.
void ExpectQpdfClean(const std::string& pdf) {
    auto check = RunProgram({"qpdf", "--check", pdf});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_EQ(check.out.find("WARNING"), std::string::npos) << check.out;
}

// The text-state operators (Tc, Tw, Tz) of the pages' contents, with
// "q" and "Q" saving and restoring them as a reader does.
struct TextStateUse {
    // Number of page content streams found, counted in the order the markers appear.
    int pages = 0;
    // Count of every Tc operator seen, repeated or not.
    int tc = 0;
    std::vector<std::string> repeated;  // operators that set the value in effect
};

// Finds each "%% Contents for page" comment that qpdf --qdf writes, then takes the bytes between
// the next "stream\n" and "endstream". Each page starts from the defaults Tc 0, Tw 0, Tz 100.
// Values are compared as strings, so "0" and "0.0" count as different. For example, "q", "0.5 Tc",
// "Q", "0.5 Tc" records nothing repeated, because Q brings Tc back to 0.
TextStateUse ScanTextState(const std::string& qdf) {
    TextStateUse use;
    size_t at = 0;
    while ((at = qdf.find("%% Contents for page", at)) != std::string::npos) {
        size_t begin = qdf.find("stream\n", at);
        size_t end = qdf.find("endstream", begin);
        // A marker without a complete stream after it ends the scan, not just that page.
        if (begin == std::string::npos || end == std::string::npos)
            break;
        ++use.pages;
        std::map<std::string, std::string> state = {{"Tc", "0"}, {"Tw", "0"}, {"Tz", "100"}};
        std::vector<std::map<std::string, std::string>> saved;
        // The 7 skips the "stream\n" keyword itself.
        std::istringstream content(qdf.substr(begin + 7, end - begin - 7));
        for (std::string line; std::getline(content, line);) {
            // Handles content streams written with CRLF line ends.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::istringstream tokens(line);
            std::vector<std::string> t;
            for (std::string token; tokens >> token;)
                t.push_back(token);
            if (t.size() == 1 && t[0] == "q") {
                saved.push_back(state);
            } else if (t.size() == 1 && t[0] == "Q" && !saved.empty()) {
                state = saved.back();
                saved.pop_back();
            } else if (t.size() == 2 && state.count(t[1])) {
                if (t[1] == "Tc")
                    ++use.tc;
                // A value equal to the one in effect is redundant. This includes "0 Tc" at the
                // start of a page, since the default is already 0.
                if (state[t[1]] == t[0])
                    use.repeated.push_back("page " + std::to_string(use.pages) + ": " + line);
                state[t[1]] = t[0];
            }
        }
        // The next search starts past this stream, so a marker-like text inside it is never taken
        // as a new page.
        at = end;
    }
    return use;
}
}  // namespace

// A form feed starts a new page, so "first\n\fsecond\n" gives two A4 portrait pages (595 x 842
// points). Empty input still yields one page. A 120-character line, or --landscape, swaps the size
// to 842 x 595.
TEST(PdfCommand, OneA4PagePerRecordedPageInTheLayoutsOrientation) {
    if (!HaveTool("pdfinfo") || !HaveTool("qpdf"))
        CVP_MISSING_JUDGE() << "poppler-utils or qpdf is not installed";
    TempFolder tmp;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> options;
        int pages;
        const char* size;
    } cases[] = {
        {"two pages", "first\n\fsecond\n", {}, 2, "595 x 842"},
        {"empty report", "", {}, 1, "595 x 842"},
        {"wide report turns landscape", std::string(120, 'W') + "\n", {}, 1, "842 x 595"},
        {"landscape asked for", "short\n", {"--size", "10", "--landscape"}, 1, "842 x 595"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string input = tmp.Write("in.txt", c.text);
        std::string pdf = tmp.File("out.pdf");
        // --no-printer keeps every case to the file output alone.
        std::vector<std::string> argv = {CVP_EXE_PATH, "--pdf", pdf, "--no-printer"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(input);
        auto run = RunProgram(argv);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        ExpectQpdfClean(pdf);
        Info info = PdfInfo(pdf);
        EXPECT_EQ(info.pages, c.pages);
        EXPECT_EQ(info.size, c.size);
        // With no --title, the title is the report path exactly as passed on the command line.
        EXPECT_EQ(info.title, input);
    }
}

TEST(PdfCommand, TitlesBeyondAsciiReadBackAsWritten) {
    if (!HaveTool("pdfinfo") || !HaveTool("qpdf"))
        CVP_MISSING_JUDGE() << "poppler-utils or qpdf is not installed";
    TempFolder tmp;
    struct Case {
        const char* name;
        std::string fileName;
        std::string title;  // --title, when given
        // For file-name cases the expected title is the folder path, a slash, then this text.
        std::string shown;  // what pdfinfo prints after the folder; empty: the title
        std::string entry;  // the entry as written, when it matters
    } cases[] = {
        {"UTF-8 file name", "M\xC3\xBCller.txt", "", "M\xC3\xBCller.txt", ""},
        {"Windows-1252 file name",
         "Gr\xFC\xDF"
         "e.txt",
         "",
         "Gr\xC3\xBC\xC3\x9F"
         "e.txt",
         ""},
        {"title outside the BMP", "in.txt", "Z\xC3\xBCrich \xF0\x9F\x93\x84 (Q3)", "", ""},
        // Plain titles are written as they always were.
        {"plain title", "in.txt", "daily (v2) \\ total", "", "/Title (daily \\(v2\\) \\\\ total)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = tmp.Write(c.fileName, "text\n");
        const std::string pdf = tmp.File("out.pdf");
        std::vector<std::string> argv = {CVP_EXE_PATH, "--pdf", pdf, "--no-printer"};
        if (!c.title.empty())
            argv.insert(argv.end(), {"--title", c.title});
        argv.push_back(input);
        auto run = RunProgram(argv);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ExpectQpdfClean(pdf);
        // Without --title the expected value is built the same way as the title: folder, "/", then
        // the shown name.
        EXPECT_EQ(PdfInfo(pdf).title, c.title.empty() ? tmp.Path() + "/" + c.shown : c.title);
        if (!c.entry.empty()) {
            // Checks the raw bytes of the file, not pdfinfo's decoding, for the exact entry.
            EXPECT_NE(ReadFile(pdf).find(c.entry + "\r\n"), std::string::npos);
        }
    }
}

// File errors exit with 1 and bad --pdf-zoom values with 2. Every message starts "cvpreview: ",
// and a missing report also names its path. In "PDF over the report" the output path is the input
// itself; the final ReadFile shows the report was not overwritten.
TEST(PdfCommand, ErrorsNameTheFileAndLeaveNothingBehind) {
    TempFolder tmp;
    std::string input = tmp.Write("in.txt", "text\n");
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        int exitCode;
        std::string errStart;
        std::string mustNotExist;
    } cases[] = {
        {"missing report",
         {"--pdf", tmp.File("a.pdf"), "--no-printer", tmp.File("none.txt")},
         1,
         "cvpreview: " + tmp.File("none.txt") + ": ",
         tmp.File("a.pdf")},
        {"folder of the PDF missing",
         {"--pdf", tmp.File("no/such/b.pdf"), "--no-printer", input},
         1,
         "cvpreview: ",
         tmp.File("no/such/b.pdf")},
        {"PDF over the report", {"--pdf", input, "--no-printer", input}, 1, "cvpreview: ", ""},
        {"zoom out of range",
         {"--pdf", tmp.File("c.pdf"), "--pdf-zoom", "5", input},
         2,
         "cvpreview: ",
         tmp.File("c.pdf")},
        {"zoom above 200",
         {"--pdf", tmp.File("d.pdf"), "--pdf-zoom", "210", input},
         2,
         "cvpreview: ",
         tmp.File("d.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {CVP_EXE_PATH};
        argv.insert(argv.end(), c.argv.begin(), c.argv.end());
        auto run = RunProgram(argv);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // rfind with position 0 tests that stderr begins with errStart.
        EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
        if (!c.mustNotExist.empty()) {
            EXPECT_FALSE(std::filesystem::exists(c.mustNotExist));
        }
    }
    EXPECT_EQ(ReadFile(input), "text\n");
    // Nothing half-written is left in the folder either.
    for (const auto& entry : std::filesystem::directory_iterator(tmp.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".pdf"), std::string::npos) << entry.path();
}

namespace {

// Sorted so the list can be compared with a fixed vector; hidden entries are included too.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// The PDF is written through a temporary file in its folder: a name as long
// as the folder allows still works, and a failure leaves the folder as it was.
TEST(PdfCommand, AnyNameTheFolderTakesIsWrittenAndFailuresLeaveNothing) {
    if (!HaveTool("qpdf"))
        CVP_MISSING_JUDGE() << "qpdf is not installed";
    TempFolder reports;
    std::string input = reports.Write("in.txt", "first line\nsecond line\n");
    const long nameMax = ::pathconf(reports.Path().c_str(), _PC_NAME_MAX);
    // The longest name below is 246 + 4 = 250 bytes, so the folder must take at least that.
    ASSERT_GE(nameMax, 250);

    TempFolder out;
    std::string longest = std::string(246, 'n') + ".pdf";
    auto run = RunProgram({CVP_EXE_PATH, "--pdf", out.File(longest), "--no-printer", input});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Only the final name may remain; no temporary file is left next to it.
    EXPECT_EQ(FolderEntries(out.Path()), std::vector<std::string>{longest});
    ExpectQpdfClean(out.File(longest));

    // One byte more than the folder takes: the whole file is written and then
    // cannot be put in place; its temporary file goes too.
    TempFolder tooLong;
    // nameMax - 3 characters plus ".pdf" is nameMax + 1 bytes; with 255 that is 252 x's, giving
    // 256.
    std::string path = tooLong.File(std::string(size_t(nameMax) - 3, 'x') + ".pdf");
    run = RunProgram({CVP_EXE_PATH, "--pdf", path, "--no-printer", input});
    EXPECT_EQ(run.exitCode, 1);
    // The whole message is fixed, including the system's "File name too long" text.
    EXPECT_EQ(run.err,
              "cvpreview: " + path + ": Cannot create file \"" + path + "\". File name too long\n");
    EXPECT_TRUE(FolderEntries(tooLong.Path()).empty());

    // A folder that cannot be written to (for root only a read-only file
    // system stops the write).
    TempFolder locked;
    std::unique_ptr<ScratchMount> readOnly;
    // Root ignores the mode bits, so a read-only tmpfs mount is what blocks the write there.
    if (::geteuid() == 0) {
        readOnly = std::make_unique<ScratchMount>(locked.Path(), "size=64k", MS_RDONLY);
        if (!readOnly->Mounted())
            GTEST_SKIP() << "running as root without the right to mount a read-only tmpfs";
    } else {
        // 0555 removes write permission for the owner and everyone else.
        ASSERT_EQ(::chmod(locked.Path().c_str(), 0555), 0);
    }
    path = locked.File("out.pdf");
    run = RunProgram({CVP_EXE_PATH, "--pdf", path, "--no-printer", input});
    EXPECT_EQ(run.exitCode, 1);
    // Only the prefix is compared, since the reason after it depends on how the write was refused.
    EXPECT_EQ(run.err.rfind("cvpreview: " + path + ": Cannot create file \"" + path + "\". ", 0),
              0u)
        << run.err;
    EXPECT_TRUE(FolderEntries(locked.Path()).empty());
    ::chmod(locked.Path().c_str(), 0755);
}

// Character spacing, word spacing and horizontal scaling are written only
// when the value written changes: a report in one fixed-pitch face sets its
// spacing once per page.
TEST(PdfCommand, TextStateIsWrittenOnlyWhenItChanges) {
    if (!HaveTool("qpdf"))
        CVP_MISSING_JUDGE() << "qpdf is not installed";
    TempFolder tmp;
    // Lines of different lengths: summed over a line, the same spacing per
    // character comes out a hair different each time.
    std::string ledger, mixed;
    for (int i = 0; i < 130; ++i) {
        std::string n = std::to_string(1000 + i);
        ledger += "ACCT-" + n;
        for (int k = 0; k < i % 7; ++k)
            ledger += " Caf\u00e9 M\u00fcller \u20ac";
        ledger += " " + n + ".00\n";
        if (i % 45 == 44)
            ledger += "\f";
        mixed += "Line " + n;
        for (int k = 0; k <= i % 5; ++k)
            mixed +=
                " \u039b\u03bf\u03b3\u03b1\u03c1\u03b9\u03b1\u03c3\u03bc\u03cc\u03c2 "
                "\u0421\u0447\u0451\u0442 \u2502 \u00e9t\u00e9";
        mixed += "\n";
    }
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> options;
        // When true, each page should set Tc for its lines once and reset it once at the end.
        bool oneSpacing;  // every character has the same recorded advance
    } cases[] = {
        {"ledger", ledger, {}, true},
        {"mixed scripts", mixed, {}, false},
        {"proportional face", mixed, {"--font", "DejaVu Sans", "--size", "9"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string input = tmp.Write("in.txt", c.text);
        std::string pdf = tmp.File("out.pdf"), qdf = tmp.File("out.qdf.pdf");
        std::vector<std::string> argv = {CVP_EXE_PATH, "--pdf", pdf, "--no-printer", "--quiet"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(input);
        auto run = RunProgram(argv);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // --qdf writes the streams uncompressed with the per-page comments that ScanTextState
        // looks for. Disabling object streams keeps every object readable as plain text.
        auto expand = RunProgram({"qpdf", "--qdf", "--object-streams=disable", pdf, qdf});
        ASSERT_EQ(expand.exitCode, 0) << expand.err;
        TextStateUse use = ScanTextState(ReadFile(qdf));
        ASSERT_GE(use.pages, 1);
        EXPECT_GT(use.tc, 0);
        // The message after << is only evaluated on failure, when repeated is non-empty, so
        // front() has an element.
        EXPECT_EQ(use.repeated.size(), 0u)
            << use.repeated.size() << " repeated, the first: " << use.repeated.front();
        // The spacing of the lines, then the reset at the end of the page.
        if (c.oneSpacing) {
            // One setting and one reset per page gives at most 2 Tc per page.
            EXPECT_LE(use.tc, 2 * use.pages);
        }
    }
}

// Each case must give a file that qpdf accepts and from which pdftotext recovers a word of the
// input. This covers a font name that does not exist, characters no installed face covers, one
// very long line, and a very large page count.
TEST(PdfCommand, AwkwardInputStillGivesAValidFile) {
    if (!HaveTool("qpdf") || !HaveTool("pdftotext"))
        CVP_MISSING_JUDGE() << "qpdf or poppler-utils is not installed";
    TempFolder tmp;
    std::string manyPages;
    for (int i = 0; i < 20000; ++i)
        manyPages += "p" + std::to_string(i + 1) + "\n\f";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> options;
        std::string expectWord;
    } cases[] = {
        {"face that is not installed", "Hello there\n", {"--font", "No Such Face 123"}, "Hello"},
        {"characters no face covers", "Kanji \u6f22\u5b57 end\n", {}, "end"},
        {"line of 100,000 characters", std::string(100000, 'x') + "\nafter\n", {}, "after"},
        {"20,000 pages", manyPages, {"--size", "10"}, "p20000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string input = tmp.Write("in.txt", c.text);
        std::string pdf = tmp.File("out.pdf");
        std::vector<std::string> argv = {CVP_EXE_PATH, "--pdf", pdf, "--no-printer", "--quiet"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(input);
        auto run = RunProgram(argv);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ExpectQpdfClean(pdf);
        // "-" sends the extracted text to stdout, which RunProgram collects.
        auto text = RunProgram({"pdftotext", "-enc", "UTF-8", pdf, "-"});
        EXPECT_NE(text.out.find(c.expectWord), std::string::npos);
    }
}

namespace {

// The bytes that differ between two saves of the same report whatever the
// writer does: the creation time and the random tags of two-byte subsets.
std::string WithoutTimeAndSubsetTags(std::string pdf) {
    // Replaces the 14 digits after "D:" with nothing, so two saves compare equal whatever their
    // time. Six capital letters followed by "+" become "TAG+".
    pdf = std::regex_replace(pdf, std::regex(R"(/CreationDate \(D:\d{14}\))"), "/CreationDate ()");
    return std::regex_replace(pdf, std::regex(R"(/[A-Y]{6}\+)"), "/TAG+");
}

}  // namespace

// Pages are converted while the layout goes on; however many threads do it,
// the file is the same, page order and object numbers included.
TEST(PdfCommand, TheFileIsTheSameWhateverTheNumberOfThreads) {
    if (!HaveTool("qpdf") || !HaveTool("pdftotext"))
        CVP_MISSING_JUDGE() << "qpdf or poppler-utils is not installed";
    TempFolder tmp;
    // More pages than the conversion lets wait, Windows-1252 and two-byte
    // text (a font each), a line wider than the rest, borders and footers.
    std::string text;
    // 45 pages, with a 150-character line on every ninth page, which is wider than the other
    // lines.
    for (int page = 1; page <= 45; ++page) {
        if (page > 1)
            text += "\f";
        text += "page " + std::to_string(page) + " caf\u00e9 \u20ac\n";
        text += "\u041f\u0440\u0438\u0432\u0435\u0442 " + std::to_string(page * 7) + "\n";
        if (page % 9 == 0)
            text += std::string(150, '=') + "\n";
    }
    const std::string input = tmp.Write("in.txt", text);
    std::string first;
    for (const char* threads : {"1", "2", "4"}) {
        SCOPED_TRACE(threads);
        // One name for all: the file's identifier comes from it.
        const std::string pdf = tmp.File("out.pdf");
        auto run =
            RunProgram({"env", std::string("CVP_PDF_THREADS=") + threads, CVP_EXE_PATH, "--pdf",
                        pdf, "--no-printer", "--page-numbers", "--borders", "tblr", input});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ExpectQpdfClean(pdf);
        const std::string bytes = WithoutTimeAndSubsetTags(ReadFile(pdf));
        // The first run (one thread) becomes the reference. Its text is also checked once: page
        // 45's line and 45 * 7 = 315 on the Cyrillic line.
        if (first.empty()) {
            first = bytes;
            auto shown = RunProgram({"pdftotext", "-enc", "UTF-8", pdf, "-"});
            EXPECT_NE(shown.out.find("page 45 caf\u00e9 \u20ac"), std::string::npos);
            EXPECT_NE(shown.out.find("\u041f\u0440\u0438\u0432\u0435\u0442 315"),
                      std::string::npos);
            EXPECT_EQ(PdfInfo(pdf).pages, 45);
        } else {
            // EXPECT_TRUE on == avoids printing two whole files when they differ.
            EXPECT_TRUE(bytes == first) << "differs from the file of one thread";
        }
    }
}
