// The preview's sheet view: the sides of paper as they will print, pages
// placed in their cells, borders, blank sides, turning sides and the
// highlight in a cell.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "pageprinter/EPagePrinter.h"
#include "pageprinter/TPagePrinter.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/support/SheetInk.h"

namespace cvp::shell {
namespace {

using cvp::printing::TSheetOptions;
using namespace cvp::shell::testing;

// Four Letter pages without a printer; page k holds k * 6 "M"s after
// (k - 1) * 3 blank lines, so that each page's ink has a box of its own.
class SheetViewTest : public ::testing::Test {
protected:
    SheetViewTest() : pp_(nullptr) {
        pp_.SetMarginTop(0.5);
        pp_.SetMarginBottom(0.5);
        pp_.SetMarginLeft(0.5);
        pp_.SetMarginRight(0.5);
        pp_.SetGradientBackground(false);
        pp_.SetShowMargins(false);
        pp_.BeginDoc();
        for (int k = 1; k <= 4; ++k) {
            if (k > 1)
                pp_.NewPage();
            for (int blank = 0; blank < (k - 1) * 3; ++blank)
                pp_.WriteLine(U"");
            pp_.WriteLine(std::u32string(static_cast<size_t>(k) * 6, U'M'));
        }
        pp_.EndDoc();
        panel_ = std::make_unique<TPreviewPanel>(pp_);
        panel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        panel_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        panel_->SetColor(QColor(100, 120, 140));
        panel_->resize(1000, 800);
        panel_->show();
        QApplication::processEvents();
        panel_->SetZoomPercent(70);  // the whole sheet in view
        for (int k = 1; k <= 4; ++k) {
            panel_->GoToPage(k);
            inks_.push_back(PageInk(Render(), Sheet()));
        }
        panel_->GoToPage(1);
    }

