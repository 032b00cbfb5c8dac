// The Page Setup dialog and its drawing of the page, checked by the pixels
// they paint and by what the dialog hands back.

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "helpers/FakePrinterBackend.h"
#include "shell/dialogs/TBorderPage.h"
#include "shell/dialogs/TfrmPageSetup.h"
#include "shell/support/WindowTestSupport.h"
#include "shell/window/commands/PageSetupCommand.h"

namespace cvp::shell::testing {
namespace {

using cvp::pageprinter::TPagePrinter;
using cvp::pageprinter::TPaperMetrics;
using cvp::printing::TPrinterOrientation;

// The colours the probes compare against: white is the bare TBorderPage's background, black its
// marks and border lines, silver its text lines; kDialogPage is the page colour the dialog gives
// its own TBorderPage, as FormAsDesigned checks through Color().
const QColor kWhite(Qt::white);
const QColor kBlack(Qt::black);
const QColor kSilver(192, 192, 192);
const QColor kDialogPage(244, 247, 206);

// Renders the widget's current painting into an image, so that single pixels can be read back with
// pixelColor.
QImage Grab(QWidget* widget) {
    return widget->grab().toImage();
}

// The first row, from the top, where column x shows the colour; -1 if none.
int FirstRow(const QImage& image, int x, const QColor& color) {
    // Scans column x from the top down and stops at the first match; for the dialog's portrait
    // page with a zero top margin, column 60 and kSilver give 22.
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == color)
            return y;
    return -1;
}

// One expected pixel; `what` names it in the failure message, next to its coordinates.
struct Probe {
    int x, y;
    QColor color;
    const char* what;
};

void ExpectPixels(const QImage& image, std::initializer_list<Probe> probes) {
    // EXPECT rather than ASSERT, so every wrong probe in the list is reported, not just the first
    // one.
    for (const Probe& p : probes)
        EXPECT_EQ(image.pixelColor(p.x, p.y), p.color) << p.what << " at " << p.x << "," << p.y;
}

TEST(BorderPage, ANewControlPaintsMarksAndTextLinesAtTheirPlaces) {
    TBorderPage page;
    // Every coordinate below is counted from this size, which is why w and h repeat it; for
    // example, the top-right mark across runs from w - 16 to w - 8, that is 113 to 121, nine
    // pixels.
    ASSERT_EQ(page.size(), QSize(129, 132));
    const int w = 129, h = 132;
    const QImage image = Grab(&page);
    ExpectPixels(image, {
                            {9, 17, kBlack, "top-left mark across starts"},
                            {10, 17, kWhite, "marks are dotted"},
                            {17, 17, kBlack, "the mark across is 9 pixels"},
                            {18, 17, kWhite, "and no more"},
                            {17, 9, kBlack, "top-left mark down starts"},
                            {17, 15, kBlack, "the mark down is 7 pixels"},
                            {17, 16, kWhite, "dotted down too"},
                            {w - 16, 17, kBlack, "top-right mark"},
                            {w - 8, 17, kBlack, "top-right mark's end"},
                            {w - 7, 17, kWhite, "past the top-right mark"},
                            {17, h - 15, kBlack, "bottom-left mark down"},
                            {17, h - 9, kBlack, "bottom-left mark down's end"},
                            {w - 16, h - 17, kBlack, "bottom-right mark across"},
                            {w - 16, h - 9, kBlack, "bottom-right mark down's end"},
                            {w - 16, h - 8, kWhite, "past the bottom-right mark"},
                            // the first text line: 3 pixels thick around y = 23
                            {50, 21, kWhite, "above the first line"},
                            {50, 22, kSilver, "first line"},
                            {50, 24, kSilver, "first line"},
                            {50, 25, kWhite, "between lines"},
                            {50, 28, kSilver, "second line, 6 below"},
                            {19, 23, kWhite, "left of the lines"},
                            {20, 23, kSilver, "lines start at x = 20"},
                            {w - 20, 23, kSilver, "lines end before W - 19"},
                            {w - 19, 23, kWhite, "right of the lines"},
                            {50, 108, kSilver, "the last line, y = 107"},
                            {50, 110, kWhite, "below the last line"},
                            {18, 60, kWhite, "no border line"},
                        });
}

TEST(BorderPage, APressTogglesTheLineOfItsSideOnly) {
    TBorderPage page;
    const int w = 129, h = 132;
    // Counts BorderLineClick emissions across all the presses below, the ignored ones included.
    QSignalSpy clicks(&page, &TBorderPage::BorderLineClick);
    struct Case {
        QPoint press;
        TBorderPage::TBorderLine line;
        QPoint from, to;  // the line's first and last pixel
    };
    // Each press lands at the outer edge of one side's strip; from and to are the ends of that
    // side's line, e.g. the left line at x = 18 runs from y = 20 down to h - 21 = 111.
    const Case cases[] = {
        {{0, 60}, TBorderPage::blLeft, {18, 20}, {18, h - 21}},
        {{60, 19}, TBorderPage::blTop, {19, 20}, {w - 18, 20}},
        {{w - 1, 20}, TBorderPage::blRight, {w - 17, 20}, {w - 17, h - 21}},
        {{18, h - 1}, TBorderPage::blBottom, {18, h - 20}, {w - 17, h - 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QTest::mouseClick(&page, Qt::LeftButton, {}, c.press);
        // Exactly the pressed side's line is set, and no other.
        EXPECT_EQ(page.BorderLines(), TBorderPage::TBorderLines(c.line));
        const QImage on = Grab(&page);
        EXPECT_EQ(on.pixelColor(c.from), kBlack);
        EXPECT_EQ(on.pixelColor(c.to), kBlack);
        // A second press on the same spot clears the line again, so each case starts with no
        // lines.
        QTest::mouseClick(&page, Qt::LeftButton, {}, c.press);
        EXPECT_EQ(page.BorderLines(), TBorderPage::TBorderLines());
        EXPECT_EQ(Grab(&page).pixelColor(c.from), kWhite);
    }
    // Four sides, two presses each, and each press emits the signal once.
    EXPECT_EQ(clicks.count(), 8);

    // Between the strips, and on the strips' far edges, nothing toggles.
    for (QPoint miss : {QPoint(60, 60), QPoint(18, 60), QPoint(60, 20), QPoint(w - 16, h - 20)})
        QTest::mouseClick(&page, Qt::LeftButton, {}, miss);
    // Presses off the strips neither toggle a line nor emit, so the count stays at 8.
    EXPECT_EQ(page.BorderLines(), TBorderPage::TBorderLines());
    EXPECT_EQ(clicks.count(), 8);

    // A page that allows no change still reports the click.
    page.SetAllowChange(false);
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(0, 60));
    EXPECT_EQ(page.BorderLines(), TBorderPage::TBorderLines());
    // The click is still signalled, 9 in all, even though the line set stays empty.
    EXPECT_EQ(clicks.count(), 9);
}

using PageSetupDialog = WindowTest;

TEST_F(PageSetupDialog, FormAsDesigned) {
    TfrmPageSetup d;
    EXPECT_EQ(d.windowTitle(), "Page Setup");
    EXPECT_EQ(d.size(), QSize(403, 400));
    EXPECT_EQ(d.cxPageControl1->count(), 3);
    EXPECT_EQ(d.cxPageControl1->tabText(0), "Margins");
    EXPECT_EQ(d.cxPageControl1->tabText(1), "Header and Footer");
    EXPECT_EQ(d.cxPageControl1->tabText(2), "Report");
    EXPECT_EQ(d.cxPageControl1->geometry(), QRect(6, 30, 391, 329));
    // Both buttons are 75 wide: Cancel sits 6 from the right edge at x = 322, and OK one button
    // and a 6-pixel gap further left at x = 241.
    EXPECT_EQ(d.btnCancel->pos(), QPoint(403 - 75 - 6, 370));
    EXPECT_EQ(d.btnOK->pos(), QPoint(403 - 75 - 75 - 12, 370));
    EXPECT_TRUE(d.btnOK->isDefault());
    QStringList groups;
    for (QGroupBox* group : d.findChildren<QGroupBox*>())
        groups << group->title();
    groups.sort();
    // Sorted, so the test does not depend on the order in which findChildren returns the group
    // boxes.
    EXPECT_EQ(groups, (QStringList{"Page Borders", "Preview", "Report"}));
    EXPECT_EQ(d.btnTop->text(), "&Top:");
    EXPECT_EQ(d.btnRight->text(), "Ri&ght:");
    EXPECT_EQ(d.chkPageNumbers->text(), "Page Numbers");
    EXPECT_TRUE(d.btnPortrait->isChecked());
    EXPECT_EQ(d.btnLandscape->text(), "Landscape");
    EXPECT_EQ(d.borderPage->size(), QSize(145, 213));
    EXPECT_EQ(d.borderPage->Orientation(), TBorderPage::paLandscape);
    EXPECT_TRUE(d.borderPage->Paragraphs());
    EXPECT_EQ(d.borderPage->BorderLineStyle(), Qt::DotLine);
    EXPECT_EQ(d.borderPage->Color(), kDialogPage);

    // Steps of 0.1; Page Up and Page Down take a whole unit.
    d.edTop->setValue(0.5);
    QTest::keyClick(d.edTop, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(d.edTop->value(), 0.6);
    QTest::keyClick(d.edTop, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(d.edTop->value(), 1.6);
}

TEST_F(PageSetupDialog, TopMarginMovesTheDrawnLinesByWholePixels) {
    TfrmPageSetup d;
    // Portrait, so the text lines run across and FirstRow finds them by row.
    d.FillOrientation(false);
    struct Case {
        double margin;
        int shift;
    };
    // Halves go to the even neighbour: 0.5 stays at 0, 1.5 and 2.5 give 2.
    const Case cases[] = {{0, 0}, {0.5, 0}, {0.6, 1}, {1.5, 2}, {2.5, 2}, {3, 3}};
    d.edTop->setValue(0);
    const int base = FirstRow(Grab(d.borderPage), 60, kSilver);
    ASSERT_EQ(base, 22);
    for (const Case& c : cases) {
        d.edTop->setValue(c.margin);
        // The first text row moves by the margin rounded to whole pixels: a margin of 1.5 rounds
        // to 2, so the row becomes 24.
        EXPECT_EQ(FirstRow(Grab(d.borderPage), 60, kSilver), base + c.shift) << c.margin;
    }
}

// In landscape the buttons name the turned page's sides: Top draws the right line, Bottom the
// left, Left the top and Right the bottom.
TEST_F(PageSetupDialog, BorderButtonsDrawTheirLineAsThePageLies) {
    using L = TBorderPage::TBorderLine;
    struct Case {
        bool landscape;
        // A pointer to member, so one table of cases can click any of the four buttons.
        QPushButton* TfrmPageSetup::*button;
        L line;
    };
    const Case cases[] = {
        {false, &TfrmPageSetup::btnTop, TBorderPage::blTop},
        {false, &TfrmPageSetup::btnBottom, TBorderPage::blBottom},
        {false, &TfrmPageSetup::btnLeft, TBorderPage::blLeft},
        {false, &TfrmPageSetup::btnRight, TBorderPage::blRight},
        {true, &TfrmPageSetup::btnTop, TBorderPage::blRight},
        {true, &TfrmPageSetup::btnBottom, TBorderPage::blLeft},
        {true, &TfrmPageSetup::btnLeft, TBorderPage::blTop},
        {true, &TfrmPageSetup::btnRight, TBorderPage::blBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.landscape << " " << c.line);
        // A new dialog for each case, so that lines set by earlier cases do not add up.
        TfrmPageSetup d;
        d.FillOrientation(c.landscape);
        d.show();
        (d.*c.button)->click();
        EXPECT_EQ(d.borderPage->BorderLines(), TBorderPage::TBorderLines(c.line));
    }

    // Landscape, Top: the right-hand line is drawn (dotted), the top one not.
    TfrmPageSetup d;
    d.FillOrientation(true);
    d.show();
    d.btnTop->click();
    // The width of the dialog's border page, as FormAsDesigned checks.
    const int w = 145;
    QImage image = Grab(d.borderPage);
    // The right line at x = w - 17 = 128 is dotted: black at y = 20, page colour at 21, black
    // again at 22.
    ExpectPixels(image, {{w - 17, 20, kBlack, "right line"},
                         {w - 17, 21, kDialogPage, "dotted"},
                         {w - 17, 22, kBlack, "right line"},
                         {19, 20, kDialogPage, "no top line"}});
    // Vertical text lines in landscape: the first at x = 23.
    EXPECT_EQ(image.pixelColor(23, 150), kSilver);
    EXPECT_EQ(image.pixelColor(26, 150), kDialogPage);
    EXPECT_EQ(image.pixelColor(29, 150), kSilver);

    // Turning to portrait draws the lines again from the buttons.
    d.btnPortrait->click();
    EXPECT_EQ(d.borderPage->BorderLines(), TBorderPage::TBorderLines(TBorderPage::blTop));
    image = Grab(d.borderPage);
    EXPECT_EQ(image.pixelColor(19, 20), kBlack);
    EXPECT_EQ(image.pixelColor(w - 17, 22), kDialogPage);
    EXPECT_EQ(image.pixelColor(50, 23 + 0), kSilver);  // horizontal text lines again
}

TEST_F(PageSetupDialog, EscapeCancelsAndEnterConfirms) {
    TfrmPageSetup cancelled;
    cancelled.show();
    // Escape pressed inside the margin field still reaches the dialog, which rejects and hides
    // itself.
    QTest::keyClick(cancelled.edTop, Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_FALSE(cancelled.isVisible());

    TfrmPageSetup confirmed;
    confirmed.show();
    // Return activates the default OK button, so the dialog accepts.
    QTest::keyClick(confirmed.edTop, Qt::Key_Return);
    EXPECT_EQ(confirmed.result(), QDialog::Accepted);
}

TEST_F(PageSetupDialog, MarginsMustLeaveRoomForText) {
    // Letter paper, a quarter inch unprintable on every edge.
    const TPaperMetrics letter =
        cvp::pageprinter::FallbackPaperMetrics(cvp::pageprinter::TMeasureUnit::muInches);
    struct Case {
        bool landscape;
        double top, bottom, left, right;
        const char* problem;  // empty: accepted
    };
    // Worked sums: 4.2 + 4.2 = 8.4 fits within 8.5, while 4.25 + 4.25 = 8.5 leaves nothing; a left
    // margin of 0 counts as the 0.25 edge, so 0.25 + 8.3 = 8.55; 5 + 5 = 10 fits within 11, while
    // 5.5 + 5.5 = 11 does not; turned, 5 + 5 = 10 exceeds the 8.5 height.
    const Case cases[] = {
        {false, 0.5, 0.5, 4.2, 4.2, ""},
        {false, 0.5, 0.5, 4.25, 4.25,
         "The left and right margins leave no room for text on a page 8.5 inches wide."},
        // a margin inside the unprintable edge counts as the edge
        {false, 0.5, 0.5, 0, 8.3,
         "The left and right margins leave no room for text on a page 8.5 inches wide."},
        {false, 5, 5, 1, 1, ""},
        {false, 5.5, 5.5, 1, 1,
         "The top and bottom margins leave no room for text on a page 11 inches high."},
        // turned, the same paper is 11 wide and 8.5 high
        {true, 1, 1, 5, 5, ""},
        {true, 5, 5, 1, 1,
         "The top and bottom margins leave no room for text on a page 8.5 inches high."},
    };
    for (const Case& c : cases) {
        TfrmPageSetup d;
        d.SetPaper(letter, false);
        d.FillOrientation(c.landscape);
        d.edTop->setValue(c.top);
        d.edBottom->setValue(c.bottom);
        d.edLeft->setValue(c.left);
        d.edRight->setValue(c.right);
        // value_or("") turns "no problem" into the empty text of accepted cases; &c - cases prints
        // the failing case's index.
        EXPECT_EQ(d.MarginProblem().value_or(""), c.problem) << &c - cases;
    }

    // The fields reach as far as the paper's long side.
    TfrmPageSetup d;
    d.SetPaper(letter, false);
    // The limit is the long side, 11, so a field also reaches across the page when it is turned; a
    // larger value is clamped to 11.
    EXPECT_DOUBLE_EQ(d.edLeft->maximum(), 11);
    d.edLeft->setValue(30);
    EXPECT_DOUBLE_EQ(d.edLeft->value(), 11);

    // OK says why and keeps the dialog open.
    d.edLeft->setValue(6);
    d.edRight->setValue(3);
    QString said;
    // Both handlers are registered before exec(), which blocks until the dialog closes: OK brings
    // up the message box, which records its text and accepts; the dialog stays visible until
    // Cancel rejects it.
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        said = box->text();
        box->accept();
    });
    OnNextModal<TfrmPageSetup>([&](TfrmPageSetup* shown) {
        shown->btnOK->click();
        EXPECT_TRUE(shown->isVisible());
        shown->btnCancel->click();
    });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    EXPECT_EQ(said, "The left and right margins leave no room for text on a page 8.5 inches wide.");
}

TEST_F(PageSetupDialog, AFieldLeftAsFilledGivesBackTheExactMargin) {
    TfrmPageSetup d;
    // The field shows the value rounded to two places, but MarginValue returns the exact 1/6 it
    // was filled with, so EXPECT_EQ compares exactly.
    d.FillMargin(d.edTop, 1.0 / 6);
    EXPECT_EQ(d.edTop->text(), "0.17");
    EXPECT_EQ(d.MarginValue(d.edTop), 1.0 / 6);
    // Once the field is changed, its own value is what comes back.
    d.edTop->setValue(0.3);
    EXPECT_DOUBLE_EQ(d.MarginValue(d.edTop), 0.3);
}

// The transfer on a printer of its own: one with device settings takes the
// orientation; one without lets the page printer turn the page by itself.
TEST(PageSetupTransfer, OrientationReachesThePrinterWhenItHasDeviceSettings) {
    // One printer with Letter device settings at 600 dpi and one with none (nullopt).
    auto withSettings = std::make_unique<cvp::test::FakePrinterBackend>();
    withSettings->AddPrinter("Laser", cvp::test::FakePrinterBackend::Letter(600));
    withSettings->defaultPrinter = "Laser";
    auto bare = std::make_unique<cvp::test::FakePrinterBackend>();
    bare->AddPrinter("Bare", std::nullopt);
    bare->defaultPrinter = "Bare";
    // release() hands each backend to the TSMPrinter built below, whose unique_ptr then owns and
    // deletes it.
    for (auto* backend : {withSettings.release(), bare.release()}) {
        const bool hasSettings = backend->printers.front() == "Laser";
        SCOPED_TRACE(backend->printers.front());
        cvp::printing::TSMPrinter printer{std::unique_ptr<cvp::printing::PrinterBackend>(backend)};
        TPagePrinter pp(&printer);
        // Both printers start in portrait, so the click below really turns the page.
        ASSERT_EQ(pp.Orientation(), TPrinterOrientation::poPortrait);
        TfrmPageSetup d;
        FillPageSetup(d, pp);
        d.btnLandscape->click();
        // A left margin of 10 only fits the 11-inch width of the turned Letter page.
        d.edLeft->setValue(10);  // only possible on the turned page
        EXPECT_TRUE(ApplyPageSetup(d, pp));
        EXPECT_EQ(pp.Orientation(), TPrinterOrientation::poLandscape);
        // The page printer has turned the page itself, with or without device settings.
        EXPECT_DOUBLE_EQ(pp.PageWidth(), 11);
        EXPECT_DOUBLE_EQ(pp.MarginLeft(), 10);
        if (hasSettings)
            EXPECT_EQ(printer.Orientation(), TPrinterOrientation::poLandscape);
        else
            EXPECT_THROW(printer.Orientation(), cvp::printing::ESMPrinter);
        // Confirmed again as it is: not turned.
        FillPageSetup(d, pp);
        // Applying values that were just filled from pp unchanged returns false.
        EXPECT_FALSE(ApplyPageSetup(d, pp));
    }
}

}  // namespace
}  // namespace cvp::shell::testing
