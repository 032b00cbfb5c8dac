// Header and footer lines, line numbers and bands on the command line,
// judged by poppler: the words pdftotext finds and where, and the pixels
// pdftoppm renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "app/CommandLine.h"
#include "helpers/GrayImage.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"

using cvp::test::HaveTool;
using cvp::test::ReadFile;
using cvp::test::ReadPpm;
using cvp::test::RgbImage;
using cvp::test::RunProgram;
using cvp::test::TempFolder;
using Strings = std::vector<std::string>;

namespace {

// One word found by `pdftotext -bbox`: its page, counted from 1, and its box in points, with y
// growing down the page.
struct BoxedWord {
    int page;
    double xMin, yMin, xMax, yMax;
    std::string text;
};

// Pages are counted by the `<page` tags. At most one word is taken from each line of the HTML, so
// each word is expected on a line of its own.
std::vector<BoxedWord> Words(const std::string& pdf, const TempFolder& tmp) {
    const std::string html = tmp.File("words.html");
    auto run = RunProgram({"pdftotext", "-bbox", pdf, html});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<BoxedWord> words;
    std::istringstream in(ReadFile(html));
    const std::regex word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    int page = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("<page ") != std::string::npos)
            ++page;
        std::smatch m;
        if (std::regex_search(line, m, word))
            words.push_back(
                {page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
    return words;
}

// Rows of words, top to bottom, each left to right.
std::vector<std::vector<BoxedWord>> Rows(const std::vector<BoxedWord>& words, int page) {
    // Words whose tops round to the same quarter point form one row: tops of 100.10 and 100.12
    // both give key 400, while 100.20 gives 401. The map keeps keys in ascending order, so rows
    // come out top to bottom.
    std::map<long, std::vector<BoxedWord>> rows;
    for (const BoxedWord& w : words)
        if (w.page == page)
            rows[std::lround(w.yMin * 4)].push_back(w);
    std::vector<std::vector<BoxedWord>> out;
    for (auto& [y, row] : rows) {
        std::sort(row.begin(), row.end(),
                  [](const BoxedWord& a, const BoxedWord& b) { return a.xMin < b.xMin; });
        out.push_back(row);
    }
    return out;
}

// `-layout` keeps the horizontal spacing, and `-f` and `-l` both set to the same number extract
// that one page.
std::string PageText(const std::string& pdf, int page) {
    const std::string n = std::to_string(page);
    return RunProgram({"pdftotext", "-layout", "-f", n, "-l", n, pdf, "-"}).out;
}

// `strftime` returns 0 when the result does not fit in the 64 bytes, and the function then gives
// an empty string.
std::string Today(const char* pattern) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    return std::string(text, std::strftime(text, sizeof text, pattern, &local));
}

// Lines are numbered from 0 with three zero-padded digits, for example "L000 entry". `snprintf`
// cuts any line longer than 63 bytes, newline included.
std::string NumberedLines(int count, const std::string& text) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "L%03d %s\n", i, text.c_str());
        out += line;
    }
    return out;
}

}  // namespace

