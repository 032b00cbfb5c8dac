#include <gtest/gtest.h>

#include <limits>

#include "TestPrinters.h"
#include "pageprinter/PreviewGeometry.h"
#include "pageprinter/TPagePrinter.h"

namespace cvp::pageprinter {
namespace {

using cvp::printing::TPrinterOrientation;
using testing::Letter600;
using testing::MakePrinter;

// Letter at 600 dpi (0.17 x 0.2 inch offsets), on a 96 dpi screen.
TPreviewPage Letter600Page(int zoom, int shadow = 5) {
    TPreviewPage page;
    page.paper = PaperMetricsOf(Letter600(), TMeasureUnit::muInches);
    page.zoomPercent = zoom;
    page.shadowOffset = shadow;
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = 0.5;
    return page;
}

TEST(PreviewGeometry, SheetHasItsRealSizeAtFullZoom) {
    struct Case {
        TPreviewPage page;
        int width, height;
    };
    TPreviewPage noPrinter;
    noPrinter.paper = FallbackPaperMetrics(TMeasureUnit::muInches);
    noPrinter.zoomPercent = 100;
    TPreviewPage a4 = noPrinter;
    a4.unit = TMeasureUnit::muMillimeters;
    a4.paper = FallbackPaperMetrics(TMeasureUnit::muMillimeters);
    TPreviewPage half = Letter600Page(50);
    TPreviewPage hiDpi = Letter600Page(100);
    hiDpi.screenDpiX = hiDpi.screenDpiY = 192;
    const Case cases[] = {
        {Letter600Page(100), 816, 1056},
        {noPrinter, 816, 1056},
        {a4, 794, 1123},  // 210 x 297 mm
        {half, 408, 528},
        {hiDpi, 1632, 2112},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomedPageWidth(c.page), c.width);
        EXPECT_EQ(ZoomedPageHeight(c.page), c.height);
    }
}

TEST(PreviewGeometry, ConversionsToScreenPixels) {
    EXPECT_DOUBLE_EQ(PrinterToScreenRatio(600, 96), 6.25);
    EXPECT_DOUBLE_EQ(PrinterToScreenRatio(0, 96), 1.0);
    EXPECT_EQ(UnitsToScreenPixels(0.5, TMeasureUnit::muInches, 96), 48);
    EXPECT_EQ(UnitsToScreenPixels(25.4, TMeasureUnit::muMillimeters, 96), 96);
    EXPECT_EQ(UnitsToZoomedPixels(0.5, TMeasureUnit::muInches, 96, 44), 21);  // 48 * 0.44 = 21.12
}

TEST(PreviewGeometry, SheetShadowRecordingAndMarginsInAWiderWindow) {
    const TPreviewPage page = Letter600Page(50);  // 408 x 528
    const TPreviewLayout layout = LayoutPreview(page, 1001, 600);
    EXPECT_EQ(layout.sheet, (TPreviewRect{296, 36, 704, 564}));  // (1001 - 408) div 2
    ASSERT_TRUE(layout.hasShadow);
    EXPECT_EQ(layout.shadowRight, (TPreviewRect{704, 41, 709, 569}));
    EXPECT_EQ(layout.shadowBottom, (TPreviewRect{301, 564, 704, 569}));
    // Offsets 0.17 in (16 px on screen, 8 at 50%) and 0.2 in (19 px, 10 at 50%).
    EXPECT_EQ(layout.recording, (TPreviewRect{296 + 8 + 1, 36 + 10 + 1, 705, 565}));
    EXPECT_EQ(layout.margins, (TPreviewRect{296 + 24, 36 + 24, 704 - 24, 564 - 24}));

    // Smaller than the sheet: it starts left of and above the surface.
    const TPreviewLayout tight = LayoutPreview(page, 401, 520);
    EXPECT_EQ(tight.sheet.left, -3);  // div rounds toward zero
    EXPECT_EQ(tight.sheet.top, -4);

    EXPECT_FALSE(LayoutPreview(Letter600Page(50, 0), 500, 600).hasShadow);
}

TEST(PreviewGeometry, ScrollRangesHoldTheSheetAndItsShadow) {
    const TScrollRanges ranges = ScrollRangesOf(Letter600Page(100, 5));
    EXPECT_EQ(ranges.horizontal, 816 + 12);
    EXPECT_EQ(ranges.vertical, 1056 + 12);
    EXPECT_EQ(ScrollRangesOf(Letter600Page(100, 0)).horizontal, 816 + 2);
}

TEST(PreviewGeometry, AbsurdZoomsSaturateInsteadOfWrapping) {
    for (int zoom : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -100}) {
        const TPreviewPage page = Letter600Page(zoom);
        const TScrollRanges ranges = ScrollRangesOf(page);
        const TPreviewLayout layout = LayoutPreview(page, 1000, 800);
        if (zoom > 0) {
            EXPECT_EQ(ranges.horizontal, std::numeric_limits<int>::max());
            EXPECT_GT(layout.sheet.right, layout.sheet.left);
        } else {
            EXPECT_LT(ranges.horizontal, 0);
        }
        const TScrollPositions pos = ScrollPositionsFor(TZoomLocation::zlCenter, ranges, 1000, 800);
        EXPECT_GE(pos.horizontal, 0);
        EXPECT_GE(pos.vertical, 0);
    }
}

