/*
 * Checks the preview panel's painting and scrolling by rendering it into an image and testing
 * pixels at places worked out from the sheet's size in screen pixels. The fixture finishes a
 * two-page document on a page printer that has no printer, and only then builds the panel on it.
 * It fixes the view at 1000 x 800 with hidden scroll bars and shows it, so the viewport has its
 * size before any zoom is set. Render and DarkPixels are the probes the painting tests use: one
 * paints the current page, the other counts ink. The last test builds its own printer, page
 * printer and panel to measure glyph spacing at unequal resolutions.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include "helpers/FakePrinterBackend.h"
#include "pageprinter/TPagePrinter.h"
#include "printing/TSMPrinter.h"
#include "shell/preview/TPreviewPanel.h"

namespace cvp::shell {
namespace {

using cvp::pageprinter::TPagePrinter;
using cvp::pageprinter::TZoomLocation;

// Compared directly with pixels beside the sheet and with the gradient's last row; its components
// 100 and 140 are also the factors in the gradient test's arithmetic.
const QColor kBackground(100, 120, 140);
// A grey unlike the background, black and white, so a shadow pixel cannot pass for any of them.
const QColor kShadow(60, 60, 60);

// A Letter page without a printer (0.25-inch offsets), half-inch margins and
// a first line with an "X" in columns 1 and 41.
class PreviewPanelTest : public ::testing::Test {
protected:
    PreviewPanelTest() : pp_(nullptr) {
        pp_.SetMarginTop(0.5);
        pp_.SetMarginBottom(0.5);
        pp_.SetMarginLeft(0.5);
        pp_.SetMarginRight(0.5);
        pp_.SetGradientBackground(false);
        // The two X's of the first line are the glyphs the painting tests look for, 40 columns
        // apart.
        pp_.BeginDoc();
        pp_.WriteLine(U"X                                       X");
        pp_.WriteLine(U"second line");
        // The second page gives GoToPage(2) a target and leaves page 3 out of range.
        pp_.NewPage();
        pp_.WriteLine(U"page two");
        pp_.EndDoc();
        // panel_ is declared after pp_, so it is destroyed first.
        panel_ = std::make_unique<TPreviewPanel>(pp_);
        // The bars are hidden, so the viewport keeps the full width and height, but their ranges
        // are still set and the tests read them.
        panel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        panel_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        panel_->SetColor(kBackground);
        panel_->SetShadowColor(kShadow);
        panel_->resize(1000, 800);
        panel_->show();
        // Lets the resize and show take effect before a test sets a zoom.
        QApplication::processEvents();
    }

    // Filled with magenta first, so a pixel PaintPage leaves untouched can never match the black,
    // white, grey or background a test expects.
    QImage Render() {
        QImage image(panel_->viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        panel_->PaintPage(painter);
        return image;
    }

    static int DarkPixels(const QImage& image, QRect area) {
        int dark = 0;
        // Clipping keeps pixel() inside the image when the area runs past an edge; the loops then
        // take top to bottom and left to right inclusive.
        area = area.intersected(image.rect());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (qGray(image.pixel(x, y)) < 128)
                    ++dark;
            }
        }
        return dark;
    }

    TPagePrinter pp_;
    std::unique_ptr<TPreviewPanel> panel_;
};

TEST_F(PreviewPanelTest, PaintsSheetShadowTextAndMargins) {
    panel_->SetZoomPercent(100);
    const QImage image = Render();
    // 816 x 1056 on a 1000 x 800 view scrolling over 828 x 1068:
    // the sheet at ((1000 - 816) div 2, (1068 - 1056) div 2).
    const int left = 92, top = 6, right = 92 + 816;
    EXPECT_EQ(QColor(image.pixel(left, top)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(right - 1, top + 300)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(left + 400, top)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(left + 1, top + 1)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(left + 400, top + 600)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(left - 1, top + 300)), kBackground);
    // The shadow: 5 pixels right of the sheet from 5 below its top.
    EXPECT_EQ(QColor(image.pixel(right, top + 4)), kBackground);
    EXPECT_EQ(QColor(image.pixel(right, top + 5)), kShadow);
    EXPECT_EQ(QColor(image.pixel(right + 4, top + 600)), kShadow);
    // So the shadow is columns right to right + 4, five pixels wide.
    EXPECT_EQ(QColor(image.pixel(right + 5, top + 600)), kBackground);

    // The text area begins half an inch (48 px) inside the sheet; 10-point
    // Courier advances 25 printer pixels a column, 320 screen pixels for 40.
    const int textLeft = left + 48, textTop = top + 48;
    EXPECT_GT(DarkPixels(image, QRect(textLeft, textTop, 10, 14)), 10);
    EXPECT_GT(DarkPixels(image, QRect(textLeft + 320, textTop, 10, 14)), 10);
    // The 300 pixels from just past the first X hold only the spaces between the two X's.
    EXPECT_EQ(DarkPixels(image, QRect(textLeft + 14, textTop, 300, 14)), 0);
    // The top-left corner inside the margin has no ink.
    EXPECT_EQ(DarkPixels(image, QRect(left + 2, top + 2, 40, 40)), 0);

    // Dotted silver margins along the text area's top edge.
    int silver = 0;
    for (int x = textLeft; x < right - 48; ++x) {
        if (QColor(image.pixel(x, textTop)) == QColor(192, 192, 192))
            ++silver;
    }
    EXPECT_GT(silver, 100);
    // Fewer silver pixels than the row is long means there are gaps between dots.
    EXPECT_LT(silver, right - 48 - textLeft);  // dotted, not solid

    // The next Render picks up the page printer's option with no call on the panel.
    pp_.SetShowMargins(false);
    const QImage plain = Render();
    EXPECT_NE(QColor(plain.pixel(textLeft + 400, textTop)), QColor(192, 192, 192));
}

TEST_F(PreviewPanelTest, ZoomResetsTheViewAndTheRanges) {
    panel_->SetZoomPercent(100);
    // The sheet with its shadow and a spare pixel each side: 828 x 1068.
    EXPECT_EQ(panel_->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(panel_->verticalScrollBar()->maximum(), 1068 - 800);
    EXPECT_EQ(panel_->horizontalScrollBar()->singleStep(), 16);
    panel_->verticalScrollBar()->setValue(100);
    panel_->SetZoomPercent(100);  // choosing "100" again returns to the top
    EXPECT_EQ(panel_->verticalScrollBar()->value(), 0);

    pp_.SetZoomLocation(TZoomLocation::zlCenter);
    // 816 x 2 = 1632 wide plus 12 gives 1644; centred, the horizontal value is half of 644, 322,
    // and the vertical half of 2124 - 800, 662.
    panel_->SetZoomPercent(200);  // 1632 x 2112, ranges + 12
    EXPECT_EQ(panel_->horizontalScrollBar()->maximum(), 1644 - 1000);
    EXPECT_EQ(panel_->horizontalScrollBar()->value(), (1644 - 1000) / 2);
    EXPECT_EQ(panel_->verticalScrollBar()->value(), (2124 - 800) / 2);

    // With no shadow the extent is the sheet plus one spare pixel each side, 1632 + 2 = 1634,
    // which the next page turn shows.
    panel_->SetShadowOffset(0);
    pp_.SetZoomLocation(TZoomLocation::zlTopLeft);
    panel_->GoToPage(2);
    EXPECT_EQ(panel_->horizontalScrollBar()->maximum(), 1634 - 1000);
    EXPECT_EQ(panel_->horizontalScrollBar()->value(), 0);
    // There is no page 3, so the turn throws and the page printer stays on page 2.
    EXPECT_THROW(panel_->GoToPage(3), cvp::pageprinter::EPagePrinter);
    EXPECT_EQ(pp_.PageNumber(), 2);
}

TEST_F(PreviewPanelTest, WholePageFitsTheWindow) {
    // One view is narrow and tall, the other wide and short, so width and then height sets the
    // fit.
    for (QSize size : {QSize(500, 1200), QSize(1400, 500)}) {
        panel_->resize(size);
        QApplication::processEvents();
        panel_->ZoomToFit();
        EXPECT_EQ(panel_->horizontalScrollBar()->maximum(), 0) << size.width();
        EXPECT_EQ(panel_->verticalScrollBar()->maximum(), 0) << size.width();
        // Tight: ten points more would not fit.
        const double sheetWidth = 816 * (panel_->ZoomPercent() + 10) / 100.0;
        const double sheetHeight = 1056 * (panel_->ZoomPercent() + 10) / 100.0;
        // The fitted zoom was the largest whole step that fits on both axes.
        EXPECT_TRUE(sheetWidth > size.width() - 12 || sheetHeight > size.height() - 12);
    }
}

TEST_F(PreviewPanelTest, WheelScrollsATallPageAndTurnsPastItsEnds) {
    panel_->SetZoomPercent(200);
    QSignalSpy down(panel_.get(), &TPreviewPanel::WheelDown);
    QSignalSpy up(panel_.get(), &TPreviewPanel::WheelUp);
    QScrollBar* bar = panel_->verticalScrollBar();
    // At 200% the page is taller than the view, so there is room to scroll.
    ASSERT_GT(bar->maximum(), 0);
    // A vertical wheel step at (50, 50) sent straight to the viewport; a negative delta scrolls
    // down.
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel_->viewport(), &event);
    };
    // A full notch down with room left scrolls the page and turns no page.
    wheel(-120);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(down.count(), 0);
    bar->setValue(bar->maximum());
    wheel(-60);
    wheel(-60);
    // At the bottom, two half notches together give a single WheelDown.
    EXPECT_EQ(down.count(), 1);
    bar->setValue(0);
    wheel(120);
    // At the top, a notch up gives WheelUp.
    EXPECT_EQ(up.count(), 1);
}

TEST_F(PreviewPanelTest, GradientRunsFromBlackToTheColour) {
    panel_->SetZoomPercent(50);
    pp_.SetGradientBackground(true);
    const QImage image = Render();
    // Column 2 lies left of the half-size sheet, so it shows only the background.
    EXPECT_EQ(QColor(image.pixel(2, 0)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(2, 799)), kBackground);
    const QColor middle(image.pixel(2, 400));
    // The colour is scaled linearly with the row: red 400 x 100 / 799 = 50, blue 400 x 140 / 799 =
    // 70, with the fractions dropped.
    EXPECT_EQ(middle.red(), 400 * 100 / 799);
    EXPECT_EQ(middle.blue(), 400 * 140 / 799);
}

// On a printer whose two resolutions differ the columns keep their true
// spacing on screen: 40 columns of 10-point Courier are 320 pixels at 96 dpi.
TEST(PreviewPanelOnUnequalResolutions, ColumnsKeepTheirTrueSpacing) {
    // The same pair of resolutions both ways round, so each axis takes the finer one once.
    for (auto [dpiX, dpiY] : {std::pair{600, 300}, std::pair{300, 600}}) {
        SCOPED_TRACE(std::to_string(dpiX) + " x " + std::to_string(dpiY));
        auto fake = std::make_unique<cvp::test::FakePrinterBackend>();
        fake->AddPrinter(
            "Dots", cvp::test::FakePrinterBackend::Page(612, 792, 18, 18, dpiX, dpiY, "letter"));
        fake->defaultPrinter = "Dots";
        // The printer takes the fake backend over by move.
        cvp::printing::TSMPrinter printer(std::move(fake));
        TPagePrinter pp(&printer);
        pp.SetMarginLeft(0.5);
        pp.SetMarginTop(0.5);
        pp.SetGradientBackground(false);
        pp.SetShowMargins(false);
        pp.BeginDoc();
        pp.WriteLine(U"X                                       X");
        pp.EndDoc();
        TPreviewPanel panel(pp);
        panel.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        panel.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        panel.resize(1000, 800);
        panel.show();
        QApplication::processEvents();
        panel.SetZoomPercent(100);
        QImage image(panel.viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        panel.PaintPage(painter);
        // Painting is ended before pixels are read.
        painter.end();

        // The sheet's black outline, then the dark columns of the text row
        // half an inch below its top.
        const int middle = image.height() / 2;
        int left = 0;
        // The middle row crosses the sheet at 100%, since 1056 pixels of sheet are taller than the
        // view; the first black pixel is its left outline.
        while (left < image.width() && QColor(image.pixel(left, middle)) != QColor(Qt::black))
            ++left;
        int top = 0;
        // Going down 10 pixels inside the left edge, the first black pixel is the top outline.
        while (top < image.height() && QColor(image.pixel(left + 10, top)) != QColor(Qt::black))
            ++top;
        std::vector<int> starts;
        bool inGlyph = false;
        // Each place where the 14-row band below the top margin turns dark starts a glyph; the
        // black pixel at row top + 2 ends the walk at the right outline, which is itself counted
        // as a third start.
        for (int x = left + 2; x < image.width(); ++x) {
            bool dark = false;
            for (int y = top + 48; y < top + 62; ++y)
                dark = dark || qGray(image.pixel(x, y)) < 128;
            if (dark && !inGlyph)
                starts.push_back(x);
            inGlyph = dark;
            if (QColor(image.pixel(x, top + 2)) == QColor(Qt::black))
                break;  // the sheet's right edge
        }
        ASSERT_EQ(starts.size(), 3u) << "two glyphs and the sheet's edge";
        // 48 pixels is half an inch at 96 dpi.
        EXPECT_NEAR(starts[0] - left, 48, 2);
        EXPECT_NEAR(starts[1] - starts[0], 320, 2);
    }
}

}  // namespace
}  // namespace cvp::shell