TEST(PageDecorationOptions, ParsedAndRefused) {
    using cvp::app::ParseCommandLine;
    using cvp::pageprinter::TBarColour;
    using cvp::pageprinter::THeaderPreset;
    // Options are accepted after the input file, and both the "=value" and separate-value forms
    // are parsed.
    auto o = ParseCommandLine({"--pdf", "o.pdf", "r.txt", "--header", "&f||Page &p", "--footer",
                               "x", "--header-preset", "full", "--line-numbers=7",
                               "--line-numbers-every", "5", "--highlight-bars=3",
                               "--highlight-colour", "grey", "--header-bold"});
    EXPECT_EQ(o.header, "&f||Page &p");
    EXPECT_EQ(o.footer, "x");
    EXPECT_EQ(o.headerPreset, THeaderPreset::hpFull);
    EXPECT_EQ(o.firstLineNumber, 7);
    EXPECT_EQ(o.lineNumberStep, 5);
    EXPECT_EQ(o.barLines, 3);
    EXPECT_EQ(o.barColour, TBarColour::bcGrey);
    EXPECT_TRUE(o.headerBold);
    // The bare forms take their defaults: numbering starts at 1, bands are one line deep, and no
    // colour is set.
    o = ParseCommandLine({"--emf-dir", "d", "r.txt", "--line-numbers", "--highlight-bars"});
    EXPECT_EQ(o.firstLineNumber, 1);
    EXPECT_EQ(o.barLines, 1);
    EXPECT_EQ(o.barColour, std::nullopt);

    // Each of these argument lists must be rejected with `UsageError`, never with another
    // exception and never accepted.
    const Strings refused[] = {
        {"--pdf", "o.pdf", "r.txt", "--header-preset", "fancy"},
        {"--pdf", "o.pdf", "r.txt", "--page-numbers", "--header-preset", "full"},
        {"--pdf", "o.pdf", "r.txt", "--line-numbers=-1"},
        {"--pdf", "o.pdf", "r.txt", "--line-numbers=x"},
        {"--pdf", "o.pdf", "r.txt", "--line-numbers-every", "5"},
        {"--pdf", "o.pdf", "r.txt", "--line-numbers", "--line-numbers-every", "3"},
        {"--pdf", "o.pdf", "r.txt", "--highlight-bars=0"},
        {"--pdf", "o.pdf", "r.txt", "--highlight-colour", "green"},
        {"--pdf", "o.pdf", "r.txt", "--highlight-bars", "--highlight-colour", "blue"},
        {"--pdf", "o.pdf", "r.txt", "--header"},
        {"r.txt", "--header-preset", "full"},  // the viewer has its own Page Setup
    };
    for (const Strings& args : refused)
        EXPECT_THROW(ParseCommandLine(args), cvp::app::UsageError)
            << ::testing::PrintToString(args);
}

