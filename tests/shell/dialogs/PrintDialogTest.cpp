// The Print and Print Setup dialogs in the window, against a private CUPS
// scheduler: what they show, what reaches the queue, what Cancel puts back,
// and the printer list following queues added while the window runs.

#include <cups/cups.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <regex>
#include <sstream>

#include "helpers/CupsJobs.h"
#include "helpers/CupsTestServer.h"
#include "helpers/Judges.h"
#include "printing/TSMPrinter.h"
#include "shell/bars/TBarCombo.h"
#include "shell/dialogs/PrintToFileBox.h"
#include "shell/dialogs/TPrinterGroup.h"
#include "shell/dialogs/TfrmPrint.h"
#include "shell/dialogs/TfrmPrintSetup.h"
#include "shell/support/CupsWindowTest.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using cvp::printing::GlobalPrinter;
using cvp::printing::TPrinterOrientation;
using cvp::test::CupsTestServer;
using cvp::test::HaveTool;
using cvp::test::RunProgram;
using Strings = std::vector<std::string>;

// Clicks OK, which must show a message box; returns its text.
QString ClickOkForMessage(TfrmPrint* d) {
    // The handler is set before the click; the result is empty if no message box appeared.
    QString shown;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        box->accept();
    });
    d->btnOK->click();
    return shown;
}

using PrintDialog = CupsWindowTest;

// A five-page report, ranges the dialog refuses, then "2-" with two uncollated copies.
TEST_F(PrintDialog, TypedPagesPrintThoseAndBadRangesKeepTheDialogOpen) {
    auto w = Start({WriteReport("five.txt", 5)});
    RunLayout(*w);
    // Five pages, so 6 lies past the end.
    ASSERT_EQ(w->PagePrinter().PageCount(), 5);
    bool seen = false;
    OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
        seen = true;
        TPrinterGroup* g = d->printerGroup;
        EXPECT_EQ(d->windowTitle(), "Print");
        EXPECT_EQ(g->cmbPrnName->currentText(), "Office_A4");
        EXPECT_EQ(g->cmbPrnName->count(), 2);
        EXPECT_EQ(d->edNumCopies->value(), 1);
        EXPECT_EQ(g->lblStatusValue->text(), "Ready");
        EXPECT_TRUE(g->lblTypeValue->text().contains("PDF"))
            << g->lblTypeValue->text().toStdString();
        // Only the device URI is shown, with no location in parentheses after it.
        EXPECT_EQ(g->lblWhereValue->text().toStdString(),
                  "file://" + server_->DevicePath("Office_A4"))
            << "no location: no empty parentheses";
        EXPECT_TRUE(d->rbAll->isChecked());
        EXPECT_FALSE(d->RadioButton4->isEnabled());

        // 0 is below the first page, 6 past the fifth, 5-3 runs backwards and x is no number.
        for (const char* bad : {"0", "6", "5-3", "x"}) {
            SCOPED_TRACE(bad);
            // All is chosen again first, so each round checks that typing switches to Pages.
            d->rbAll->click();
            d->edPages->clear();
            QTest::keyClicks(d->edPages, bad);
            EXPECT_TRUE(d->rbPages->isChecked()) << "typing selects Pages";
            EXPECT_EQ(ClickOkForMessage(d), "This is not a valid Print Range");
            EXPECT_TRUE(d->isVisible());
            EXPECT_TRUE(d->btnCancel->isEnabled());
            // Focus goes back to the pages field for the next try.
            EXPECT_EQ(d->focusWidget(), d->edPages);
        }
        // An open end: pages 2 through 5.
        d->edPages->clear();
        QTest::keyClicks(d->edPages, "2-");
        d->edNumCopies->setValue(2);
        // Two copies without collating print each page twice in a row.
        d->chkCollate->setChecked(false);
        // The window keeps answering while the job goes to the queue; Cancel
        // must not be pressable then.
        auto& printer = GlobalPrinter();
        // The original hook is kept so the replacement can chain to it and be put back.
        const auto processMessages = printer.ProcessMessages;
        int answered = 0;
        bool cancelEnabled = false;
        // Runs while the job is sent: it counts calls, notes whether Cancel was ever enabled, and
        // presses Escape to check that the job is not cancelled.
        printer.ProcessMessages = [&] {
            ++answered;
            cancelEnabled = cancelEnabled || d->btnCancel->isEnabled();
            QTest::keyClick(d, Qt::Key_Escape);
            processMessages();
        };
        d->btnOK->click();
        // Put back before the checks below, so that no later call reaches this test's hook.
        printer.ProcessMessages = processMessages;
        EXPECT_GT(answered, 0);
        EXPECT_FALSE(cancelEnabled);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Accepted) << "Escape during the job did not cancel it";
    });
    w->actPrint->trigger();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(w->LayoutRequested()) << "the dialog asks for a layout whatever its result";
    // Pages 2 to 5, two uncollated copies each, make eight sheets.
    EXPECT_EQ(SheetFirstLines(Printed("Office_A4")),
              (Strings{"page 2 line 1", "page 2 line 1", "page 3 line 1", "page 3 line 1",
                       "page 4 line 1", "page 4 line 1", "page 5 line 1", "page 5 line 1"}));
}

