// Sheet view in the window: the toggle beside the zoom list, paging by side
// of paper, the print choices followed, page view as it was, and the toggle
// kept between runs.

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QToolBar>
#include <string>

#include "printing/TSMPrinter.h"
#include "shell/bars/TBarCombo.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/support/SheetInk.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using SheetViewWindow = WindowTest;

// The printer's choices outlive the window; each test leaves them as found.
struct KeptChoices {
    // Copied at construction and put back on destruction, so the shared printer choices are
    // restored even when an assertion ends the test early.
    cvp::printing::TJobChoices saved = cvp::printing::GlobalPrinter().JobChoices;
    ~KeptChoices() { cvp::printing::GlobalPrinter().JobChoices = saved; }
};

// Page k: (k - 1) * 3 blank lines, then k * 8 "M"s.
std::string DistinctPages(int pages) {
    // Each page differs in both the height and the width of its ink, so a cell can be matched to
    // one page: for 2 pages the text is eight M's, a newline, a form feed, three blank lines, then
    // sixteen M's and a newline.
    std::string text;
    for (int k = 1; k <= pages; ++k) {
        if (k > 1)
            text += '\f';
        text += std::string(static_cast<size_t>(k - 1) * 3, '\n');
        text += std::string(static_cast<size_t>(k) * 8, 'M') + "\n";
    }
    return text;
}

QImage Grab(TfrmPreview& w) {
    // The grab is converted to RGB32 so two grabs compare pixel for pixel, as the final check
    // against page view does.
    return w.previewPanel->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(SheetViewWindow, ShowsTheSidesAsTheyWillPrintAndPagesAsBefore) {
    KeptChoices kept;
    auto& choices = cvp::printing::GlobalPrinter().JobChoices;
    choices = {};
    // Two pages a side with four pages gives 2 sheets: pages 1 and 2, then 3 and 4.
    choices.numberUp = 2;
    auto w = Start({temp.Write("four.txt", DistinctPages(4))});
    RunLayout(*w);
    ASSERT_EQ(w->PagePrinter().PageCount(), 4);
    TPreviewPanel& panel = *w->previewPanel;
    EXPECT_EQ(w->actSheetView->toolTip(), "Show the pages as they will print on the sheets");
    EXPECT_TRUE(w->findChild<QToolBar*>("Zoom")->actions().contains(w->actSheetView));
    EXPECT_FALSE(w->actSheetView->isChecked());

    QRect inks[4];
    // Counting down leaves the window on page 1, so the grab after the loop is page 1 in page
    // view, the picture sheet view must give back at the end.
    for (int k = 4; k >= 1; --k) {
        w->dxGoToPage->SetItemIndex(k - 1);
        inks[k - 1] = PageInk(Grab(*w), panel.ViewportLayout().sheet);
    }
    const QImage pages = Grab(*w);

    // For each cell in order, the page's own ink, scaled into that cell of a 2-up sheet, must be
    // found inside the cell shrunk by 2 pixels on each side.
    auto expectCells = [&](std::initializer_list<int> cellPages) {
        const QImage image = Grab(*w);
        int cell = 0;
        for (int page : cellPages) {
            const TCellInk expected =
                PlacedInk(panel.ViewportLayout().sheet, 2, cell, inks[page - 1]);
            EXPECT_TRUE(SameBox(InkBox(image, expected.cell.adjusted(2, 2, -2, -2)), expected.ink))
                << "cell " << cell << " should hold page " << page;
            ++cell;
        }
    };

    w->actSheetView->trigger();
    EXPECT_EQ(w->pageStatusPanel->text(), "Sheet 1 of 2");
    EXPECT_EQ(w->dxGoToPage->count(), 2);
    EXPECT_FALSE(w->actPrevPage->isEnabled());
    EXPECT_TRUE(w->actNextPage->isEnabled());
    expectCells({1, 2});

    w->actNextPage->trigger();
    EXPECT_EQ(w->pageStatusPanel->text(), "Sheet 2 of 2");
    EXPECT_EQ(w->dxGoToPage->currentIndex(), 1);
    EXPECT_FALSE(w->actNextPage->isEnabled());
    // Sheet 2 starts with page 3, which becomes the current page.
    EXPECT_EQ(w->PagePrinter().PageNumber(), 3);
    expectCells({3, 4});
    w->dxGoToPage->SetItemIndex(0);
    EXPECT_EQ(w->pageStatusPanel->text(), "Sheet 1 of 2");
    // Going to a page (as Find does) shows the side holding it.
    panel.GoToPage(4);
    // The status text is read after UpdateNavigation brings the window up to date with the panel.
    w->UpdateNavigation();
    EXPECT_EQ(w->pageStatusPanel->text(), "Sheet 2 of 2");
    w->actFirstPage->trigger();

    // The print dialog's choices, followed once it says they changed.
    choices.pageSet = "even";
    // Only the even pages remain, 2 and 4, which fit one 2-up sheet.
    w->JobChoicesChanged();
    EXPECT_EQ(w->pageStatusPanel->text(), "Sheet 1 of 1");
    EXPECT_EQ(w->dxGoToPage->count(), 1);
    expectCells({2, 4});

    w->actSheetView->trigger();
    EXPECT_EQ(w->pageStatusPanel->text(), "Page 1 of 4");
    EXPECT_EQ(w->dxGoToPage->count(), 4);
    EXPECT_EQ(Grab(*w), pages);
}

TEST_F(SheetViewWindow, TheToggleIsKeptBetweenRuns) {
    KeptChoices kept;
    cvp::printing::GlobalPrinter().JobChoices = {};
    const std::string report = WriteReport("three.txt", 3);
    {
        auto w = Start({report});
        RunLayout(*w);
        w->actSheetView->trigger();
    }
    // Leaving the scope destroys the first window, after which the toggle must be in the user
    // settings under MainForm/SheetView.
    EXPECT_TRUE(QSettings(QSettings::IniFormat, QSettings::UserScope, "Corvane", "cvPreview")
                    .value("MainForm/SheetView")
                    .toBool());
    auto w = Start({report});
    EXPECT_TRUE(w->actSheetView->isChecked());
    RunLayout(*w);
    // The checked action is read before layout; the panel itself is checked after it, and with the
    // choices cleared each sheet holds one page, so 3 sheets.
    EXPECT_TRUE(w->previewPanel->SheetView());
    EXPECT_EQ(w->pageStatusPanel->text(), "Sheet 1 of 3");
}

}  // namespace
}  // namespace cvp::shell::testing