// The "Page N" preset, its footer typed out and --page-numbers draw the same
// pages.
TEST(PageDecorationCommand, ThePagePresetIsThePageNumberFooter) {
    // 150 numbered lines followed by a form feed and "end" make three pages.
    TempFolder tmp;
    const std::string report = tmp.Write("report.txt", NumberedLines(150, "entry") + "\fend\n");
    Strings dirs;
    for (const Strings& extra : {Strings{"--page-numbers"}, Strings{"--header-preset", "page"},
                                 Strings{"--footer", "|| Page &p"}}) {
        // `dirs.size()` is read before the push, so the three runs write to pages0, pages1 and
        // pages2.
        dirs.push_back(tmp.File("pages" + std::to_string(dirs.size())));
        Strings args = {CVP_EXE_PATH, "--emf-dir", dirs.back(), "--no-printer",
                        "--size",     "10",        report};
        args.insert(args.end(), extra.begin(), extra.end());
        auto run = RunProgram(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    // The three forms must give byte-identical metafiles, not merely the same appearance.
    for (const char* page : {"/page-0001.emf", "/page-0002.emf", "/page-0003.emf"}) {
        const std::string first = ReadFile(dirs[0] + page);
        ASSERT_FALSE(first.empty()) << page;
        EXPECT_EQ(ReadFile(dirs[1] + page), first) << page;
        EXPECT_EQ(ReadFile(dirs[2] + page), first) << page;
    }
}

// Bands, numbers and a bold header are records other metafile readers take.
TEST(PageDecorationCommand, DecoratedPagesReadInOtherMetafileReaders) {
    if (!HaveTool("emf2svg-conv") || !HaveTool("printemf"))
        CVP_MISSING_JUDGE() << "emf2svg-conv or printemf is not installed";
    TempFolder tmp;
    const std::string report = tmp.Write("report.txt", NumberedLines(30, "entry"));
    // The page carries every decoration at once, so either reader must accept all of the records
    // involved.
    auto run = RunProgram({CVP_EXE_PATH, "--emf-dir", tmp.File("pages"), "--no-printer",
                           "--header-preset", "full", "--footer", "&q|&m|&t", "--line-numbers",
                           "--highlight-bars=3", report});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string emf = tmp.File("pages/page-0001.emf");
    auto dump = RunProgram({"printemf", emf});
    EXPECT_EQ(dump.exitCode, 0);
    EXPECT_EQ(dump.err, "");
    EXPECT_EQ(dump.out.find("WARNING"), std::string::npos) << dump.out;
    auto svg = RunProgram({"emf2svg-conv", "-i", emf, "-o", tmp.File("page.svg")});
    EXPECT_EQ(svg.exitCode, 0) << svg.err;
    EXPECT_EQ(svg.err, "");
    const std::string drawn = ReadFile(tmp.File("page.svg"));
    // Text found in the SVG shows that the header's file name and the last numbered line were
    // drawn.
    EXPECT_NE(drawn.find("report.txt"), std::string::npos);
    EXPECT_NE(drawn.find("L029 entry"), std::string::npos);
}

TEST(PageDecorationCommand, FullPresetNamesTheFileTheDateAndThePageCount) {
    for (const char* tool : {"qpdf", "pdftotext"})
        if (!HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed";
    TempFolder tmp;
    const std::string report = tmp.Write("report.txt", NumberedLines(160, "ledger entry"));
    const std::string pdf = tmp.File("out.pdf");
    // `LC_ALL` and `LANG` are unset so that only the given `LC_TIME` decides how the date is
    // written.
    auto layOut = [&](const Strings& env) {
        Strings args = {"env", "-u", "LC_ALL", "-u", "LANG"};
        args.insert(args.end(), env.begin(), env.end());
        args.insert(args.end(), {CVP_EXE_PATH, "--pdf", pdf, "--no-printer", "--size", "10",
                                 "--header-preset", "full", report});
        return RunProgram(args);
    };
    // The date is taken before and after the run, so a run that crosses midnight still matches one
    // of the two.
    const std::string before = Today("%x");
    auto run = layOut({"LC_TIME=C"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string after = Today("%x");
    auto check = RunProgram({"qpdf", "--check", pdf});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // 160 lines at 10 points fill two pages and part of a third.
    ASSERT_NE(RunProgram({"pdfinfo", pdf}).out.find("Pages:           3\n"), std::string::npos);
    for (int page = 1; page <= 3; ++page) {
        const std::string text = PageText(pdf, page);
        const std::string header = text.substr(0, text.find('\n'));
        EXPECT_NE(header.find("report.txt"), std::string::npos) << header;
        EXPECT_TRUE(header.find(before) != std::string::npos ||
                    header.find(after) != std::string::npos)
            << header;
        EXPECT_NE(header.find("Page " + std::to_string(page) + " of 3"), std::string::npos)
            << header;
    }

    // The date as a German reader writes it, from a locale made for the test.
    if (!HaveTool("localedef"))
        CVP_MISSING_JUDGE() << "localedef is not installed (Debian package locales)";
    const std::string locales = tmp.File("locales");
    std::filesystem::create_directories(locales);
    // The locale is compiled into the temporary folder, and `LOCPATH` makes the program look for
    // it there.
    auto made = RunProgram({"localedef", "-i", "de_DE", "-f", "UTF-8", locales + "/de_DE.UTF-8"});
    if (made.exitCode != 0)
        CVP_MISSING_JUDGE() << "localedef cannot make de_DE.UTF-8: " << made.err;
    // The German date form is day.month.year, for example 05.03.2026.
    const std::string germanBefore = Today("%d.%m.%Y");
    run = layOut({"LOCPATH=" + locales, "LC_TIME=de_DE.UTF-8"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string german = PageText(pdf, 1);
    EXPECT_TRUE(german.find(germanBefore) != std::string::npos ||
                german.find(Today("%d.%m.%Y")) != std::string::npos)
        << german.substr(0, german.find('\n'));
}

TEST(PageDecorationCommand, LineNumbersKeepTheReportsColumns) {
    if (!HaveTool("pdftotext"))
        CVP_MISSING_JUDGE() << "pdftotext is not installed";
    TempFolder tmp;
    // Twelve lines, the widest 120 columns: the fit keeps it whole beside
    // the numbers.
    std::string text = NumberedLines(11, "alpha beta");
    // "wide " (5) plus 111 "=" plus " END" (4) makes 120 columns.
    text += "wide " + std::string(111, '=') + " END\n";
    const std::string report = tmp.Write("report.txt", text);
    const std::string pdf = tmp.File("numbered.pdf");
    auto run = RunProgram({CVP_EXE_PATH, "--pdf", pdf, "--no-printer", "--line-numbers", report});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Twelve rows on page 1: each row's first word is the line number, and the report's own words
    // follow.
    const auto rows = Rows(Words(pdf, tmp), 1);
    ASSERT_EQ(rows.size(), 12u);
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_GE(rows[i].size(), 2u) << i;
        EXPECT_EQ(rows[i][0].text, std::to_string(i + 1));
        // Numbers right-aligned, the report's first column in one place on
        // every line, a gap between them.
        EXPECT_NEAR(rows[i][0].xMax, rows[0][0].xMax, 0.05) << i;
        EXPECT_NEAR(rows[i][1].xMin, rows[0][1].xMin, 0.05) << i;
        EXPECT_GT(rows[i][1].xMin - rows[i][0].xMax, 2.0) << i;
    }
    EXPECT_EQ(rows.back().back().text, "END");
    EXPECT_EQ(rows.back()[1].text, "wide");

    // Every fifth, counted from the number given.
    run = RunProgram({CVP_EXE_PATH, "--pdf", pdf, "--no-printer", "--line-numbers=3",
                      "--line-numbers-every", "5", report});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Strings numbers;
    // Only rows that start with an all-digit word carry a number; "L000" does not count.
    for (const auto& row : Rows(Words(pdf, tmp), 1))
        if (row[0].text.find_first_not_of("0123456789") == std::string::npos)
            numbers.push_back(row[0].text + " " + row[1].text);
    // The first line is numbered 3, so line k gets 3 + k: L002 gets 5 and L007 gets 10, the only
    // multiples of 5 below 3 + 12.
    EXPECT_EQ(numbers, (Strings{"5 L002", "10 L007"}));
}

TEST(PageDecorationCommand, BandsShowBehindTheTextAndOnlyInTheTextArea) {
    for (const char* tool : {"pdftotext", "pdftoppm"})
        if (!HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed";
    TempFolder tmp;
    const std::string report = tmp.Write("report.txt", NumberedLines(40, "x"));
    struct Look {
        Strings options;
        bool green;
        int band;
    };
    const Look looks[] = {
        {{"--pdf", tmp.File("out.pdf"), "--highlight-bars"}, true, 1},
        {{"--pdf", tmp.File("out.pdf"), "--highlight-bars=3", "--highlight-colour", "grey"},
         false,
         3},
        // A job printed in black and white gets grey bands.
        {{"--print", "--to-file", tmp.File("out.pdf"), "--highlight-bars", "--color-mode",
          "monochrome"},
         false,
         1},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(::testing::PrintToString(look.options));
        Strings args = {CVP_EXE_PATH, "--size", "10", "-q", report};
        args.insert(args.end(), look.options.begin(), look.options.end());
        // A print job into a file is not given `--no-printer`; the `--pdf` runs are.
        if (look.options[0] == "--pdf")
            args.push_back("--no-printer");
        auto run = RunProgram(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string pdf = tmp.File("out.pdf");
        auto render = RunProgram(
            {"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf, tmp.File("page")});
        ASSERT_EQ(render.exitCode, 0) << render.err;
        const RgbImage img = ReadPpm(tmp.File("page.ppm"));
        ASSERT_GT(img.width, 0);
        // A green band has green above red by more than 10; a grey band has red and green within 3
        // of each other. Both kinds must be darker than paper.
        auto shaded = [&](int x, int y) {
            const auto p = img.At(x, y);
            return p.r < 250 && (look.green ? p.g > p.r + 10 : std::abs(p.g - p.r) < 3);
        };
        auto white = [&](int x, int y) {
            const auto p = img.At(x, y);
            return p.r > 250 && p.g > 250 && p.b > 250;
        };
        const auto rows = Rows(Words(pdf, tmp), 1);
        ASSERT_EQ(rows.size(), 40u);
        // The text area: its left edge where the lines start, 7.5 inches wide.
        const int left = int(std::lround(rows[0][0].xMin));
        const int right = left + 540;
        for (size_t k = 0; k < rows.size(); ++k) {
            // 4 points below the top of the line's words falls inside that line's band.
            const int y = int(rows[k][0].yMin) + 4;
            const bool inBand = (k / size_t(look.band)) % 2 == 0;
            // Behind the short lines, across the text area's width, and
            // never in the margins.
            EXPECT_EQ(shaded(left + 200, y), inBand) << "line " << k;
            EXPECT_EQ(shaded(right - 3, y), inBand) << "line " << k;
            EXPECT_TRUE(white(left - 4, y)) << "line " << k;
            EXPECT_TRUE(white(right + 4, y)) << "line " << k;
        }
        // Nothing above the text area, nor below its last line's band.
        const int top = int(rows[0][0].yMin) - 2;
        for (int x = 0; x < img.width; x += 7) {
            EXPECT_TRUE(white(x, top - 3)) << x;
            EXPECT_TRUE(white(x, img.height - 20)) << x;
        }
    }
}

TEST(PageDecorationCommand, HeaderKeepsItsPlaceInLandscape) {
    if (!HaveTool("pdftotext"))
        CVP_MISSING_JUDGE() << "pdftotext is not installed";
    TempFolder tmp;
    const std::string report = tmp.Write("report.txt", NumberedLines(30, "entry"));
    for (int landscape = 0; landscape < 2; ++landscape) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        const std::string pdf = tmp.File("out.pdf");
        auto run = RunProgram({CVP_EXE_PATH, "--pdf", pdf, "--no-printer", "--size", "10",
                               landscape ? "--landscape" : "--portrait", "--header-preset", "full",
                               report});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto rows = Rows(Words(pdf, tmp), 1);
        ASSERT_GE(rows.size(), 2u);
        const auto& header = rows[0];
        const auto& body = rows[1];
        ASSERT_EQ(header.front().text, "report.txt");
        ASSERT_EQ(header.back().text, "1");  // "Page 1 of 1"
        // Without a printer the paper is Letter with half-inch margins: the
        // text area is 7.5 inches wide, or 10 turned. The header spans it,
        // its ends inset by 6 printer pixels at 300 dpi, above the text; its
        // columns are whole hundredths of an inch wide.
        const double left = body.front().xMin, right = left + (landscape ? 720 : 540);
        // 6 pixels at 300 dpi is 6 × 72 / 300 = 1.44 pt.
        const double inset = 6 * 72 / 300.0;
        EXPECT_NEAR(header.front().xMin, left + inset, 0.5);
        EXPECT_NEAR(header.back().xMax, right - inset, 1.0);
        // The header's top must lie more than 8 pt above the body's first line.
        EXPECT_LT(header.front().yMin + 8, body.front().yMin);
    }
}

// Margins narrower than a line: the header and footer take the text area's
// edges, and the page count they give still matches the pages made.
TEST(PageDecorationCommand, NarrowMarginsKeepTheHeaderOffTheReport) {
    for (const char* tool : {"pdftotext", "pdfinfo"})
        if (!HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed";
    TempFolder tmp;
    const std::string report = tmp.Write("report.txt", NumberedLines(200, "entry"));
    const std::string pdf = tmp.File("out.pdf");
    auto run = RunProgram({CVP_EXE_PATH, "--pdf", pdf, "--no-printer", "--size", "10", "--margins",
                           "0,0,0.5,0.5", "--header-preset", "full", "--footer", "|Folio &p|",
                           "--highlight-bars", report});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string info = RunProgram({"pdfinfo", pdf}).out;
    std::smatch count;
    // `pdfinfo` pads after "Pages:", so any number of spaces is allowed.
    ASSERT_TRUE(std::regex_search(info, count, std::regex("Pages: +([0-9]+)"))) << info;
    const int pages = std::stoi(count[1]);
    const auto words = Words(pdf, tmp);
    int entries = 0;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const auto rows = Rows(words, page);
        ASSERT_GE(rows.size(), 3u);
        const auto& header = rows.front();
        const auto& footer = rows.back();
        EXPECT_EQ(header.back().text, std::to_string(pages));  // "Page N of M"
        // In "Page N of M", the last word is M and the third word from the end is N.
        EXPECT_EQ(header[header.size() - 3].text, std::to_string(page));
        EXPECT_EQ(footer.front().text, "Folio");
        // The first and last rows are the header and footer. Counting two-word "entry" rows across
        // all pages to exactly 200 shows no line was lost or shown twice.
        for (size_t k = 1; k + 1 < rows.size(); ++k) {
            EXPECT_GE(rows[k][0].yMin, header[0].yMax) << rows[k][0].text;
            EXPECT_LE(rows[k][0].yMax, footer[0].yMin) << rows[k][0].text;
            entries += rows[k].size() == 2 && rows[k][1].text == "entry";
        }
    }
    EXPECT_EQ(entries, 200);
}

// Two pages on a sheet: each small page keeps its own header.
TEST(PageDecorationCommand, PagesPerSheetKeepTheirHeaders) {
    if (!HaveTool("pdftotext"))
        CVP_MISSING_JUDGE() << "pdftotext is not installed";
    TempFolder tmp;
    const std::string report = tmp.Write("report.txt", NumberedLines(160, "ledger entry"));
    const std::string pdf = tmp.File("sheets.pdf");
    // With two pages per sheet, three pages fit on two sheets: pages 1 and 2 on the first, page 3
    // on the second.
    auto run = RunProgram({CVP_EXE_PATH, "--print", "--to-file", pdf, "--size", "10",
                           "--header-preset", "full", "--number-up", "2", "-q", report});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string first = RunProgram({"pdftotext", "-f", "1", "-l", "1", pdf, "-"}).out;
    const std::string second = RunProgram({"pdftotext", "-f", "2", "-l", "2", pdf, "-"}).out;
    EXPECT_NE(first.find("Page 1 of 3"), std::string::npos) << first;
    EXPECT_NE(first.find("Page 2 of 3"), std::string::npos) << first;
    EXPECT_NE(second.find("Page 3 of 3"), std::string::npos) << second;
    // If the name were missing, `find` and `rfind` would both give npos and the check would fail;
    // different positions mean it appears at least twice.
    EXPECT_NE(first.find("report.txt"), first.rfind("report.txt")) << first;
}

TEST(PageDecorationCommand, TextAndFindTakeTheDecorationToo) {
    TempFolder tmp;
    const std::string report =
        tmp.Write("report.txt", NumberedLines(3, "first") + "\f" + NumberedLines(2, "second"));
    const std::string out = tmp.File("out.txt");
    // Line numbers run on across the form feed: page 1 holds three lines, so page 2 starts at 4.
    auto run = RunProgram({CVP_EXE_PATH, "--text", out, "--no-printer", "--header", "&f|&p/&N",
                           "--line-numbers", report});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = ReadFile(out);
    EXPECT_NE(text.find("1 L000 first"), std::string::npos) << text;
    EXPECT_NE(text.find("4 L000 second"), std::string::npos) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("report.txt +1/2"))) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("report.txt +2/2"))) << text;

    // `--find` searches the decorated pages, so the header's "Page 2 of 2" is found, and the
    // matching header line is reported under its page.
    run = RunProgram(
        {CVP_EXE_PATH, "--find", "Page 2 of 2", "--no-printer", "--header-preset", "full", report});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("page 2: report.txt"), std::string::npos) << run.out;
}
