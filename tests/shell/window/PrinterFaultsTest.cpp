// The window when the print server fails it: the server stopped while a job
// is being sent and started again, a queue deleted while the Print dialog is
// open, and a job cancelled from outside while it is being sent.

#include <QAction>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "shell/bars/TBarCombo.h"
#include "shell/dialogs/TPrinterGroup.h"
#include "shell/dialogs/TfrmPrint.h"
#include "shell/support/CupsWindowTest.h"

namespace cvp::shell::testing {
namespace {

// Pages enough for a job document that goes to the queue in several pieces.
constexpr int kPages = 400;
constexpr int kLinesPerPage = 40;

class PrinterFaults : public CupsWindowTest {
protected:
    void SetUp() override {
        CupsWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        w = Start({WriteReport("long.txt", kPages, kLinesPerPage)});
        RunLayout(*w);
        ASSERT_EQ(w->PagePrinter().PageCount(), kPages);
    }
    void TearDown() override {
        w.reset();
        if (server_) {
            // Whatever a test broke is mended for the next one.
            EXPECT_TRUE(server_->Resume()) << server_->Error();
            server_->Run({"cancel", "-a"});
            for (const auto& queue : cvp::test::CupsTestServer::StandardQueues()) {
                if (std::string out; server_->Run({"lpstat", "-p", queue.name}, &out) != 0) {
                    EXPECT_TRUE(server_->AddQueue(queue)) << server_->Error();
                }
            }
            server_->SetDefault(cvp::test::CupsTestServer::kStandardDefault);
        }
        CupsWindowTest::TearDown();
    }

    // Runs `act` at the n-th time the job's sending lets the window work,
    // that is with n - 1 pieces of the document at the queue.
    void WhileSending(int n, std::function<void()> act) {
        auto* printer = w->PagePrinter().Printer();
        ASSERT_NE(printer, nullptr);
        sendSteps = 0;
        printer->ProcessMessages = [this, n, act = std::move(act)] {
            if (++sendSteps == n)
                act();
            QCoreApplication::processEvents();
        };
    }

    // Presses OK in the Print dialog and returns the text of the message box
    // the job showed (empty when none). The dialog is closed afterwards
    // whatever the job did; *closedByJob tells whether the job closed it.
    QString PrintAndTakeMessage(bool* closedByJob = nullptr) {
        auto message = std::make_shared<QString>();
        OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
            AnswerBoxesWhileOpen(d, message);
            d->btnOK->click();
            if (closedByJob)
                *closedByJob = !d->isVisible();
            if (d->isVisible())
                d->btnCancel->click();
        });
        w->actPrint->trigger();
        return *message;
    }

    // Answers each message box shown while the dialog is open, keeping the
    // last one's text; a job that ends cleanly shows none.
    static void AnswerBoxesWhileOpen(QPointer<QWidget> dialog, std::shared_ptr<QString> text) {
        QTimer::singleShot(10, [dialog, text] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *text = box->text();
                box->accept();
            }
            if (dialog)
                AnswerBoxesWhileOpen(dialog, text);
        });
    }

    // The window is not held by a job ("Printing in progress") and its
    // commands can be used.
    void ExpectNoJobLeft() {
        auto* printer = w->PagePrinter().Printer();
        EXPECT_FALSE(printer->JobActive()) << "a job is still in progress";
        EXPECT_TRUE(w->actPrint->isEnabled());
        EXPECT_TRUE(w->actOpen->isEnabled());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    std::unique_ptr<TfrmPreview> w;
    int sendSteps = 0;
};

TEST_F(PrinterFaults, AServerStoppedWhileAJobIsSentSaysSoAndPrintsAgainOnceBack) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    WhileSending(2, [this] { server_->Halt(); });
    const QString message = PrintAndTakeMessage();
    EXPECT_GE(sendSteps, 2) << "the job went in one piece: the report is too short";
    EXPECT_FALSE(message.isEmpty()) << "the failure was not said";
    EXPECT_TRUE(message.contains("print server")) << message.toStdString();
    ExpectNoJobLeft();

    // Back, with a queue set up meanwhile: the list follows on its own.
    w->PagePrinter().Printer()->ProcessMessages = [] { QCoreApplication::processEvents(); };
    ASSERT_TRUE(server_->Resume()) << server_->Error();
    server_->Run({"cancel", "-a"});
    // Back to the window, as a desktop gives it back after the dialog;
    // coming back looks at the list at once, so the queue added after that
    // is the poll's to find.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::qWait(200);
    ASSERT_TRUE(server_->AddQueue({"Aa_Lab", "A4"})) << server_->Error();
    EXPECT_TRUE(WaitFor([&] { return w->dxPrinter->findText("Aa_Lab") >= 0; }));
    EXPECT_EQ(w->dxPrinter->Text(), "Office_A4");
    ASSERT_TRUE(server_->DeleteQueue("Aa_Lab")) << server_->Error();

    bool closed = false;
    EXPECT_EQ(PrintAndTakeMessage(&closed), "");
    EXPECT_TRUE(closed);
    const std::string out = Printed("Office_A4");
    EXPECT_EQ(PdfInfo(out, "Pages"), std::to_string(kPages));
}

TEST_F(PrinterFaults, AQueueDeletedWhileThePrintDialogIsOpenIsSaid) {
    QString message;
    OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
        ASSERT_EQ(d->printerGroup->cmbPrnName->currentText(), "Office_A4");
        ASSERT_TRUE(server_->DeleteQueue("Office_A4")) << server_->Error();
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            message = box->text();
            box->accept();
        });
        d->btnOK->click();
        EXPECT_TRUE(d->isVisible()) << "the dialog stays for another printer to be chosen";
        d->btnCancel->click();
    });
    w->actPrint->trigger();
    EXPECT_TRUE(message.contains("Office_A4")) << message.toStdString();
    ExpectNoJobLeft();
    EXPECT_TRUE(cvp::test::CupsJobLines(*server_, "all").empty());
}

TEST_F(PrinterFaults, AJobCancelledFromOutsideWhileSentIsSaid) {
    for (const char* how : {"-a", "job"}) {
        SCOPED_TRACE(how);
        WhileSending(2, [this, how] {
            const std::string which =
                std::string(how) == "job" ? std::to_string(cvp::test::LastJobId(*server_)) : "-a";
            std::string out;
            EXPECT_EQ(server_->Run({"cancel", which}, &out), 0) << out;
        });
        const QString message = PrintAndTakeMessage();
        EXPECT_GE(sendSteps, 2);
        EXPECT_TRUE(message.contains("cancelled at the print server")) << message.toStdString();
        ExpectNoJobLeft();
        EXPECT_TRUE(cvp::test::WaitUntilJobsDone(*server_, 20)) << "the job stayed at the queue";
    }
    // Nothing of it holds the next job up.
    w->PagePrinter().Printer()->ProcessMessages = [] { QCoreApplication::processEvents(); };
    std::filesystem::remove(server_->DevicePath("Office_A4"));
    bool closed = false;
    EXPECT_EQ(PrintAndTakeMessage(&closed), "");
    EXPECT_TRUE(closed);
    EXPECT_EQ(PdfInfo(Printed("Office_A4"), "Pages"), std::to_string(kPages));
}

}  // namespace
}  // namespace cvp::shell::testing