TEST(PreviewGeometry, ScrollPositionsByZoomLocation) {
    const TScrollRanges ranges{828, 1068};
    struct Case {
        TZoomLocation location;
        int clientWidth, clientHeight;
        int horizontal, vertical;
    };
    const Case cases[] = {
        {TZoomLocation::zlTopLeft, 400, 300, 0, 0},
        {TZoomLocation::zlTopCenter, 400, 300, 214, 0},
        {TZoomLocation::zlCenter, 400, 300, 214, 384},
        // A client larger than the range cannot scroll at all.
        {TZoomLocation::zlCenter, 1000, 2000, 0, 0},
    };
    for (const Case& c : cases) {
        const TScrollPositions pos =
            ScrollPositionsFor(c.location, ranges, c.clientWidth, c.clientHeight);
        EXPECT_EQ(pos.horizontal, c.horizontal);
        EXPECT_EQ(pos.vertical, c.vertical);
    }
}

TEST(PreviewGeometry, ZoomToWidthAndHeightFitTheWholeSheet) {
    const TPreviewPage page = Letter600Page(25);
    // (1000 - 17 - 12) * 100 * 6.25 / 5100 = 118.99
    EXPECT_EQ(ZoomToWidthPercent(page, 1000, 17), 118);
    // (700 - 17 - 12) * 100 * 6.25 / 6600 = 63.54
    EXPECT_EQ(ZoomToHeightPercent(page, 700, 17), 63);
    // Without a printer the sheet still fills the window, not a third of it.
    TPreviewPage noPrinter;
    noPrinter.paper = FallbackPaperMetrics(TMeasureUnit::muInches);
    const int zoom = ZoomToWidthPercent(noPrinter, 1000, 17).value();
    EXPECT_EQ(zoom, 118);  // (971 * 100 / 816)
    noPrinter.zoomPercent = zoom;
    EXPECT_LE(ZoomedPageWidth(noPrinter) + 12 + 17, 1000);
}

TEST(PreviewGeometry, WholePageFitsTheTighterDirection) {
    TPreviewPage landscape = Letter600Page(25);
    std::swap(landscape.paper.pageWidth, landscape.paper.pageHeight);
    // A tall narrow window: the width decides.
    EXPECT_EQ(ZoomToFitPercent(landscape, 500, 900, 17, 17),
              ZoomToWidthPercent(landscape, 500, 17));
    // A portrait sheet in a wide window: the height decides.
    const TPreviewPage portrait = Letter600Page(25);
    EXPECT_EQ(ZoomToFitPercent(portrait, 1200, 600, 17, 17),
              ZoomToHeightPercent(portrait, 600, 17));
    // A zoom of 0 does not stop the next fit.
    TPreviewPage zero = Letter600Page(0);
    EXPECT_TRUE(ZoomToFitPercent(zero, 1200, 600, 17, 17).has_value());
    EXPECT_FALSE(ZoomToFitPercent(portrait, 0, 0, 17, 17).has_value());
}

TEST(PreviewGeometry, ZoomListText) {
    struct Case {
        const char* text;
        std::optional<int> percent;
        TZoomFit fit;
    };
    const Case cases[] = {
        {"100%", 100, TZoomFit::zfNone},
        {"100", 100, TZoomFit::zfNone},
        {"%75", 75, TZoomFit::zfNone},
        {" 25%", 25, TZoomFit::zfNone},
        {"0%", std::nullopt, TZoomFit::zfNone},
        {"-5%", std::nullopt, TZoomFit::zfNone},
        {"50%%", std::nullopt, TZoomFit::zfNone},  // only the first "%" goes
        {"abc", std::nullopt, TZoomFit::zfNone},
        {"99999999999", std::nullopt, TZoomFit::zfNone},
        {"Whole Page", std::nullopt, TZoomFit::zfWholePage},
        {"Text Width", std::nullopt, TZoomFit::zfTextWidth},
        {"whole page", std::nullopt, TZoomFit::zfNone},
    };
    for (const Case& c : cases) {
        const TZoomChoice choice = ParseZoomText(c.text);
        EXPECT_EQ(choice.percent, c.percent) << c.text;
        EXPECT_EQ(choice.fit, c.fit) << c.text;
    }
    EXPECT_EQ(ZoomText(44), "44%");
}

TEST(PreviewGeometry, ZoomStepsAndPageTurning) {
    EXPECT_EQ(ZoomInStep(44), 54);
    EXPECT_EQ(ZoomOutStep(15), 5);  // the test comes before the step
    EXPECT_EQ(ZoomOutStep(11), 1);
    EXPECT_EQ(ZoomOutStep(10), std::nullopt);
    EXPECT_EQ(NextPageOf(2, 3), 3);
    EXPECT_EQ(NextPageOf(3, 3), std::nullopt);  // the wheel on the last page
    EXPECT_EQ(NextPageOf(0, 0), std::nullopt);
    EXPECT_EQ(PreviousPageOf(2), 1);
    EXPECT_EQ(PreviousPageOf(1), std::nullopt);
}

TEST(PreviewGeometry, PreviewPageFollowsThePagePrinter) {
    auto printer = MakePrinter(Letter600());
    TPagePrinter pp(printer.get());
    pp.SetZoomPercent(100);
    pp.SetOrientation(TPrinterOrientation::poLandscape);
    const TPreviewPage page = PreviewPageOf(pp, 96, 96);
    EXPECT_EQ(ZoomedPageWidth(page), 1056);
    EXPECT_EQ(ZoomedPageHeight(page), 816);
    EXPECT_EQ(page.shadowOffset, 5);

    int rangeUpdates = 0;
    pp.OnScrollRangesChanged = [&] { ++rangeUpdates; };
    pp.SetShadowOffset(8);
    pp.SetShadowOffset(8);
    EXPECT_EQ(rangeUpdates, 1);
}

}  // namespace
}  // namespace cvp::pageprinter
