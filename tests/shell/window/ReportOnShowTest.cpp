// Printing to a file and Save as PDF never write over the report on show,
// however it came on show (named at start-up, opened later, picked from the
// history) and by whatever name the file is given (the path itself or a
// link to it). Printing goes to a private CUPS scheduler.

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>

#include "shell/bars/TBarCombo.h"
#include "shell/dialogs/PrintToFileBox.h"
#include "shell/dialogs/TPrinterGroup.h"
#include "shell/dialogs/TfrmPrint.h"
#include "shell/support/CupsWindowTest.h"

namespace cvp::shell::testing {
namespace {

using cvp::test::ReadFile;

class ReportOnShow : public CupsWindowTest {
protected:
    void SetUp() override {
        CupsWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        reportA = WriteReport("a.txt", 2);
        reportB = WriteReport("b.txt", 3);
        linkToB = temp.File("b-link.pdf");
        std::filesystem::create_symlink(reportB, linkToB);
        bytesA = ReadFile(reportA);
        bytesB = ReadFile(reportB);
        w = Start({reportA});
        RunLayout(*w);
        // B by the window's own File Open.
        OnNextModal<QFileDialog>(
            [&](QFileDialog* d) { PickFile(d, QString::fromStdString(reportB)); });
        w->actOpen->trigger();
        if (w->LayoutRequested())
            RunLayout(*w);
        ASSERT_EQ(w->DocumentPath, reportB);
        ASSERT_EQ(w->PagePrinter().PageCount(), 3);
    }
    void TearDown() override {
        w.reset();
        CupsWindowTest::TearDown();
    }

    // Print, Print To File ticked, the file named `target`: the message the
    // job ends with (empty when it printed), the dialog then cancelled.
    std::string PrintToFile(const std::string& target) {
        std::string message;
        bool seen = false;
        OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
            seen = true;
            d->printerGroup->chpPrintToFile->setChecked(true);
            OnNextModal<TPrintToFileBox>([&](TPrintToFileBox* box) {
                box->edFileName->setText(QString::fromStdString(target));
                OnNextModal<QMessageBox>([&](QMessageBox* m) {
                    message = m->text().toStdString();
                    m->accept();
                });
                box->btnOK->click();
            });
            d->btnOK->click();
            EXPECT_TRUE(d->isVisible()) << "a refused file leaves the choices for another";
            d->btnCancel->click();
        });
        w->actPrint->trigger();
        EXPECT_TRUE(seen);
        return message;
    }

    // Save as PDF into `target`, agreeing to replace it: the message shown.
    std::string SavePdfInto(const std::string& target) {
        std::string message;
        OnNextModal<QFileDialog>([&](QFileDialog* d) {
            OnNextModal<QMessageBox>([&](QMessageBox* replace) {
                // "... already exists. Do you want to replace it?"
                OnNextModal<QMessageBox>([&](QMessageBox* m) {
                    message = m->text().toStdString();
                    m->accept();
                });
                replace->button(QMessageBox::Yes)->click();
            });
            PickFile(d, QString::fromStdString(target));
        });
        w->actSavePDF->trigger();
        return message;
    }

    std::string reportA, reportB, linkToB, bytesA, bytesB;
    std::unique_ptr<TfrmPreview> w;
};

TEST_F(ReportOnShow, PrintToFileRefusesTheReportOpenedAfterStartUp) {
    for (const std::string& target : {reportB, linkToB}) {
        SCOPED_TRACE(target);
        const std::string message = PrintToFile(target);
        EXPECT_NE(message.find("is the report on show"), std::string::npos) << message;
        EXPECT_EQ(ReadFile(reportB), bytesB) << "the report was written over";
        EXPECT_TRUE(std::filesystem::is_symlink(linkToB));
    }
    EXPECT_FALSE(std::filesystem::exists(server_->DevicePath("Office_A4")))
        << "a refused file is no reason to print on paper";
}

TEST_F(ReportOnShow, SaveAsPdfRefusesTheReportOnShow) {
    w->PDFViewAction = 2;
    for (const std::string& target : {reportB, linkToB}) {
        SCOPED_TRACE(target);
        const std::string message = SavePdfInto(target);
        EXPECT_NE(message.find("is the report on show"), std::string::npos) << message;
        EXPECT_EQ(ReadFile(reportB), bytesB) << "the report was written over";
    }
    EXPECT_TRUE(w->actSavePDF->isEnabled());
}

TEST_F(ReportOnShow, TheEntryPickedFromTheHistoryIsTheReportOnShow) {
    // The history lists B, then A; picking A shows A's lines again.
    ASSERT_EQ(w->dxHistory->count(), 2);
    w->dxHistory->SetItemIndex(1);
    if (w->LayoutRequested())
        RunLayout(*w);
    ASSERT_EQ(w->PagePrinter().PageCount(), 2) << "A is on show";
    EXPECT_EQ(w->ReportFile(), reportA);
    const std::string message = PrintToFile(reportA);
    EXPECT_NE(message.find("is the report on show"), std::string::npos) << message;
    EXPECT_EQ(ReadFile(reportA), bytesA);
    w->PDFViewAction = 2;
    EXPECT_NE(SavePdfInto(reportA).find("is the report on show"), std::string::npos);
    EXPECT_EQ(ReadFile(reportA), bytesA);
}

TEST_F(ReportOnShow, ARelativeNamePrintsIntoTheDocumentsFolderAndTheStatusBarSaysWhere) {
    const std::string documents =
        std::filesystem::path(TestHistoryPath()).parent_path().parent_path().string();
    const std::string out = documents + "/printed-b.pdf";
    std::filesystem::remove(out);
    bool seen = false;
    OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
        seen = true;
        d->printerGroup->chpPrintToFile->setChecked(true);
        OnNextModal<TPrintToFileBox>([&](TPrintToFileBox* box) {
            box->edFileName->setText("printed-b.pdf");
            box->btnOK->click();
        });
        d->btnOK->click();
        EXPECT_FALSE(d->isVisible());
    });
    w->actPrint->trigger();
    ASSERT_TRUE(seen);
    ASSERT_TRUE(std::filesystem::exists(out)) << "not in the documents folder";
    EXPECT_EQ(SheetFirstLines(out).size(), 3u);
    EXPECT_EQ(w->hintPanel->text().toStdString(), "Printed to " + out);
    EXPECT_EQ(ReadFile(reportB), bytesB);
}

}  // namespace
}  // namespace cvp::shell::testing