TEST_F(PrintDialog, CancelAndEscapeGoBackToThePrinterAndItsSettings) {
    auto w = Start({WriteReport("two.txt", 2)});
    RunLayout(*w);
    auto& printer = GlobalPrinter();
    // as Page Setup and Properties leave them: Page Setup's turn switches
    // Auto Scale off, so that the layout keeps the orientation
    w->AutoFit = false;
    // Landscape and three copies are the settings the dialog must put back.
    printer.SetOrientation(TPrinterOrientation::poLandscape);
    printer.SetCopies(3);
    // Cancel in the first round, Escape in the second.
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Cancel");
        bool seen = false;
        OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
            seen = true;
            EXPECT_EQ(printer.Orientation(), TPrinterOrientation::poLandscape)
                << "opening the dialog keeps the printer's settings";
            EXPECT_EQ(d->edNumCopies->value(), 3);
            // Choosing in the dialog switches the current printer at once, which is why leaving
            // must switch it back.
            ChooseByKeys(d->printerGroup->cmbPrnName, "Home_Letter");
            EXPECT_EQ(CurrentPrinterName(), "Home_Letter");
            EXPECT_EQ(printer.Orientation(), TPrinterOrientation::poLandscape)
                << "the orientation is the layout's: another printer keeps it";
            EXPECT_EQ(d->edNumCopies->value(), 1) << "copies are the new printer's own";
            EXPECT_EQ(d->printerGroup->lblWhereValue->text().toStdString(),
                      "file://" + server_->DevicePath("Home_Letter"));
            if (byEscape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->btnCancel->click();
            EXPECT_FALSE(d->isVisible());
        });
        w->actPrint->trigger();
        ASSERT_TRUE(seen);
        // Cancel or Escape restores the printer, its copies and the toolbar's choice.
        EXPECT_EQ(CurrentPrinterName(), "Office_A4");
        EXPECT_EQ(printer.Orientation(), TPrinterOrientation::poLandscape);
        EXPECT_EQ(printer.Copies(), 3);
        EXPECT_EQ(w->dxPrinter->Text(), "Office_A4");
    }
    // No device file exists for either queue, so nothing was printed.
    EXPECT_FALSE(std::filesystem::exists(server_->DevicePath("Office_A4")));
    EXPECT_FALSE(std::filesystem::exists(server_->DevicePath("Home_Letter")));
}

TEST_F(PrintDialog, AnotherPrinterChosenInTheDialogGetsTheReportLaidOutForItsPaper) {
    std::string text;
    // A thousand lines, long enough that A4 and Letter need different page counts.
    for (int i = 1; i <= 1000; ++i)
        text += "line " + std::to_string(i) + "\n";
    auto w = Start({temp.Write("long.txt", text)});
    RunLayout(*w);
    auto& pp = w->PagePrinter();
    const int a4Pages = pp.PageCount();
    bool seen = false;
    OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
        seen = true;
        ChooseByKeys(d->printerGroup->cmbPrnName, "Home_Letter");
        d->btnOK->click();
    });
    w->actPrint->trigger();
    ASSERT_TRUE(seen);
    // Laid out for Letter before the job was sent; the pass the dialog asks
    // for afterwards has not run yet.
    const int letterPages = pp.PageCount();
    // Unequal counts prove the layout for Letter happened before the job was sent.
    ASSERT_NE(letterPages, a4Pages) << "the report must need more pages on the shorter paper";
    EXPECT_EQ(w->dxPrinter->Text(), "Home_Letter");
    const std::string out = Printed("Home_Letter");
    EXPECT_EQ(PdfInfo(out, "Pages"), std::to_string(letterPages));
    // Letter is 612 x 792 points.
    EXPECT_EQ(PdfInfo(out, "Page size"), "612 x 792 pts (letter)");
    const Strings firsts = SheetFirstLines(out);
    ASSERT_FALSE(firsts.empty());
    EXPECT_EQ(firsts.front(), "line 1");
    // The text of the last page alone; the report's last line must be on it.
    auto run = RunProgram({"pdftotext", "-f", std::to_string(letterPages), out, "-"});
    EXPECT_NE(run.out.find("line 1000"), std::string::npos) << "nothing is cut off the last sheet";
}

