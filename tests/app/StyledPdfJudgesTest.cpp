// Styled lines in the saved PDF, judged by poppler: the bold face is its own
// embedded subset, the text comes out once, and the rendered page shows the
// colours, the background and the underline where the layout put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "document/DocumentPdfExport.h"
#include "helpers/GrayImage.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"
#include "pageprinter/TPagePrinter.h"

using cvp::pageprinter::TPagePrinter;
using cvp::pageprinter::TStyleRuns;
using cvp::pageprinter::TTextStyle;
using cvp::test::HaveTool;
using cvp::test::ReadPpm;
using cvp::test::RgbImage;
using cvp::test::RunProgram;
using cvp::test::TempFolder;

namespace {

// The export puts each page's drawing 15 points from the left and top edges.
constexpr double kOrigin = 15;
constexpr int kRenderDpi = 144;

}  // namespace

TEST(StyledPdfJudges, BoldSubsetColoursBackgroundAndUnderline) {
    for (const char* tool : {"qpdf", "pdftotext", "pdffonts", "pdftoppm"})
        if (!HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed";
    TPagePrinter pp(nullptr);
    cvp::pageprinter::TFont font;
    font.name = "Liberation Mono";
    font.size = 12;
    pp.SetFont(font);
    const std::u32string line = U"Bold RED back under";
    TTextStyle bold, red, back, under;
    bold.bold = true;
    red.foreground = 0x000000FF;   // COLORREF: pure red
    back.background = 0x00FF0000;  // pure blue
    under.underline = true;
    pp.BeginDoc();
    pp.WriteLine(line, {{0, 4, bold}, {5, 3, red}, {9, 4, back}, {14, 5, under}});
    pp.WriteLine(U"");
    pp.WriteLine(line);  // the same words plain, for comparison
    pp.EndDoc();

    TempFolder tmp;
    const std::string pdf = tmp.File("styled.pdf");
    cvp::document::ExportDocumentToPDF(pp, pdf, {});
    auto check = RunProgram({"qpdf", "--check", pdf});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    auto fonts = RunProgram({"pdffonts", pdf});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
    // Names fill the first column (36 characters) and may hold blanks.
    std::vector<std::string> names;
    std::istringstream rows(fonts.out);
    for (std::string row; std::getline(rows, row);) {
        std::string name = row.substr(0, 36);
        name.erase(name.find_last_not_of(' ') + 1);
        if (name.size() > 7 && name[6] == '+')  // a subset's tag
            names.push_back(name.substr(7));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Liberation Mono", "Liberation Mono Bold"}))
        << fonts.out;

    auto text = RunProgram({"pdftotext", "-layout", "-enc", "UTF-8", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // Every character once: a bold face drawn twice would double them.
    EXPECT_EQ(text.out, "Bold RED back under\nBold RED back under\n\f");

    const std::string base = tmp.File("page");
    auto render = RunProgram({"pdftoppm", "-r", std::to_string(kRenderDpi), "-f", "1", "-l", "1",
                              "-singlefile", pdf, base});
    ASSERT_EQ(render.exitCode, 0) << render.err;
    const RgbImage img = ReadPpm(base + ".ppm");
    ASSERT_GT(img.width, 0);

    // The image's pixels of characters [from, from + count) of a line, rows
    // [top, bottom) in ems from the line's top.
    const double scaleX = kRenderDpi / double(pp.DpiX()), scaleY = kRenderDpi / double(pp.DpiY());
    const double origin = kOrigin * kRenderDpi / 72.0;
    const int advance = pp.TextWidth(U"x"), em = pp.LineHeight();
    struct Counts {
        int red = 0, blue = 0, dark = 0, all = 0;
    };
    auto count = [&](int lineIndex, int from, int n, double top, double bottom) {
        Counts c;
        const int x0 = int(origin + (pp.LeftMarginPx() + from * advance) * scaleX);
        const int x1 = int(origin + (pp.LeftMarginPx() + (from + n) * advance) * scaleX);
        const double lineTop = pp.TopMarginPx() + lineIndex * em;
        const int y0 = int(origin + (lineTop + top * em) * scaleY);
        const int y1 = int(origin + (lineTop + bottom * em) * scaleY);
        for (int y = y0 + 1; y < y1 - 1; ++y) {
            for (int x = x0 + 1; x < x1 - 1; ++x) {
                const auto p = img.At(x, y);
                c.red += p.r > 200 && p.g < 60 && p.b < 60;
                c.blue += p.b > 200 && p.r < 60 && p.g < 60;
                c.dark += p.r < 90 && p.g < 90 && p.b < 90;
                ++c.all;
            }
        }
        return c;
    };
    // Red letters, and plain ones again on the next line.
    EXPECT_GT(count(0, 5, 3, 0, 1).red, 20);
    EXPECT_EQ(count(2, 5, 3, 0, 1).red, 0);
    EXPECT_GT(count(2, 5, 3, 0, 1).dark, 20);
    // The background fills the segment's cells, and its letters show on it.
    const Counts back0 = count(0, 9, 4, 0, 1);
    EXPECT_GT(back0.blue, back0.all * 2 / 3);
    EXPECT_GT(back0.dark, 20);
    EXPECT_EQ(count(2, 9, 4, 0, 1).blue, 0);
    // Below the baseline of letters without descenders only an underline is dark.
    const Counts under0 = count(0, 14, 5, 0.86, 1.25);
    const Counts under2 = count(2, 14, 5, 0.86, 1.25);
    EXPECT_GT(under0.dark, 5 * advance * scaleX / 2) << under0.dark;
    EXPECT_EQ(under2.dark, 0);
}
