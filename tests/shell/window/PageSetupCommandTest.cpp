// The Page Setup command in the window: the dialog filled from the page
// printer, OK written back and laid out again, Cancel leaving everything.
// These windows have no printer, so OK also shows that the fallback page
// takes the orientation without a complaint.

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "pageprinter/EmfText.h"
#include "shell/bars/TBarCombo.h"
#include "shell/dialogs/TBorderPage.h"
#include "shell/dialogs/TfrmPageSetup.h"
#include "shell/support/WindowTestSupport.h"
#include "support/MessageText.h"

namespace cvp::shell::testing {
namespace {

using cvp::pageprinter::TPageBorder;
using cvp::pageprinter::TPageBorders;
using cvp::printing::TPrinterOrientation;

// Every test starts from a window already laid out on a two-page report. The message sink is set
// only after that first layout, so the layout's own messages are not collected.
class PageSetup : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        w = Start({WriteReport("ledger.txt", 2)});
        RunLayout(*w);
        // Messages are collected, so that one the command should not show
        // fails the test instead of waiting for a click.
        cvp::support::SetMessageSink([this](const std::string& text) { messages.push_back(text); });
    }

    // Runs the command with `act` on the dialog it shows.
    void RunPageSetup(std::function<void(TfrmPageSetup*)> act) {
        // The handler is registered before the trigger, since trigger does not return while the
        // modal dialog is open; `act` must run from inside it and close it.
        OnNextModal<TfrmPageSetup>(std::move(act));
        w->actPageSetup->trigger();
    }

    // Text of each message the code tried to show; most tests expect it to stay empty.
    std::vector<std::string> messages;
    // Tests that restart the window reset it and then assign a new start, so only one window is
    // alive at a time.
    std::unique_ptr<TfrmPreview> w;
};

// The settings the dialog edits, compared as a whole by the defaulted ==, so one test checks
// margins, borders, orientation and footer together.
struct PageSettings {
    double top, bottom, left, right;
    TPageBorders borders;
    TPrinterOrientation orientation;
    std::u32string footer;
    bool operator==(const PageSettings&) const = default;
};

// A decoration with only the page-number preset applied, used to start a test with page numbers
// already on.
cvp::pageprinter::TPageDecoration PageNumbersOnly() {
    cvp::pageprinter::TPageDecoration d;
    ApplyPreset(d, cvp::pageprinter::THeaderPreset::hpPage);
    return d;
}

// Fields are taken in the order PageSettings declares them: top, bottom, left, right, borders,
// orientation, footer.
PageSettings SettingsOf(const cvp::pageprinter::TPagePrinter& pp) {
    return {pp.MarginTop(),   pp.MarginBottom(), pp.MarginLeft(),    pp.MarginRight(),
            pp.PageBorders(), pp.Orientation(),  pp.FriendlyFooter()};
}