TEST_F(PrintDialog, TheDialogPrintsThePagesItCountedWhateverAsksForAPass) {
    // Long enough that a new pass takes time the timer below can catch.
    constexpr int kPages = 300;
    auto w = Start({WriteReport("long.txt", kPages, 40)});
    RunLayout(*w);
    ASSERT_EQ(w->PagePrinter().PageCount(), kPages);
    // Asked for as a changed printer list asks, less than a tick before Print.
    w->RequestLayout();
    QString counted;
    bool passBehindTheDialog = false;
    OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
        // The pending pass runs before the dialog counts pages, so the count is the current one.
        EXPECT_FALSE(w->LayoutRequested()) << "the pass asked for runs before the dialog counts";
        counted = d->lblPageCount->text();
        // Asked for again with the dialog open, as a report changed on disk
        // asks; OK comes after two ticks, unless a pass starts behind the
        // dialog first.
        w->RequestLayout();
        // A local loop holds the handler here while the timer watches.
        QEventLoop untilClosed;
        QTimer watch;
        QElapsedTimer waited;
        waited.start();
        // Every 5 ms: Print disabled is taken as a pass started behind the dialog, which cancels;
        // otherwise OK after 2.5 s.
        QObject::connect(&watch, &QTimer::timeout, d, [&, d] {
            passBehindTheDialog = !w->actPrint->isEnabled();
            if (passBehindTheDialog || waited.elapsed() > 2500) {
                watch.stop();
                (passBehindTheDialog ? d->btnCancel : d->btnOK)->click();
                untilClosed.quit();
            }
        });
        watch.start(5);
        untilClosed.exec();
    });
    w->actPrint->trigger();
    // A pass behind the dialog would have led to Cancel, so this fails before the counts are
    // compared.
    ASSERT_FALSE(passBehindTheDialog) << "the pages were laid out anew under the open dialog";
    EXPECT_EQ(counted, QString("The report has %1 pages.").arg(kPages));
    // The printed PDF has exactly the pages the dialog counted.
    EXPECT_EQ(PdfInfo(Printed("Office_A4"), "Pages"), std::to_string(kPages));
}

TEST_F(PrintDialog, PrintToFileWritesThePdfAndLeavesTheReportAlone) {
    const std::string report = WriteReport("report.txt", 3);
    // The report's contents before printing, compared after.
    const std::string before = cvp::test::ReadFile(report);
    const std::string out = temp.Path() + "/printed.pdf";
    auto w = Start({report});
    RunLayout(*w);
    bool seen = false;
    OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
        seen = true;
        d->printerGroup->chpPrintToFile->setChecked(true);
        // an empty copies field prints one copy
        d->edNumCopies->findChild<QLineEdit*>()->clear();
        OnNextModal<TPrintToFileBox>([&](TPrintToFileBox* box) {
            EXPECT_EQ(box->windowTitle(), "Print To File");
            // The chosen path is where the PDF goes instead of the queue.
            box->edFileName->setText(QString::fromStdString(out));
            box->accept();
        });
        d->btnOK->click();
    });
    w->actPrint->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(SheetFirstLines(out), (Strings{"page 1 line 1", "page 2 line 1", "page 3 line 1"}));
    // Printing to file is switched off again after the job.
    EXPECT_FALSE(w->PagePrinter().PrintToFile());
    // The status bar names the file the PDF went to.
    EXPECT_EQ(w->hintPanel->text().toStdString(), "Printed to " + out)
        << "the status bar says where the file went";
    RunLayout(*w);
    EXPECT_EQ(w->PagePrinter().PageCount(), 3);
    EXPECT_EQ(cvp::test::ReadFile(report), before) << "the report file was written over";
    // The queue received nothing.
    EXPECT_FALSE(std::filesystem::exists(server_->DevicePath("Office_A4")));
}

TEST_F(PrintDialog, PrintSetupChoosesThePrinterOrGoesBack) {
    auto w = Start({WriteReport("two.txt", 2)});
    RunLayout(*w);
    // Cancel first, then OK, each from Office_A4, because Cancel leaves it current.
    for (const bool ok : {false, true}) {
        bool seen = false;
        OnNextModal<TfrmPrintSetup>([&](TfrmPrintSetup* d) {
            seen = true;
            EXPECT_EQ(d->printerGroup->cmbPrnName->currentText(), "Office_A4");
            ChooseByKeys(d->printerGroup->cmbPrnName, "Home_Letter");
            EXPECT_EQ(d->printerGroup->lblStatusValue->text(), "Ready");
            (ok ? d->btnOK : d->btnCancel)->click();
        });
        w->actPrintSetup->trigger();
        ASSERT_TRUE(seen);
        EXPECT_EQ(CurrentPrinterName(), ok ? "Home_Letter" : "Office_A4");
        EXPECT_EQ(w->dxPrinter->Text().toStdString(), CurrentPrinterName());
        // Print Setup asks for a layout whatever its result; it runs before the next round.
        EXPECT_TRUE(w->LayoutRequested());
        RunLayout(*w);
    }
}

