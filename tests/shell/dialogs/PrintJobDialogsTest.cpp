// The print job's dialogs offscreen: the progress dialog during a real job,
// the "Print To File" box and the printer properties dialog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include "helpers/FakePrintQueue.h"
#include "helpers/RunProgram.h"
#include "pageprinter/TestPrinters.h"
#include "shell/dialogs/PrintToFileBox.h"
#include "shell/dialogs/TDevicePropertiesDialog.h"
#include "shell/support/ModalDriver.h"
#include "shell/window/ShellPrintJobFeedback.h"

namespace cvp::shell {
namespace {

using cvp::pageprinter::TPagePrinter;
using cvp::pageprinter::TPrintProgress;

// What the progress dialog showed each time the job updated it.
struct Seen {
    QString caption, status, page;
    int maximum, value;
    bool cancelShown;
    QSize size;
};

class WatchedFeedback : public ShellPrintJobFeedback {
public:
    using ShellPrintJobFeedback::ShellPrintJobFeedback;
    void ShowProgress(const TPrintProgress& progress) override {
        ShellPrintJobFeedback::ShowProgress(progress);
        TPPPrnPrgDlg* d = Dialog();
        seen.push_back({d->windowTitle(), d->lblStatus->text(), d->lblPageNumber->text(),
                        d->ProgBar->maximum(), d->ProgBar->value(), d->btnCancel->isVisible(),
                        d->size()});
        if (onShow)
            onShow(d);
    }
    std::vector<Seen> seen;
    std::function<void(TPPPrnPrgDlg*)> onShow;
};

class PrintJobDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        auto q = std::make_unique<cvp::test::FakePrintQueue>(tmp.Path());
        queue = q.get();
        printer->SetQueue(std::move(q));
        pp.BeginDoc();
        for (int i = 1; i <= 3; ++i) {
            pp.WriteLine(U"PAGE");
            if (i < 3)
                pp.NewPage();
        }
        pp.EndDoc();
        pp.SetJobFeedback(&feedback);
        pp.SetTitle("Ledger");
    }

    cvp::test::TempFolder tmp;
    std::unique_ptr<cvp::printing::TSMPrinter> printer =
        cvp::pageprinter::testing::MakePrinter(cvp::pageprinter::testing::Letter600());
    cvp::test::FakePrintQueue* queue = nullptr;
    TPagePrinter pp{printer.get()};
    WatchedFeedback feedback{pp, nullptr};
};

TEST_F(PrintJobDialogs, ProgressShowsTheJobAndItsCancelStopsIt) {
    pp.SetCopies(2);
    pp.SetAbortOnCancel(true);
    feedback.onShow = [](TPPPrnPrgDlg* d) {
        if (d->ProgBar->value() == 2)
            d->btnCancel->click();
    };
    EXPECT_FALSE(pp.Print());
    ASSERT_EQ(feedback.seen.size(), 2u);
    const Seen& first = feedback.seen[0];
    EXPECT_EQ(first.caption, "Ledger");
    EXPECT_EQ(first.status, "Sending Pages To Printer");
    EXPECT_EQ(first.page, "Page 1 of 3 x 2 Copies");
    EXPECT_EQ(first.maximum, 6);
    EXPECT_EQ(first.value, 1);
    EXPECT_TRUE(first.cancelShown);
    EXPECT_EQ(first.size, QSize(293, 133));
    EXPECT_EQ(feedback.seen[1].page, "Page 2 of 3 x 2 Copies");
    EXPECT_EQ(feedback.Dialog(), nullptr) << "the dialog goes with the job";
    EXPECT_TRUE(queue->jobs.empty());
    EXPECT_FALSE(printer->JobActive());
}

TEST_F(PrintJobDialogs, WithoutCancelTheDialogIsLowerAndHasNoButton) {
    pp.SetShowCancel(false);
    ASSERT_TRUE(pp.Print());
    ASSERT_EQ(feedback.seen.size(), 3u);
    EXPECT_FALSE(feedback.seen[0].cancelShown);
    EXPECT_EQ(feedback.seen[0].size, QSize(293, 98));
    EXPECT_EQ(feedback.seen[2].value, 3);
    EXPECT_EQ(queue->jobs.size(), 1u);
}

TEST(PrintToFileBox, AsksForTheNameAndTellsACancel) {
    testing::WhenModalShown([](QWidget* modal) {
        auto* box = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Print To File");
        EXPECT_EQ(box->labelText(), "Enter File Name");
        EXPECT_EQ(box->textValue(), "");
        box->setTextValue("/tmp/out.pdf");
        box->accept();
    });
    EXPECT_EQ(AskPrintToFileName(nullptr), std::optional<std::string>("/tmp/out.pdf"));
    testing::WhenModalShown([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(AskPrintToFileName(nullptr), std::nullopt);
}

TEST(DevicePropertiesDialog, ShowsTheSettingsAndKeepsThemOnOkOnly) {
    using cvp::printing::TPrinterOrientation;
    cvp::printing::TDeviceProperties props;
    props.printerName = "Office";
    props.copies = 2;
    props.orientation = TPrinterOrientation::poPortrait;
    props.media = "iso_a4_210x297mm";
    props.options.copiesMin = 1;
    props.options.copiesMax = 99;
    props.options.orientations = {TPrinterOrientation::poPortrait,
                                  TPrinterOrientation::poLandscape};
    props.options.media = {{"na_letter_8.5x11in", "US Letter", 21590, 27940, 0, 0},
                           {"iso_a4_210x297mm", "A4", 21000, 29700, 0, 0}};
    TDevicePropertiesPromptDialog prompt(nullptr);

    testing::WhenModalShown([](QWidget* modal) {
        auto* d = qobject_cast<TDevicePropertiesDialog*>(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Office Properties");
        EXPECT_EQ(d->edCopies->value(), 2);
        EXPECT_EQ(d->cmbOrientation->currentText(), "Portrait");
        EXPECT_EQ(d->cmbPaper->currentText(), "A4");
        d->edCopies->setValue(5);
        d->cmbOrientation->setCurrentIndex(1);
        d->cmbPaper->setCurrentIndex(0);
        d->reject();
    });
    prompt.Edit(props);
    EXPECT_EQ(props.copies, 2);
    EXPECT_EQ(props.media, "iso_a4_210x297mm");

    testing::WhenModalShown([](QWidget* modal) {
        auto* d = qobject_cast<TDevicePropertiesDialog*>(modal);
        ASSERT_NE(d, nullptr);
        d->edCopies->setValue(5);
        d->cmbOrientation->setCurrentIndex(1);
        d->cmbPaper->setCurrentIndex(0);
        d->buttons->button(QDialogButtonBox::Ok)->click();
    });
    prompt.Edit(props);
    EXPECT_EQ(props.copies, 5);
    EXPECT_EQ(props.orientation, TPrinterOrientation::poLandscape);
    EXPECT_EQ(props.media, "na_letter_8.5x11in");
}

}  // namespace
}  // namespace cvp::shell
