/*
 * Tests TPagePrinter's page model: page and device geometry with and without a printer, margin
 * clamping, unit conversion of lengths and format strings, line height, width measurement at the
 * horizontal resolution, defaults, setters that refuse to run during a layout, and page number
 * range checks. Each test builds its own page printer, either on a fake printer from MakePrinter
 * or with no printer at all, and reads the results back through its getters and recorded pages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EmfText.h"
#include "TestPrinters.h"
#include "pageprinter/TPagePrinter.h"

namespace cvp::pageprinter {
namespace {

using cvp::printing::TPrinterOrientation;
using testing::Letter600;
using testing::MakePrinter;

TEST(PageModel, NoPrinterUsesLetterAt300DpiAndA4InMillimetres) {
    // Both "no printer object" and "a print system without printers".
    auto empty = MakePrinter(std::nullopt);
    // Both a null printer and a print system with no printers must take the same fallback page.
    for (cvp::printing::TSMPrinter* printer :
         {static_cast<cvp::printing::TSMPrinter*>(nullptr), empty.get()}) {
        TPagePrinter pp(printer);
        EXPECT_DOUBLE_EQ(pp.PageWidth(), 8.5);
        EXPECT_DOUBLE_EQ(pp.PageHeight(), 11);
        EXPECT_DOUBLE_EQ(pp.PhysicalOffsetLeft(), 0.25);
        EXPECT_DOUBLE_EQ(pp.PhysicalOffsetBottom(), 0.25);
        // Device size is the paper less both 0.25-inch offsets: 8 x 10.5 inches.
        EXPECT_DOUBLE_EQ(pp.DeviceWidth(), 8);
        EXPECT_DOUBLE_EQ(pp.DeviceHeight(), 10.5);
        EXPECT_EQ(pp.UnitsToPixelsX(1), 300);
        EXPECT_DOUBLE_EQ(pp.PixelsToUnitsY(150), 0.5);
        // With no margin set, each margin defaults to the physical offset.
        EXPECT_DOUBLE_EQ(pp.MarginLeft(), 0.25);
        EXPECT_EQ(pp.Orientation(), TPrinterOrientation::poPortrait);
        pp.SetMeasureUnit(TMeasureUnit::muMillimeters);
        // In millimetres the fallback page is A4 (210 x 297), not the letter page converted.
        EXPECT_DOUBLE_EQ(pp.PageWidth(), 210);
        EXPECT_DOUBLE_EQ(pp.PageHeight(), 297);
        EXPECT_DOUBLE_EQ(pp.PhysicalOffsetTop(), 6);
        EXPECT_DOUBLE_EQ(pp.DeviceWidth(), 198);
        EXPECT_DOUBLE_EQ(pp.DeviceHeight(), 284);
        // 25.4 mm is one inch, 300 px at the fallback resolution.
        EXPECT_EQ(pp.UnitsToPixelsY(25.4), 300);
        EXPECT_DOUBLE_EQ(pp.PixelsToUnitsX(300), 25.4);
        EXPECT_DOUBLE_EQ(pp.PixelsToUnitsX(0), 0);
    }
    TPagePrinter none(nullptr);
    EXPECT_EQ(none.Title(), "<Unknown>");
}

TEST(PageModel, NoPrinterStillLaysOutPages) {
    TPagePrinter pp(nullptr);
    pp.BeginDoc();
    pp.WriteLine(U"hello");
    pp.EndDoc();
    ASSERT_EQ(pp.PageCount(), 1);
    auto page = pp.PageGraphic(1);
    // The recorded page spans from the printable origin to the far paper edge: 8.25 and 10.75
    // inches at 300 dpi.
    EXPECT_EQ(page->widthPx, 2475);  // (8.5 - 0.25) in at 300 dpi
    EXPECT_EQ(page->heightPx, 3225);
    EXPECT_FALSE(page->bytes.empty());

    // Wide reports still get a landscape page without a printer.
    pp.SetOrientation(TPrinterOrientation::poLandscape);
    EXPECT_EQ(pp.Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_DOUBLE_EQ(pp.PageWidth(), 11);
    EXPECT_DOUBLE_EQ(pp.DeviceHeight(), 8);
    pp.BeginDoc();
    pp.WriteLine(U"wide");
    pp.EndDoc();
    // Landscape swaps the recorded page's width and height.
    EXPECT_EQ(pp.PageGraphic(1)->widthPx, 3225);
    EXPECT_EQ(pp.PageGraphic(1)->heightPx, 2475);
}

TEST(PageModel, GeometryFollowsThePrinter) {
    auto printer = MakePrinter(Letter600());
    TPagePrinter pp(printer.get());
    EXPECT_DOUBLE_EQ(pp.PageWidth(), 8.5);
    EXPECT_DOUBLE_EQ(pp.PhysicalOffsetLeft(), 0.17);
    EXPECT_DOUBLE_EQ(pp.PhysicalOffsetTop(), 0.2);
    // Device width is the 8.5-inch paper less 0.17 inch on each side.
    EXPECT_DOUBLE_EQ(pp.DeviceWidth(), 8.5 - 0.34);
    // Defaults are the offsets, so the text area starts at the printable origin.
    EXPECT_EQ(pp.LeftMarginPx(), 0);
    // At 600 dpi the 8.5-inch paper is 5100 px; less 2 x 102 px of offsets gives 4896.
    EXPECT_EQ(pp.PrintableWidthPx(), 5100 - 204);
    pp.SetMarginLeft(0.5);
    pp.SetMarginRight(0.5);
    pp.SetMarginTop(0.5);
    pp.SetMarginBottom(1);
    // Margin pixels are counted from the printable edge: 0.5 inch is 300 px, less the 102 px
    // offset, giving 198; top is 300 - 120 = 180; the 1-inch bottom is 600 - 120 = 480.
    EXPECT_EQ(pp.LeftMarginPx(), 198);
    EXPECT_EQ(pp.RightMarginPx(), 198);
    EXPECT_EQ(pp.TopMarginPx(), 180);
    EXPECT_EQ(pp.BottomMarginPx(), 480);
    EXPECT_EQ(pp.PrintableWidthPx(), 4896 - 396);
    // Height: 6600 - 240 = 6360 printable, less 180 + 480 for the margins.
    EXPECT_EQ(pp.PrintableHeightPx(), 6360 - 660);
    // Text area sizes are measured on the paper: 8.5 - 1 and 11 - 1.5 inches.
    EXPECT_DOUBLE_EQ(pp.TextAreaWidth(), 7.5);
    EXPECT_DOUBLE_EQ(pp.TextAreaHeight(), 9.5);

    pp.SetOrientation(TPrinterOrientation::poLandscape);
    // Orientation is passed on to the printer itself.
    EXPECT_EQ(printer->Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_EQ(pp.Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_DOUBLE_EQ(pp.PageWidth(), 11);

    pp.SetTitle("Monthly");
    // The title becomes the printer's job title.
    EXPECT_EQ(printer->JobTitle, "Monthly");
    EXPECT_EQ(pp.Title(), "Monthly");
}

TEST(PageModel, MarginsAreClampedToThePrintableArea) {
    auto printer = MakePrinter(Letter600());
    TPagePrinter pp(printer.get());
    pp.SetMarginLeft(0.1);
    // A margin smaller than the physical offset is raised to it.
    EXPECT_DOUBLE_EQ(pp.MarginLeft(), 0.17);
    pp.SetMarginTop(20);
    // The top margin is capped at the paper height less the bottom offset: 11 - 0.2 = 10.8.
    EXPECT_DOUBLE_EQ(pp.MarginTop(), 10.8);
    pp.SetMarginRight(9);
    EXPECT_DOUBLE_EQ(pp.MarginRight(), 8.5 - 0.17);
    pp.SetMarginBottom(-3);
    // A negative bottom margin is raised to the 0.2-inch offset.
    EXPECT_DOUBLE_EQ(pp.MarginBottom(), 0.2);
    // Margins are not compared with each other.
    pp.SetMarginLeft(8);
    EXPECT_DOUBLE_EQ(pp.MarginLeft(), 8);
    EXPECT_LT(pp.TextAreaWidth(), 0);
}

TEST(PageModel, MeasureUnitChangeConvertsLengthsAndFormats) {
    auto printer = MakePrinter(Letter600());
    TPagePrinter pp(printer.get());
    pp.SetMarginTop(0.5);
    pp.SetMarginBottom(0.5);
    pp.SetMarginLeft(0.5);
    pp.SetMarginRight(0.5);
    pp.SetPageBorderOffset(0.05);
    pp.SetDefaultColWidth(1);
    pp.SetTableFormat(U"<1|>2");
    pp.SetHeaderFormat(U"^0.5");
    pp.SetFriendlyFooter(U"&r Page &p");
    // The friendly footer generates one right-aligned cell as wide as the 7.5-inch text area.
    ASSERT_EQ(pp.FooterFormat(), U">7.5");

    pp.SetMeasureUnit(TMeasureUnit::muMillimeters);
    // Every stored length is multiplied by 25.4 on the switch to millimetres: 0.5 in becomes 12.7
    // mm, 0.05 becomes 1.27.
    EXPECT_DOUBLE_EQ(pp.MarginTop(), 12.7);
    EXPECT_DOUBLE_EQ(pp.MarginRight(), 12.7);
    EXPECT_DOUBLE_EQ(pp.PageBorderOffset(), 1.27);
    EXPECT_DOUBLE_EQ(pp.DefaultColWidth(), 25.4);
    // Column widths inside format strings are rewritten in the new unit too.
    EXPECT_EQ(pp.TableFormat(), U"<25.4|>50.8");
    EXPECT_EQ(pp.HeaderFormat(), U"^12.7");
    // Regenerated from the friendly text, in the new unit.
    EXPECT_EQ(pp.FooterFormat(), U">190.5");
    EXPECT_DOUBLE_EQ(pp.PageWidth(), 215.9);

    pp.SetMeasureUnit(TMeasureUnit::muInches);
    EXPECT_DOUBLE_EQ(pp.MarginTop(), 0.5);
    // Converting back restores the inch values and formats as written.
    EXPECT_EQ(pp.TableFormat(), U"<1|>2");
}

TEST(PageModel, LineHeightFollowsSpacingAtPrinterResolution) {
    auto printer = MakePrinter(Letter600());
    TPagePrinter pp(printer.get());
    // The single line is 10 points at 600 dpi, 83 px; the other spacings scale it with integer
    // results (41, 124, 166).
    const std::pair<TLineSpacing, int> cases[] = {{TLineSpacing::lsSingleSpace, 83},
                                                  {TLineSpacing::lsHalfSpace, 41},
                                                  {TLineSpacing::lsSingleAndAHalf, 124},
                                                  {TLineSpacing::lsDoubleSpace, 166}};
    for (auto [spacing, height] : cases) {
        pp.SetLineSpacing(spacing);
        EXPECT_EQ(pp.LineHeight(), height);
    }
    TFont big = pp.Font();
    big.size = 12;
    pp.SetFont(big);
    // Double spacing from the last loop case still applies: 12 points is 100 px, doubled to 200.
    EXPECT_EQ(pp.LineHeight(), 200);
    // The header font follows the main font.
    EXPECT_EQ(pp.HeaderFont().size, 12);
    pp.SetAutoFooterFont(false);
    big.size = 8;
    pp.SetFont(big);
    EXPECT_EQ(pp.HeaderFont().size, 8);
    // With auto footer font off, the footer keeps the size it had when it was turned off.
    EXPECT_EQ(pp.FooterFont().size, 12);
    pp.SetAutoFooterFont(true);
    // Turning auto footer font back on brings the footer font back in line with the main font.
    EXPECT_EQ(pp.FooterFont().size, 8);
}

// The font's size is its height at the vertical resolution; widths are
// horizontal pixels. Ten-point Courier characters are a twelfth of an inch
// wide whichever way the pixels are stretched, so a line that fits the
// 7.5 inches between half-inch margins on a square-pixel printer (90
// characters; 120 across a landscape page) fits on the others too.
TEST(PageModel, WidthsAreMeasuredAtTheHorizontalResolution) {
    const struct {
        int dpiX, dpiY;
        TPrinterOrientation orientation;
        size_t fit;
    } cases[] = {
        {600, 600, TPrinterOrientation::poPortrait, 90},
        {600, 300, TPrinterOrientation::poPortrait, 90},
        {300, 600, TPrinterOrientation::poPortrait, 90},
        {600, 300, TPrinterOrientation::poLandscape, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpiX) + " x " + std::to_string(c.dpiY) +
                     (c.orientation == TPrinterOrientation::poLandscape ? " landscape" : ""));
        auto printer = MakePrinter(
            cvp::test::FakePrinterBackend::Page(612, 792, 18, 18, c.dpiX, c.dpiY, "letter").caps);
        TPagePrinter pp(printer.get());
        pp.SetOrientation(c.orientation);
        pp.SetMarginTop(0.5);
        pp.SetMarginBottom(0.5);
        pp.SetMarginLeft(0.5);
        pp.SetMarginRight(0.5);
        const int dpiX = pp.DpiX(), dpiY = pp.DpiY();
        // Ten Courier characters should measure 10/12 inch in horizontal pixels, within one pixel.
        EXPECT_NEAR(pp.TextWidth(U"ABCDEFGHIJ") / double(dpiX), 10.0 / 12, 1.0 / dpiX);
        // Line height uses the vertical resolution only.
        EXPECT_EQ(pp.LineHeight(), EmHeightPx(10, dpiY));

        pp.SetWordWrap(false);
        const std::u32string fits(c.fit, U'M');
        pp.BeginDoc();
        pp.WriteLine(fits);
        // One character more than fits; with wrap off it is cut, leaving the same count as the
        // first line.
        pp.WriteLine(fits + U"M");
        pp.EndDoc();
        testing::PageContent page = testing::DecodePage(pp.PageGraphic(1)->bytes);
        ASSERT_EQ(page.texts.size(), 2u);
        EXPECT_EQ(page.texts[0].text.size(), c.fit);
        EXPECT_EQ(page.texts[1].text.size(), c.fit) << "one more is cut";
        int recorded = 0;
        for (int32_t dx : page.texts[0].dx) {
            recorded += dx;
        }
        // The recorded per-character advances add up to the measured width.
        EXPECT_EQ(recorded, pp.TextWidth(fits));
        // Readers that do not know the printer's aspect learn the font's
        // width from the recording.
        ASSERT_EQ(page.fontWidths.size(), 1u);
        if (dpiX == dpiY) {
            // With square pixels the recorded font width is 0, leaving readers to derive it from
            // the height.
            EXPECT_EQ(page.fontWidths[0], 0);
        } else {
            // Otherwise the width is recorded: Courier's 0.6 em taken at the horizontal
            // resolution.
            EXPECT_NEAR(page.fontWidths[0], 0.6 * EmHeightPx(10, dpiX), 1);
        }
    }
}

TEST(PageModel, DefaultsOfTheComponent) {
    TPagePrinter pp(nullptr);
    EXPECT_EQ(pp.Font().name, "Courier New");
    EXPECT_EQ(pp.Font().size, 10);
    EXPECT_EQ(pp.MeasureUnit(), TMeasureUnit::muInches);
    EXPECT_EQ(pp.LineSpacing(), TLineSpacing::lsSingleSpace);
    EXPECT_EQ(pp.TabSize(), 8);
    EXPECT_TRUE(pp.WordWrap());
    EXPECT_EQ(pp.Alignment(), TAlignment::taLeftJustify);
    EXPECT_EQ(pp.TokenSeparator(), U'|');
    EXPECT_EQ(pp.ZoomPercent(), 25);
    EXPECT_EQ(pp.ShadowOffset(), 5);
    EXPECT_TRUE(pp.Collate());
    EXPECT_EQ(pp.Copies(), 1);
    EXPECT_TRUE(pp.PageBorders().Empty());
    EXPECT_EQ(pp.PageCount(), 0);
    EXPECT_EQ(pp.PageNumber(), 0);
    EXPECT_FALSE(pp.Printing());
    pp.SetCopies(0);
    // A copy count of 0 leaves Copies at 1.
    EXPECT_EQ(pp.Copies(), 1);
    pp.SetFilename("  /tmp/report.txt \t");
    // Surrounding blanks and tabs are trimmed from the file name.
    EXPECT_EQ(pp.Filename(), "/tmp/report.txt");
}

TEST(PageModel, GuardedSettersRefuseDuringALayout) {
    auto printer = MakePrinter(Letter600());
    TPagePrinter pp(printer.get());
    pp.SetMarginTop(0.5);
    pp.SetMarginBottom(0.6);
    pp.SetMarginLeft(0.7);
    pp.SetMarginRight(0.8);
    pp.BeginDoc();
    struct Case {
        const char* message;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"Unable to change top margin while printing", [&] { pp.SetMarginTop(1); }},
        {"Unable to change bottom margin while printing", [&] { pp.SetMarginBottom(1); }},
        {"Unable to change left margin while printing", [&] { pp.SetMarginLeft(1); }},
        {"Unable to change right margin while printing", [&] { pp.SetMarginRight(1); }},
        {"Unable to change orientation while printing",
         [&] { pp.SetOrientation(TPrinterOrientation::poLandscape); }},
        {"Can't change PrintToFile while printing", [&] { pp.SetPrintToFile(true); }},
        {"Can't change FileName while printing", [&] { pp.SetFilename("x.txt"); }},
        {"Can't clear contents while printing", [&] { pp.Clear(); }},
        {"Unable to change top margin while printing",
         [&] { pp.SetMeasureUnit(TMeasureUnit::muMillimeters); }},
    };
    for (const Case& c : cases) {
        try {
            c.change();
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const cvp::printing::ESMPrinter& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_NE(dynamic_cast<const EPagePrinter*>(&e), nullptr);
        }
    }
    // The refused changes left every value as it was.
    EXPECT_DOUBLE_EQ(pp.MarginTop(), 0.5);
    EXPECT_DOUBLE_EQ(pp.MarginBottom(), 0.6);
    EXPECT_DOUBLE_EQ(pp.MarginLeft(), 0.7);
    EXPECT_DOUBLE_EQ(pp.MarginRight(), 0.8);
    EXPECT_EQ(pp.Orientation(), TPrinterOrientation::poPortrait);
    EXPECT_EQ(pp.MeasureUnit(), TMeasureUnit::muInches);
    EXPECT_FALSE(pp.PrintToFile());
    // The open layout already has its first page.
    EXPECT_EQ(pp.PageCount(), 1);
    // Setting the value it already has is no change.
    EXPECT_NO_THROW(pp.SetPrintToFile(false));
    // Font and spacing may change at any time.
    EXPECT_NO_THROW(pp.SetLineSpacing(TLineSpacing::lsDoubleSpace));
    pp.EndDoc();
    // Once EndDoc has run, the same setters work again.
    EXPECT_NO_THROW(pp.SetMarginTop(1));
    EXPECT_DOUBLE_EQ(pp.MarginTop(), 1);
}

TEST(PageModel, PageNumbersOutOfRange) {
    TPagePrinter pp(nullptr);
    // With no pages, going to a page does nothing and the page number stays 0.
    EXPECT_NO_THROW(pp.GoToPage(5));  // no pages: nothing to show
    EXPECT_EQ(pp.PageNumber(), 0);
    pp.BeginDoc();
    pp.NewPage();
    pp.NewPage();
    pp.EndDoc();
    ASSERT_EQ(pp.PageCount(), 3);
    // After EndDoc the first page is current.
    EXPECT_EQ(pp.PageNumber(), 1);
    try {
        pp.GoToPage(0);
        FAIL();
    } catch (const EPagePrinter& e) {
        // Page 0 is out of range; the message gives the valid range and the current page is
        // unchanged.
        EXPECT_STREQ(e.what(), "Enter a page number from 1 to 3");
    }
    EXPECT_EQ(pp.PageNumber(), 1);
    pp.GoToPage(3);
    EXPECT_EQ(pp.PageNumber(), 3);
    try {
        pp.PageGraphic(4);
        FAIL();
    } catch (const std::out_of_range& e) {
        // PageGraphic reports a bad index with std::out_of_range naming that index.
        EXPECT_STREQ(e.what(), "List index out of bounds (4)");
    }
    EXPECT_THROW(pp.PageGraphic(0), std::out_of_range);
}

}  // namespace
}  // namespace cvp::pageprinter