TEST_F(PrintDialog, QueuesAddedWhileTheWindowRunsJoinTheListAndTheChoiceStays) {
    auto w = Start({WriteReport("two.txt", 2)});
    RunLayout(*w);
    // The window is shown and active while queues change under it.
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->dxPrinter->SetItemIndex(w->dxPrinter->findText("Home_Letter"));
    ASSERT_EQ(CurrentPrinterName(), "Home_Letter");
    // Choosing in the toolbar may ask for a layout; it runs so the checks below see a settled
    // window.
    if (w->LayoutRequested())
        RunLayout(*w);
    // Landscape is set to check that a changed printer list leaves it as it is.
    GlobalPrinter().SetOrientation(TPrinterOrientation::poLandscape);

    ASSERT_TRUE(server_->AddQueue({"Aa_Lab", "A4"})) << server_->Error();
    // WaitFor polls until the list shows the new queue; its name sorts before the others.
    EXPECT_TRUE(WaitFor([&] { return w->dxPrinter->findText("Aa_Lab") >= 0; }));
    // The list grew, but the choice and the orientation stay.
    EXPECT_EQ(w->dxPrinter->Text(), "Home_Letter");
    EXPECT_EQ(CurrentPrinterName(), "Home_Letter");
    EXPECT_EQ(GlobalPrinter().Orientation(), TPrinterOrientation::poLandscape);

    ASSERT_TRUE(server_->DeleteQueue("Aa_Lab")) << server_->Error();
    // Once the queue is deleted it leaves the list, and the choice still stays.
    EXPECT_TRUE(WaitFor([&] { return w->dxPrinter->findText("Aa_Lab") < 0; }));
    EXPECT_EQ(w->dxPrinter->Text(), "Home_Letter");
}

// Without any print server.
class PrintDialogNoServer : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        FollowCupsServer();
    }
};

TEST_F(PrintDialogNoServer, OpensEmptyAndOkSaysWhyNothingPrints) {
    auto w = Start({WriteReport("two.txt", 2)});
    RunLayout(*w);
    bool seen = false;
    OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
        seen = true;
        TPrinterGroup* g = d->printerGroup;
        // No queues: an empty list and empty detail labels.
        EXPECT_EQ(g->cmbPrnName->count(), 0);
        for (QLabel* value :
             {g->lblStatusValue, g->lblTypeValue, g->lblWhereValue, g->lblCommentValue})
            EXPECT_EQ(value->text(), "");
        EXPECT_EQ(d->edNumCopies->value(), 1);
        EXPECT_FALSE(g->btnProperties->isEnabled());
        // Only that some reason is given is checked, not its words.
        const QString message = ClickOkForMessage(d);
        EXPECT_FALSE(message.isEmpty());
        EXPECT_TRUE(d->isVisible()) << "the choices stay for another try";
        d->btnCancel->click();
    });
    w->actPrint->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(PrintDialogNoServer, CollateStartsAsThePagePrinterWillPrint) {
    auto w = Start({WriteReport("two.txt", 2)});
    RunLayout(*w);
    // The page printer collates unless told otherwise, as the command line does.
    EXPECT_TRUE(w->PagePrinter().Collate());
    for (const bool collate : {true, false}) {
        SCOPED_TRACE(collate);
        // Set on the page printer before each dialog, which must start from it.
        w->PagePrinter().SetCollate(collate);
        bool seen = false;
        OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
            seen = true;
            EXPECT_EQ(d->chkCollate->isChecked(), collate);
            // CollatePicture(0) is the collated picture and 1 the separate one, matching the box.
            EXPECT_EQ(d->imgCollate->pixmap().toImage(),
                      TfrmPrint::CollatePicture(collate ? 0 : 1).toImage())
                << "the picture matches the box";
            d->btnCancel->click();
        });
        w->actPrint->trigger();
        EXPECT_TRUE(seen);
    }
}

TEST(CollatePictures, TheTwoPicturesDiffer) {
    const QImage collated = TfrmPrint::CollatePicture(0).toImage();
    const QImage separate = TfrmPrint::CollatePicture(1).toImage();
    // Both pictures are 100 by 60.
    EXPECT_EQ(collated.size(), QSize(100, 60));
    EXPECT_EQ(separate.size(), QSize(100, 60));
    EXPECT_NE(collated, separate);
}

}  // namespace
}  // namespace cvp::shell::testing
