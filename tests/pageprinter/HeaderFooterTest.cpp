/*
 * Tests how TPagePrinter places headers, footers, table cells, grid lines and page borders on a
 * 600 dpi letter page. Each test configures the shared fixture's page printer, lays out a short
 * document between BeginDoc and EndDoc, then decodes the recorded page with DecodePage and
 * compares text positions and line segments in pixels. The last test also hands a recorded page to
 * an external EMF-to-SVG converter to check that another reader finds the same text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <string>
#include <vector>

#include "EmfText.h"
#include "TestPrinters.h"
#include "helpers/Judges.h"
#include "helpers/RunProgram.h"
#include "pageprinter/TPagePrinter.h"

namespace cvp::pageprinter {
namespace {

using testing::DecodePage;
using testing::Letter600;
using testing::MakePrinter;
using Strings = std::vector<std::string>;

// Letter paper at 600 dpi, 0.17/0.2-inch offsets, half-inch margins: the text
// area is 4500 x 6000 pixels at (198, 180); a 10-point line is 83 pixels.
class HeaderFooter : public ::testing::Test {
protected:
    void SetUp() override {
        pp.SetMarginLeft(0.5);
        pp.SetMarginRight(0.5);
        pp.SetMarginTop(0.5);
        pp.SetMarginBottom(0.5);
        adv = pp.TextWidth(U"x");
        ASSERT_GT(adv, 0);
        ASSERT_EQ(pp.PrintableWidthPx(), 4500);
        ASSERT_EQ(pp.PrintableHeightPx(), 6000);
    }
    // Writes one body line, or none when body is empty so only header and footer cells are
    // recorded, and returns page 1 decoded; each call starts a fresh document.
    testing::PageContent LayOutOnePage(const std::u32string& body = U"body") {
        pp.BeginDoc();
        if (!body.empty()) {
            pp.WriteLine(body);
        }
        pp.EndDoc();
        return DecodePage(pp.PageGraphic(1)->bytes);
    }

    std::unique_ptr<cvp::printing::TSMPrinter> printer = MakePrinter(Letter600());
    TPagePrinter pp{printer.get()};
    int adv = 0;
};

TEST_F(HeaderFooter, FriendlyPageNumberFooterIsRightAlignedWithAnInset) {
    // A 1-inch bottom margin (600 px, minus the 120 px offset) shrinks the text area to 5700 px
    // and gives the footer a 600 px band below it.
    pp.SetMarginBottom(1);
    pp.SetFriendlyFooter(U"&r Page &p");
    auto page = LayOutOnePage();
    ASSERT_EQ(page.Strings(), (Strings{" Page 1", "body"}));
    const auto& footer = page.texts[0];
    // " Page 1" is 7 characters; its right edge sits 12 px inside the text area's right edge (198
    // + 4500 = 4698).
    EXPECT_EQ(footer.x + 7 * adv, 198 + 4500 - 12);
    // Centred between the text area's bottom and the paper edge.
    EXPECT_EQ(footer.y, 180 + (600 - 83) / 2 + 5700);
}

TEST_F(HeaderFooter, FooterBelowThePrintableAreaIsMovedUp) {
    pp.SetFooter(U"F");
    pp.SetFooterFormat(U"<1");
    auto page = LayOutOnePage();
    // The 300 px band below the text area at 6180 would centre the line at 6180 + 108 = 6288; its
    // bottom (6371) is past the 6360 px printable height, so it is pulled up to 6360 - 83 = 6277.
    EXPECT_EQ(page.texts[0].y, 6360 - 83);
}

TEST_F(HeaderFooter, HeaderIsCentredInItsBandAndNeverAboveThePrintableArea) {
    pp.SetHeader(U"L|C");
    pp.SetHeaderFormat(U"<1|^1");
    auto page = LayOutOnePage(U"");
    ASSERT_EQ(page.Strings(), (Strings{"L", "C"}));
    // The half-inch band starts at the paper edge (-120) and would centre at -120 + 108 = -12,
    // which is clamped to 0.
    EXPECT_EQ(page.texts[0].y, 0);
    EXPECT_EQ(page.texts[0].x, 198 + 12);                     // left cells are inset
    EXPECT_EQ(page.texts[1].x, 198 + 600 + (600 - adv) / 2);  // centred ones are not

    pp.SetMarginTop(1);
    page = LayOutOnePage(U"");
    EXPECT_EQ(page.texts[0].y + 120, (600 - 83) / 2);  // from the paper's edge

    // A top border 0.1 inch (60 px) above the text area takes that much from the header band,
    // leaving 540 px to centre in.
    pp.SetPageBorders({TPageBorder::pbTop});
    pp.SetPageBorderOffset(0.1);
    page = LayOutOnePage(U"");
    EXPECT_EQ(page.texts[0].y + 120, (540 - 83) / 2);
}

TEST_F(HeaderFooter, FieldsAreFilledInOnEveryPage) {
    // PAGE, LINE and TITLE are filled in per page; an unknown field name is printed as written.
    pp.SetHeader(U"{$PAGE}|{$LINE}|{$TITLE}|{$NOPE}");
    pp.SetHeaderFormat(U"<1|<1|<1|<1");
    pp.SetTitle("Report");
    pp.BeginDoc();
    pp.NewPage();
    pp.EndDoc();
    // Header fields are resolved before any body line, so LINE reads 0 on both pages.
    EXPECT_EQ(DecodePage(pp.PageGraphic(1)->bytes).Strings(),
              (Strings{"1", "0", "Report", "{$NOPE}"}));
    EXPECT_EQ(DecodePage(pp.PageGraphic(2)->bytes).Strings(),
              (Strings{"2", "0", "Report", "{$NOPE}"}));
}

TEST_F(HeaderFooter, TableCellsAlignAndIgnoreSurplusCells) {
    pp.SetTableFormat(U"<1|>1|^1");
    pp.BeginDoc();
    // The fourth cell has no column in the format and is dropped.
    pp.WriteTableLine(U"a|b|c|extra");
    pp.WriteTableLine(U"x");
    pp.EndDoc();
    auto page = DecodePage(pp.PageGraphic(1)->bytes);
    ASSERT_EQ(page.Strings(), (Strings{"a", "b", "c", "x"}));
    EXPECT_EQ(page.texts[0].x, 198 + 12);
    // Right-aligned cells get the same 12 px inset as left ones.
    EXPECT_EQ(page.texts[1].x, 198 + 600 + 600 - adv - 12);
    EXPECT_EQ(page.texts[2].x, 198 + 1200 + (600 - adv) / 2);
    EXPECT_EQ(page.texts[3].y, 180 + 83);
    // No grid was asked for, so no line segments are recorded.
    EXPECT_TRUE(page.lines.empty());
}

TEST_F(HeaderFooter, GridAroundAWrappedRecord) {
    // A 300-pixel column wraps "aaaa bbbb" into two rows; the negative
    // column has no borders.
    ASSERT_LE(6 * adv, 300);
    ASSERT_GT(9 * adv, 300);
    pp.SetTableGrid(true);
    // "<0.5" is a 300 px column; "<-1" is a column whose negative width turns off its borders.
    pp.SetTableFormat(U"<0.5|<-1");
    pp.BeginDoc();
    pp.WriteTableLine(U"aaaa bbbb|z");
    // The wrapped record took two rows, so the line number after it is 2.
    EXPECT_EQ(pp.LineNumber(), 2);
    pp.EndDoc();
    auto page = DecodePage(pp.PageGraphic(1)->bytes);
    // Cells are recorded row by row: the first row of both columns, then the wrapped rest of the
    // first column.
    EXPECT_EQ(page.Strings(), (Strings{"aaaa ", "z", "bbbb"}));
    // The grid's top edge sits ExternalLeading pixels above the text area's top (180).
    const int c = 180 - pp.ExternalLeading();
    const int l = 198;
    std::vector<std::vector<int>> lines;
    for (const auto& line : page.lines) {
        lines.push_back({line.penWidth, line.x1, line.y1, line.x2, line.y2});
    }
    const std::vector<std::vector<int>> expected = {
        {4, l, c, l + 300, c},  // top, first row only
        {4, l, c, l, c + 83},   // sides of the first row
        {4, l + 300, c, l + 300, c + 83},
        {4, l, c + 83, l, c + 166},  // sides of the second row
        {4, l + 300, c + 83, l + 300, c + 166},
        {4, l, c + 166, l + 300, c + 166},  // bottom, under the last row
        {4, l, c + 83, l, c + 166},
        {4, l + 300, c + 83, l + 300, c + 166},
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(HeaderFooter, PageBordersSurroundTheTextArea) {
    pp.SetPageBorders(
        {TPageBorder::pbTop, TPageBorder::pbBottom, TPageBorder::pbLeft, TPageBorder::pbRight});
    pp.SetPageBorderOffset(0.05);
    auto page = LayOutOnePage();
    std::vector<std::vector<int>> lines;
    for (const auto& line : page.lines) {
        lines.push_back({line.penWidth, line.x1, line.y1, line.x2, line.y2});
    }
    const int l = 198, t = 180, w = 4500, h = 6000, b = 30;
    // A 0.05-inch offset is 30 px at 600 dpi; borders are recorded top, bottom, left, right, each
    // 30 px outside the text area.
    const std::vector<std::vector<int>> expected = {
        {4, l - b, t - b, l + w + b, t - b},
        {4, l - b, t + h + b, l + w + b, t + h + b},
        {4, l - b, t - b, l - b, t + h + b},
        {4, l + w + b, t - b, l + w + b, t + h + b},
    };
    EXPECT_EQ(lines, expected);

    // Without a printer the page is laid out at 300 dpi and the border's pen is 1 px wide rather
    // than 4.
    TPagePrinter none(nullptr);
    none.SetPageBorders({TPageBorder::pbLeft});
    none.BeginDoc();
    none.EndDoc();
    auto fallback = DecodePage(none.PageGraphic(1)->bytes);
    ASSERT_EQ(fallback.lines.size(), 1u);
    EXPECT_EQ(fallback.lines[0].penWidth, 1);
}

TEST_F(HeaderFooter, RecordedPagesReadInAnotherEmfReader) {
    // The test depends on the converter being on the PATH; when it is absent the missing tool is
    // reported through CVP_MISSING_JUDGE.
    if (std::system("command -v emf2svg-conv >/dev/null 2>&1") != 0) {
        CVP_MISSING_JUDGE() << "emf2svg-conv is not installed";
    }
    pp.SetFriendlyFooter(U"&lReport&r Page &p");
    pp.SetPageBorders({TPageBorder::pbTop, TPageBorder::pbBottom});
    pp.SetTableGrid(true);
    pp.SetTableFormat(U"<2|>1");
    pp.BeginDoc();
    pp.WriteLine(U"Hello world");
    pp.WriteTableLine(U"cell one|12.50");
    pp.EndDoc();
    cvp::test::TempFolder temp;
    const std::string base = temp.File("judge");
    auto page = pp.PageGraphic(1);
    // The page's EMF bytes are written unchanged so the converter reads exactly what was recorded.
    std::ofstream(base + ".emf", std::ios::binary)
        .write(reinterpret_cast<const char*>(page->bytes.data()),
               static_cast<std::streamsize>(page->bytes.size()));
    const std::string command =
        "emf2svg-conv -i '" + base + ".emf' -o '" + base + ".svg' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(base + ".svg");
    std::stringstream svg;
    svg << in.rdbuf();
    // Each body, table and footer string must survive conversion as text in the SVG.
    for (const char* text : {"Hello world", "cell one", "12.50", "Report", " Page 1"}) {
        EXPECT_NE(svg.str().find(text), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace cvp::pageprinter