    QImage Render() {
        QImage image(panel_->viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        panel_->PaintPage(painter);
        return image;
    }

    cvp::pageprinter::TPreviewRect Sheet() const { return panel_->ViewportLayout().sheet; }

    cvp::pageprinter::TPagePrinter pp_;
    std::unique_ptr<TPreviewPanel> panel_;
    std::vector<QRect> inks_;  // page k's at k - 1
};

TEST_F(SheetViewTest, EachSideShowsItsPagesInTheirCells) {
    struct Case {
        const char* what;
        TSheetOptions options;
        int sheets;
        int shown;
        std::vector<int> pages;  // by cell
    } cases[] = {
        {"2 per sheet, first side", {.numberUp = 2}, 2, 1, {1, 2}},
        {"2 per sheet, second side", {.numberUp = 2}, 2, 2, {3, 4}},
        {"even pages", {.numberUp = 2, .pageSet = "even"}, 1, 1, {2, 4}},
        {"last page first", {.numberUp = 2, .reverse = true}, 2, 1, {3, 4}},
        {"4 per sheet", {.numberUp = 4}, 1, 1, {1, 2, 3, 4}},
        {"1 per sheet, odd pages", {.pageSet = "odd"}, 2, 2, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel_->SetSheetOptions(c.options);
        panel_->SetSheetView(true);
        EXPECT_EQ(panel_->SheetCount(), c.sheets);
        panel_->GoToSheet(c.shown);
        EXPECT_EQ(panel_->ShownSheet(), c.shown);
        const QImage image = Render();
        for (size_t cell = 0; cell < c.pages.size(); ++cell) {
            const int page = c.pages[cell];
            const TCellInk expected =
                PlacedInk(Sheet(), c.options.numberUp, static_cast<int>(cell), inks_[page - 1]);
            const QRect ink = InkBox(image, expected.cell.adjusted(2, 2, -2, -2));
            EXPECT_TRUE(SameBox(ink, expected.ink))
                << "cell " << cell << ", page " << page << ": ink at " << ink.x() << "," << ink.y()
                << " " << ink.width() << "x" << ink.height() << ", expected " << expected.ink.x()
                << "," << expected.ink.y() << " " << expected.ink.width() << "x"
                << expected.ink.height();
        }
    }
}

TEST_F(SheetViewTest, BordersFrameEachSmallPageOnlyWhenChosen) {
    // 4 per sheet: the frames of the inner cells meet down the sheet's
    // middle, where the pages themselves have no ink.
    const int middle = Sheet().left + Sheet().Width() / 2;
    auto framedRows = [&] {
        const QImage image = Render();
        int rows = 0;
        for (int y = Sheet().top + 10; y < Sheet().bottom - 10; ++y)
            for (int x = middle - 1; x <= middle + 1; ++x)
                if (QColor(image.pixel(x, y)) == QColor(Qt::black)) {
                    ++rows;
                    break;
                }
        return rows;
    };
    panel_->SetSheetView(true);
    panel_->SetSheetOptions({.numberUp = 4, .pageBorders = true});
    EXPECT_GT(framedRows(), (Sheet().Height() - 20) * 9 / 10);
    panel_->SetSheetOptions({.numberUp = 4});
    EXPECT_EQ(framedRows(), 0);
}

TEST_F(SheetViewTest, PageViewComesBackUnchanged) {
    const QImage pages = Render();
    panel_->SetSheetOptions({.numberUp = 2});
    panel_->SetSheetView(true);
    EXPECT_NE(Render(), pages);
    panel_->SetSheetView(false);
    EXPECT_EQ(Render(), pages);
    // The page printer follows the sides turned to.
    panel_->SetSheetView(true);
    panel_->GoToSheet(2);
    EXPECT_EQ(pp_.PageNumber(), 3);
}

TEST_F(SheetViewTest, SidesAreTurnedToByNumberOrByThePageTheyHold) {
    // 4 per sheet on both sides: one side of pages, then its blank back.
    panel_->SetSheetOptions({.numberUp = 4, .twoSided = true});
    panel_->SetSheetView(true);
    ASSERT_EQ(panel_->SheetCount(), 2);
    EXPECT_EQ(panel_->FirstPageOnSheet(2), 0);
    panel_->GoToSheet(2);
    EXPECT_EQ(panel_->ShownSheet(), 2);
    EXPECT_TRUE(InkBox(Render(), InsideOutline(Sheet())).isEmpty());
    EXPECT_THROW(panel_->GoToSheet(3), cvp::pageprinter::EPagePrinter);
    EXPECT_THROW(panel_->GoToSheet(0), cvp::pageprinter::EPagePrinter);
    EXPECT_EQ(panel_->ShownSheet(), 2);
    panel_->GoToPage(3);
    EXPECT_EQ(panel_->ShownSheet(), 1);

    // A page the page set leaves out goes with the next side that prints,
    // or the last one.
    panel_->SetSheetOptions({.pageSet = "odd"});
    for (auto [page, sheet] : {std::pair{1, 1}, {2, 2}, {3, 2}, {4, 2}}) {
        panel_->GoToPage(page);
        EXPECT_EQ(panel_->ShownSheet(), sheet) << page;
    }
}

TEST_F(SheetViewTest, TheHighlightLiesOnItsPageInItsCell) {
    panel_->SetSheetOptions({.numberUp = 2});
    panel_->SetSheetView(true);
    const auto recording = pp_.PageGraphic(3);
    panel_->SetHighlight(3, QRect(0, 0, recording->widthPx, recording->heightPx));
    EXPECT_TRUE(panel_->HighlightRect().isEmpty()) << "page 3 is on the second side";
    panel_->GoToPage(3);
    ASSERT_EQ(panel_->ShownSheet(), 2);
    const TCellInk cell = PlacedInk(Sheet(), 2, 0, inks_[2]);
    const QRect box = panel_->HighlightRect();
    EXPECT_TRUE(cell.cell.adjusted(-1, -1, 1, 1).contains(box));
    EXPECT_TRUE(box.contains(cell.ink));
    const QImage image = Render();
    const QPoint inside = box.center();
    EXPECT_GT(qRed(image.pixel(inside)), qBlue(image.pixel(inside)) + 40) << "tinted";
}

}  // namespace
}  // namespace cvp::shell