TEST_F(PageSetup, OkTurnsThePageAndTheNextLayoutAndPdfShowIt) {
    auto& pp = w->PagePrinter();
    ASSERT_EQ(pp.Orientation(), TPrinterOrientation::poPortrait);
    ASSERT_TRUE(w->AutoFit);
    RunPageSetup([](TfrmPageSetup* d) {
        // filled from the page printer
        EXPECT_EQ(d->edTop->value(), 0.5);
        EXPECT_EQ(d->edRight->value(), 0.5);
        EXPECT_TRUE(d->btnPortrait->isChecked());
        EXPECT_EQ(d->borderPage->Orientation(), TBorderPage::paPortrait);
        EXPECT_FALSE(d->chkPageNumbers->isChecked());
        EXPECT_FALSE(d->btnTop->isChecked() || d->btnBottom->isChecked() ||
                     d->btnLeft->isChecked() || d->btnRight->isChecked());
        // Margins, the top and left borders, page numbers and landscape are all changed, for OK to
        // write back.
        d->edTop->setValue(1);
        d->edBottom->setValue(1.25);
        d->edLeft->setValue(0.75);
        d->edRight->setValue(0.6);
        d->btnTop->click();
        d->btnLeft->click();
        d->chkPageNumbers->click();
        d->btnLandscape->click();
        d->btnOK->click();
    });
    // An empty list shows the fallback page took the landscape orientation without a complaint.
    EXPECT_EQ(messages, std::vector<std::string>{});
    // Page numbers come back as the footer "&r Page &p"; the borders are the two clicked buttons.
    EXPECT_EQ(SettingsOf(pp), (PageSettings{1,
                                            1.25,
                                            0.75,
                                            0.6,
                                            {TPageBorder::pbTop, TPageBorder::pbLeft},
                                            TPrinterOrientation::poLandscape,
                                            U"&r Page &p"}));
    // A turned page switches fitting off; the size list shows the size kept.
    EXPECT_FALSE(w->AutoFit);
    // The action's check mark follows AutoFit, and the size list keeps showing the font size in
    // use.
    EXPECT_FALSE(w->actAutoScale->isChecked());
    EXPECT_EQ(w->dxFontSize->Text(), QString::number(pp.Font().size));
    // The layout runs again with the new settings.
    RunLayout(*w);
    EXPECT_EQ(messages, std::vector<std::string>{});
    ASSERT_EQ(pp.PageCount(), 2);
    EXPECT_EQ(pp.Orientation(), TPrinterOrientation::poLandscape);
    // A turned page is as wide as the portrait page is high, 11 inches.
    EXPECT_DOUBLE_EQ(pp.PageWidth(), 11);

    // The fallback page at 300 dpi, a quarter inch unprintable: the text area
    // starts 150 pixels right and 225 down and is 2895 x 1875; the border
    // lines lie 15 pixels (0.05 inch) outside it.
    const auto page = cvp::pageprinter::testing::DecodePage(pp.PageGraphic(1)->bytes);
    std::vector<std::vector<int>> lines;
    for (const auto& line : page.lines)
        lines.push_back({line.x1, line.y1, line.x2, line.y2});
    // The top line is at y = 225 − 15 = 210 and runs from x = 150 − 15 = 135 to 150 + 2895 + 15 =
    // 3060. The left line is at x = 135 and runs from y = 210 to 225 + 1875 + 15 = 2115.
    EXPECT_EQ(lines, (std::vector<std::vector<int>>{{135, 210, 3060, 210}, {135, 210, 135, 2115}}));
    const auto strings = page.Strings();
    // The footer is drawn as one string with a leading space, " Page 1".
    EXPECT_NE(std::find(strings.begin(), strings.end(), " Page 1"), strings.end());

    // Save as PDF: the footer comes back from the file.
    w->PDFViewAction = 2;
    const std::string pdf = temp.File("ledger.pdf");
    // The save dialog is answered with the temporary path before the command opens it.
    OnNextModal<QFileDialog>([&](QFileDialog* d) { PickFile(d, QString::fromStdString(pdf)); });
    w->actSavePDF->trigger();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // qpdf --check tests the file's structure; pdftotext -layout then writes the text to standard
    // output ("-").
    EXPECT_EQ(cvp::test::RunProgram({"qpdf", "--check", pdf}).exitCode, 0);
    const auto text = cvp::test::RunProgram({"pdftotext", "-layout", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The report text and both pages' footers must come back from the PDF.
    EXPECT_NE(text.out.find("page 1 line 1"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Page 1"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Page 2"), std::string::npos) << text.out;

    // Auto Scale switches fitting on again, and asks for a layout.
    w->actAutoScale->trigger();
    EXPECT_TRUE(w->AutoFit);
    EXPECT_TRUE(w->LayoutRequested());
}

TEST_F(PageSetup, OkWithTheSameOrientationSwitchesFittingBackOn) {
    auto& pp = w->PagePrinter();
    pp.SetDecoration(PageNumbersOnly());
    pp.SetPageBorders({TPageBorder::pbBottom});
    // Choosing a size in the size list switches fitting off, which the assert after the layout
    // confirms.
    w->dxFontSize->SetText("8");
    RunLayout(*w);
    ASSERT_FALSE(w->AutoFit);
    RunPageSetup([](TfrmPageSetup* d) {
        EXPECT_TRUE(d->chkPageNumbers->isChecked());
        EXPECT_TRUE(d->btnBottom->isChecked());
        EXPECT_EQ(d->borderPage->BorderLines(), TBorderPage::TBorderLines(TBorderPage::blBottom));
        // Unchecking page numbers must empty the footer and leave the bottom border alone.
        d->chkPageNumbers->click();
        d->btnOK->click();
    });
    EXPECT_EQ(messages, std::vector<std::string>{});
    // OK with the orientation unchanged switches fitting on, the opposite of a turned page.
    EXPECT_TRUE(w->AutoFit);
    EXPECT_TRUE(w->actAutoScale->isChecked());
    EXPECT_EQ(pp.FriendlyFooter(), U"");
    EXPECT_EQ(pp.PageBorders(), (TPageBorders{TPageBorder::pbBottom}));
    EXPECT_TRUE(w->LayoutRequested());
}

TEST_F(PageSetup, MarginsBordersAndPageNumbersAreKeptForTheNextStart) {
    const PageSettings designed = SettingsOf(w->PagePrinter());
    RunPageSetup([](TfrmPageSetup* d) {
        d->edTop->setValue(1);
        d->edLeft->setValue(0.75);
        d->edRight->setValue(0.6);
        d->btnTop->click();
        d->btnRight->click();
        // A click toggles the box, so it is clicked only when off, leaving page numbers on
        // whatever the start was.
        if (!d->chkPageNumbers->isChecked())
            d->chkPageNumbers->click();
        d->btnOK->click();
    });
    RunLayout(*w);
    const PageSettings chosen = SettingsOf(w->PagePrinter());
    // If the choice equalled the design, the restart check below would prove nothing.
    ASSERT_NE(chosen, designed);
    auto pageOne = [](TfrmPreview& window) {
        return cvp::pageprinter::testing::DecodePage(window.PagePrinter().PageGraphic(1)->bytes);
    };
    const auto laidOut = pageOne(*w);
    auto linesOf = [](const cvp::pageprinter::testing::PageContent& page) {
        std::vector<std::vector<int>> lines;
        for (const auto& line : page.lines)
            lines.push_back({line.x1, line.y1, line.x2, line.y2});
        return lines;
    };
    // The top and right borders give two lines.
    ASSERT_EQ(linesOf(laidOut).size(), 2u);
    w.reset();

    // The second start must pick up the settings chosen in the first window.
    w = Start({WriteReport("ledger.txt", 2)});
    EXPECT_EQ(SettingsOf(w->PagePrinter()), chosen);
    RunLayout(*w);
    const auto again = pageOne(*w);
    // The same lines and strings show that the kept settings give the same page.
    EXPECT_EQ(linesOf(again), linesOf(laidOut));
    EXPECT_EQ(again.Strings(), laidOut.Strings());
    const auto strings = again.Strings();
    EXPECT_NE(std::find(strings.begin(), strings.end(), " Page 1"), strings.end());
    RunPageSetup([](TfrmPageSetup* d) {
        EXPECT_DOUBLE_EQ(d->MarginValue(d->edTop), 1);
        EXPECT_DOUBLE_EQ(d->MarginValue(d->edLeft), 0.75);
        EXPECT_DOUBLE_EQ(d->MarginValue(d->edRight), 0.6);
        // The bottom margin was never edited, so it keeps the starting 0.5.
        EXPECT_DOUBLE_EQ(d->MarginValue(d->edBottom), 0.5);
        EXPECT_TRUE(d->btnTop->isChecked());
        EXPECT_TRUE(d->btnRight->isChecked());
        EXPECT_FALSE(d->btnLeft->isChecked());
        EXPECT_TRUE(d->chkPageNumbers->isChecked());
        // Cancel, so nothing changes before the /d start.
        d->btnCancel->click();
    });
    w.reset();

    // /D starts from the design, like the rest of what the window keeps.
    w = Start({"/d", WriteReport("ledger.txt", 2)});
    EXPECT_EQ(SettingsOf(w->PagePrinter()), designed);
    EXPECT_EQ(messages, std::vector<std::string>{});
}

TEST_F(PageSetup, CancelLeavesEverySettingAsItWas) {
    auto& pp = w->PagePrinter();
    // The start is away from the defaults, so Cancel is checked against values a reset would also
    // change; size 9 switches fitting off.
    pp.SetMarginTop(0.75);
    pp.SetMarginRight(1.5);
    pp.SetPageBorders({TPageBorder::pbBottom, TPageBorder::pbRight});
    pp.SetDecoration(PageNumbersOnly());
    w->dxFontSize->SetText("9");
    RunLayout(*w);
    const PageSettings before = SettingsOf(pp);
    // Both ways out are tried: the Cancel button, and Escape pressed inside a spin box, which must
    // still close the dialog.
    for (bool byEscape : {false, true}) {
        RunPageSetup([byEscape](TfrmPageSetup* d) {
            d->edTop->setValue(2);
            d->edLeft->setValue(3);
            d->btnTop->click();
            d->btnRight->click();
            d->chkPageNumbers->click();
            d->btnLandscape->click();
            // A click on the left strip of the border drawing.
            QTest::mouseClick(d->borderPage, Qt::LeftButton, {}, QPoint(5, 100));
            if (byEscape)
                QTest::keyClick(d->edLeft, Qt::Key_Escape);
            else
                d->btnCancel->click();
        });
        EXPECT_EQ(SettingsOf(pp), before) << byEscape;
        // Cancel must neither switch fitting on nor ask for a layout.
        EXPECT_FALSE(w->AutoFit);
        EXPECT_FALSE(w->actAutoScale->isChecked());
        EXPECT_FALSE(w->LayoutRequested());
    }
    EXPECT_EQ(messages, std::vector<std::string>{});
}

// Clicks on the drawing change only the drawing; OK takes the borders from the buttons.
TEST_F(PageSetup, AClickOnTheDrawingIsNoBorderButtonsAre) {
    auto& pp = w->PagePrinter();
    RunPageSetup([](TfrmPageSetup* d) {
        d->btnTop->click();
        // The top strip removes the drawn top line, the left strip draws one.
        QTest::mouseClick(d->borderPage, Qt::LeftButton, {}, QPoint(60, 5));
        QTest::mouseClick(d->borderPage, Qt::LeftButton, {}, QPoint(5, 100));
        // The top line drawn by the button is removed by the strip and a left line is added,
        // leaving left only, while the buttons stay as they were.
        EXPECT_EQ(d->borderPage->BorderLines(), TBorderPage::TBorderLines(TBorderPage::blLeft));
        EXPECT_TRUE(d->btnTop->isChecked());
        EXPECT_FALSE(d->btnLeft->isChecked());
        d->btnOK->click();
    });
    // Only the checked button's border is written back, so the drawn left line is dropped.
    EXPECT_EQ(pp.PageBorders(), (TPageBorders{TPageBorder::pbTop}));
}

TEST_F(PageSetup, ALandscapePageOpensLandscape) {
    auto& pp = w->PagePrinter();
    pp.SetOrientation(TPrinterOrientation::poLandscape);
    pp.SetPageBorders({TPageBorder::pbTop});
    RunPageSetup([](TfrmPageSetup* d) {
        EXPECT_TRUE(d->btnLandscape->isChecked());
        EXPECT_FALSE(d->btnPortrait->isChecked());
        EXPECT_EQ(d->borderPage->Orientation(), TBorderPage::paLandscape);
        // Top lies on the right of a turned page.
        EXPECT_EQ(d->borderPage->BorderLines(), TBorderPage::TBorderLines(TBorderPage::blRight));
        // Vertical text lines: three pixels of text, three of paper, across.
        const QImage image = d->borderPage->grab().toImage();
        const QColor text(192, 192, 192);
        // Columns 23, 26 and 29 sample text, paper and text again, three pixels apart.
        EXPECT_EQ(image.pixelColor(23, 150), text);
        EXPECT_NE(image.pixelColor(26, 150), text);
        EXPECT_EQ(image.pixelColor(29, 150), text);
        d->btnCancel->click();
    });
}

// The command line's layout options give the pages Page Setup gives.
TEST_F(PageSetup, TheCommandLineGivesTheSamePages) {
    struct Case {
        bool turn;  // Landscape chosen: fitting off, the fitted size kept
        std::vector<std::string> options;
    };
    // The options match what the dialog is set to in each case: "tl" with page numbers, or "br"
    // with landscape.
    const Case cases[] = {
        {false, {"--margins", "1,1.25,0.75,0.6", "--borders", "tl", "--page-numbers"}},
        {true, {"--margins", "1,1.25,0.75,0.6", "--borders", "br", "--landscape"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        w = Start({WriteReport("same.txt", 2)});
        RunLayout(*w);
        auto& pp = w->PagePrinter();
        // Recorded before the dialog, because a turned page switches fitting off and keeps this
        // size, so the command-line run is given it with --size.
        const int fittedSize = pp.Font().size;
        RunPageSetup([&c](TfrmPageSetup* d) {
            d->edTop->setValue(1);
            d->edBottom->setValue(1.25);
            d->edLeft->setValue(0.75);
            d->edRight->setValue(0.6);
            // The buttons clicked in each case match the letters passed to --borders.
            for (QPushButton* button : c.turn ? std::vector{d->btnBottom, d->btnRight}
                                              : std::vector{d->btnTop, d->btnLeft})
                button->click();
            // setChecked sets the state whatever it was at the start, where a click would toggle
            // it.
            d->chkPageNumbers->setChecked(!c.turn);
            if (c.turn)
                d->btnLandscape->click();
            d->btnOK->click();
        });
        RunLayout(*w);

        // The program writes each page as an EMF file into "pages" and runs without a printer,
        // like the window here.
        std::vector<std::string> argv = {CVP_EXE_PATH, "--emf-dir", temp.File("pages"),
                                         "--no-printer"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        if (c.turn) {
            argv.push_back("--size");
            argv.push_back(std::to_string(fittedSize));
        }
        argv.push_back(temp.File("same.txt"));
        // The directory is emptied first, so pages left by the previous case cannot pass the
        // comparison.
        std::filesystem::remove_all(temp.File("pages"));
        const auto run = cvp::test::RunProgram(argv);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(pp.PageCount(), 2);
        for (int page = 1; page <= 2; ++page) {
            char name[32];
            // Page files are numbered with four digits: page-0001.emf, page-0002.emf.
            std::snprintf(name, sizeof name, "pages/page-%04d.emf", page);
            const std::string bytes = cvp::test::ReadFile(temp.File(name));
            const auto& recorded = pp.PageGraphic(page)->bytes;
            // The window's recorded page must equal the program's file byte for byte.
            EXPECT_EQ(std::string(recorded.begin(), recorded.end()), bytes) << page;
        }
    }
}

// Confirming the orientation as it is switches fitting on, and fitting may
// turn the page: margins that fit only the page as it was are refused by the
// layout instead of giving every line a page of its own.
TEST_F(PageSetup, FittingThatTurnsThePageAwayFromTheMarginsSaysSo) {
    // Two 120-character lines; with fitting, the first layout picks landscape for them.
    w = Start(
        {temp.Write("wide.txt", std::string(120, 'w') + "\n" + std::string(120, 'x') + "\n")});
    cvp::support::SetMessageSink([this](const std::string& text) { messages.push_back(text); });
    RunLayout(*w);
    auto& pp = w->PagePrinter();
    ASSERT_EQ(pp.Orientation(), TPrinterOrientation::poLandscape);
    RunPageSetup([](TfrmPageSetup* d) {
        // Turning the page to portrait with OK leaves fitting off and gives a portrait layout.
        d->btnPortrait->click();
        d->btnOK->click();
    });
    RunLayout(*w);
    ASSERT_EQ(pp.Orientation(), TPrinterOrientation::poPortrait);
    // 10 inches of margins fit the 11-inch portrait page, not a turned one.
    RunPageSetup([](TfrmPageSetup* d) {
        // 5 + 5 inches take 10 of the portrait page's 11.
        d->edTop->setValue(5);
        d->edBottom->setValue(5);
        // OK with the orientation as it is switches fitting on, which the next assert checks.
        d->btnOK->click();
    });
    ASSERT_TRUE(w->AutoFit);
    RunLayout(*w);
    // Fitting turns the page to landscape, only 8.5 inches high. That is less than the 10 inches
    // of margins, so the layout refuses with a message and leaves no pages.
    EXPECT_EQ(pp.Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_EQ(messages, std::vector<std::string>{"the margins leave no room for text on the page"});
    EXPECT_EQ(pp.PageCount(), 0);
}

}  // namespace
}  // namespace cvp::shell::testing
