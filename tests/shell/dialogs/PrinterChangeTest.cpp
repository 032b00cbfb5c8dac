// The window against a private CUPS scheduler with two queues: the
// orientation and margins chosen in Page Setup kept through every way of
// changing printer (Print Setup, the Printer bar list, the list in the Print
// dialog) and on the sheets printed; the queue's state in the Print dialog as
// CUPS reports it; and closing the window while a job is being sent.

#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <thread>

#include "helpers/FakePrintQueue.h"
#include "printing/CupsPrintQueue.h"
#include "shell/bars/TBarCombo.h"
#include "shell/dialogs/TPrinterGroup.h"
#include "shell/dialogs/TfrmPageSetup.h"
#include "shell/dialogs/TfrmPrint.h"
#include "shell/dialogs/TfrmPrintSetup.h"
#include "shell/support/CupsWindowTest.h"

namespace cvp::shell::testing {
namespace {

using cvp::printing::GlobalPrinter;
using cvp::printing::TPrinterOrientation;

constexpr int kSections = 5;
// More lines than a landscape page holds at the size the portrait layout
// fits, fewer than a portrait page holds: each section is one portrait page
// and two landscape ones, on A4 and on Letter alike.
constexpr int kSectionLines = 45;

class PrinterChange : public CupsWindowTest {
protected:
    void SetUp() override {
        CupsWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        w = Start({WriteReport("sections.txt", kSections, kSectionLines)});
        RunLayout(*w);
        ASSERT_EQ(w->PagePrinter().PageCount(), kSections) << "one portrait page a section";
    }
    void TearDown() override {
        w.reset();
        CupsWindowTest::TearDown();
    }

    // Page Setup: Landscape and a left margin of 1.5", then OK; laid out.
    void ChooseLandscape() {
        bool seen = false;
        OnNextModal<TfrmPageSetup>([&](TfrmPageSetup* d) {
            seen = true;
            d->btnLandscape->click();
            d->edLeft->setValue(1.5);
            d->btnOK->click();
        });
        w->actPageSetup->trigger();
        ASSERT_TRUE(seen);
        RunLayout(*w);
        ASSERT_EQ(w->PagePrinter().Orientation(), TPrinterOrientation::poLandscape);
        ASSERT_EQ(w->PagePrinter().PageCount(), 2 * kSections) << "two landscape pages a section";
    }

    // What the layout and Page Setup say after the printer changed.
    void ExpectLandscapeKept(const char* how) {
        SCOPED_TRACE(how);
        EXPECT_EQ(CurrentPrinterName(), "Home_Letter");
        if (w->LayoutRequested())
            RunLayout(*w);
        auto& pp = w->PagePrinter();
        EXPECT_EQ(GlobalPrinter().Orientation(), TPrinterOrientation::poLandscape);
        EXPECT_EQ(pp.Orientation(), TPrinterOrientation::poLandscape);
        EXPECT_GT(pp.PageWidth(), pp.PageHeight()) << "the preview's pages lie wide";
        EXPECT_EQ(pp.PageCount(), 2 * kSections);
        EXPECT_DOUBLE_EQ(pp.MarginLeft(), 1.5) << "the margin set stays";
        bool seen = false;
        OnNextModal<TfrmPageSetup>([&](TfrmPageSetup* d) {
            seen = true;
            EXPECT_TRUE(d->btnLandscape->isChecked()) << "Page Setup shows Landscape";
            EXPECT_FALSE(d->btnPortrait->isChecked());
            d->btnCancel->click();
        });
        w->actPageSetup->trigger();
        EXPECT_TRUE(seen);
    }

    // Prints from the Print dialog with the pages typed (empty: all), then
    // checks that the job reached the queue wide and with those pages.
    void PrintAndExpectLandscapeJob(const QString& pages, int expectedSheets) {
        bool seen = false;
        OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
            seen = true;
            EXPECT_EQ(d->printerGroup->cmbPrnName->currentText(), "Home_Letter");
            if (!pages.isEmpty())
                d->edPages->setText(pages);
            d->btnOK->click();
            EXPECT_FALSE(d->isVisible()) << "the range was refused";
        });
        w->actPrint->trigger();
        ASSERT_TRUE(seen);
        const std::string out = Printed("Home_Letter");
        ASSERT_TRUE(std::filesystem::exists(out));
        EXPECT_EQ(PdfInfo(out, "Pages"), std::to_string(expectedSheets));
        // The job's document as the queue received it (its filters then
        // fit the wide pages onto the paper as the queue feeds it).
        const std::string sent = cvp::test::LastJobDocument(*server_);
        EXPECT_EQ(PdfInfo(sent, "Pages"), std::to_string(expectedSheets));
        EXPECT_TRUE(PdfIsLandscape(sent))
            << cvp::test::RunProgram({"pdfinfo", "-f", "1", "-l", "3", sent}).out;
    }

    std::unique_ptr<TfrmPreview> w;
};

TEST_F(PrinterChange, PrintSetupKeepsTheOrientationAndMargins) {
    ChooseLandscape();
    bool seen = false;
    OnNextModal<TfrmPrintSetup>([&](TfrmPrintSetup* d) {
        seen = true;
        ChooseByKeys(d->printerGroup->cmbPrnName, "Home_Letter");
        EXPECT_EQ(GlobalPrinter().Orientation(), TPrinterOrientation::poLandscape);
        d->btnOK->click();
    });
    w->actPrintSetup->trigger();
    ASSERT_TRUE(seen);
    ExpectLandscapeKept("Print Setup");
    PrintAndExpectLandscapeJob("", 2 * kSections);
}

TEST_F(PrinterChange, ThePrinterBarListKeepsTheOrientationAndMargins) {
    ChooseLandscape();
    w->dxPrinter->SetItemIndex(w->dxPrinter->findText("Home_Letter"));
    ExpectLandscapeKept("Printer bar list");
    PrintAndExpectLandscapeJob("", 2 * kSections);
}

TEST_F(PrinterChange, TheListInThePrintDialogKeepsTheOrientationAndShowsThePageCount) {
    ChooseLandscape();
    const QString last = QString::number(2 * kSections);
    bool seen = false;
    OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
        seen = true;
        EXPECT_EQ(d->lblPageCount->text(), "The report has " + last + " pages.");
        d->edPages->setText(QString::number(kSections + 1) + "-" + last);
        ChooseByKeys(d->printerGroup->cmbPrnName, "Home_Letter");
        // Laid out for the new printer at once, before OK, and said.
        EXPECT_EQ(w->PagePrinter().PageCount(), 2 * kSections);
        EXPECT_EQ(d->lblPageCount->text(), "The report has " + last + " pages.");
        EXPECT_EQ(w->PagePrinter().Orientation(), TPrinterOrientation::poLandscape);
        EXPECT_TRUE(d->btnOK->isEnabled());
        d->btnOK->click();
        EXPECT_FALSE(d->isVisible()) << "a range valid for the landscape pages is accepted";
    });
    w->actPrint->trigger();
    ASSERT_TRUE(seen);
    const std::string out = Printed("Home_Letter");
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(PdfInfo(out, "Pages"), std::to_string(kSections));
    const std::string sent = cvp::test::LastJobDocument(*server_);
    EXPECT_TRUE(PdfIsLandscape(sent)) << cvp::test::RunProgram({"pdfinfo", sent}).out;
    EXPECT_EQ(SheetFirstLines(out).front().rfind("page 3 line ", 0), 0u)
        << "page 6 is the second half of the third section";
    ExpectLandscapeKept("Print dialog");
}

TEST_F(PrinterChange, AnotherPageCountAfterTheChoiceIsShownBeforeAnythingPrints) {
    // Portrait on A4, then a printer whose pages take the report differently
    // is only ever printed from a count the dialog has shown.
    bool seen = false;
    OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
        seen = true;
        EXPECT_EQ(d->lblPageCount->text(),
                  "The report has " + QString::number(kSections) + " pages.");
        ChooseByKeys(d->printerGroup->cmbPrnName, "Home_Letter");
        EXPECT_EQ(d->lblPageCount->text(),
                  "The report has " + QString::number(w->PagePrinter().PageCount()) + " pages.");
        d->btnCancel->click();
    });
    w->actPrint->trigger();
    EXPECT_TRUE(seen);
}

// The status line and the location as the dialog shows them for a queue.
struct ShownQueue {
    std::string status, where;
};

class QueueState : public CupsWindowTest {
protected:
    ShownQueue ShownFor(const QString& queue) {
        ShownQueue shown;
        bool seen = false;
        OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
            seen = true;
            ChooseByKeys(d->printerGroup->cmbPrnName, queue);
            shown.status = d->printerGroup->lblStatusValue->text().toStdString();
            shown.where = d->printerGroup->lblWhereValue->text().toStdString();
            d->btnCancel->click();
        });
        w->actPrint->trigger();
        EXPECT_TRUE(seen);
        return shown;
    }
    void Admin(std::vector<std::string> argv) {
        std::string output;
        ASSERT_EQ(server_->Run(argv, &output), 0) << argv.front() << ": " << output;
    }
    void SetUp() override {
        CupsWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        w = Start({WriteReport("two.txt", 2)});
        RunLayout(*w);
    }
    void TearDown() override {
        w.reset();
        if (server_ != nullptr && server_->Running()) {
            // Every queue as it was, whatever the test left.
            for (const char* queue : {"Office_A4", "Home_Letter"}) {
                server_->Run({"cupsaccept", queue});
                server_->Run({"cupsenable", queue});
                server_->Run({"lpadmin", "-p", queue, "-L", ""});
            }
        }
        CupsWindowTest::TearDown();
    }
    std::unique_ptr<TfrmPreview> w;
};

TEST_F(QueueState, AQueueThatRejectsJobsSaysSo) {
    EXPECT_EQ(ShownFor("Home_Letter").status, "Ready");
    Admin({"cupsreject", "Home_Letter"});
    const std::string status = ShownFor("Home_Letter").status;
    EXPECT_NE(status.find("ot accepting jobs"), std::string::npos) << status;
    EXPECT_EQ(status.find("Ready"), std::string::npos) << status;

    Admin({"cupsreject", "-r", "Moving to room 5", "Home_Letter"});
    EXPECT_EQ(ShownFor("Home_Letter").status, "Not accepting jobs: Moving to room 5");
}

TEST_F(QueueState, AStoppedQueueSaysSoWithTheReasonGiven) {
    Admin({"cupsdisable", "Home_Letter"});
    EXPECT_EQ(ShownFor("Home_Letter").status.rfind("Stopped", 0), 0u)
        << ShownFor("Home_Letter").status;
    Admin({"cupsdisable", "-r", "Paper jammed", "Home_Letter"});
    EXPECT_EQ(ShownFor("Home_Letter").status, "Stopped: Paper jammed");
    Admin({"cupsreject", "Home_Letter"});
    EXPECT_EQ(ShownFor("Home_Letter").status.rfind("Stopped, not accepting jobs", 0), 0u)
        << ShownFor("Home_Letter").status;
}

TEST_F(QueueState, WhereShowsTheLocationOnlyWhenThereIsOne) {
    const std::string uri = "file://" + server_->DevicePath("Home_Letter");
    EXPECT_EQ(ShownFor("Home_Letter").where, uri);
    Admin({"lpadmin", "-p", "Home_Letter", "-L", "Room 3"});
    EXPECT_EQ(ShownFor("Home_Letter").where, uri + "(Room 3)");
}

// A queue that keeps a job "being sent" until released, answering the
// window meanwhile, as a slow server would.
class HoldingQueue : public cvp::test::FakePrintQueue {
public:
    using FakePrintQueue::FakePrintQueue;
    int Submit(const cvp::printing::TJobTicket& ticket, const std::string& pdfPath,
               const std::function<bool()>& keepGoing) override {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool told = false;
        while (!released) {
            if (!keepGoing()) {
                ++stopped;
                return 0;
            }
            if (!told && onHeld) {
                told = true;
                QTimer::singleShot(0, onHeld);
            }
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "the held job was never released";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return FakePrintQueue::Submit(ticket, pdfPath, keepGoing);
    }
    bool released = false;
    int stopped = 0;
    std::function<void()> onHeld;
};

class CloseDuringJob : public CupsWindowTest {
protected:
    void SetUp() override {
        CupsWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto held = std::make_unique<HoldingQueue>(temp.Path());
        queue = held.get();
        GlobalPrinter().SetQueue(std::move(held));
        w = Start({WriteReport("two.txt", 2)});
        RunLayout(*w);
    }
    void TearDown() override {
        w.reset();
        GlobalPrinter().SetQueue(std::make_unique<cvp::printing::CupsPrintQueue>());
        CupsWindowTest::TearDown();
    }
    // Prints from the dialog; while the job is held, `whileHeld` runs.
    void PrintWhileHeld(std::function<void()> whileHeld) {
        queue->onHeld = std::move(whileHeld);
        bool seen = false;
        OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
            seen = true;
            d->btnOK->click();
        });
        w->actPrint->trigger();
        EXPECT_TRUE(seen);
    }
    // Closes the window while the job is held; the question is answered.
    QString CloseAnswering(QMessageBox::StandardButton answer) {
        QString question;
        OnNextModal<QMessageBox>([&, answer](QMessageBox* box) {
            question = box->text();
            box->button(answer)->click();
        });
        w->close();
        return question;
    }
    HoldingQueue* queue = nullptr;
    std::unique_ptr<TfrmPreview> w;
};

TEST_F(CloseDuringJob, NoKeepsTheWindowAndTheJobGoesOn) {
    QString question;
    bool activeAfterNo = false;
    PrintWhileHeld([&] {
        question = CloseAnswering(QMessageBox::No);
        EXPECT_TRUE(w->isVisible()) << "No keeps the window";
        activeAfterNo = GlobalPrinter().JobActive();
        queue->released = true;
    });
    EXPECT_EQ(question, "A report is being printed. Stop printing and close?");
    EXPECT_TRUE(activeAfterNo) << "the job goes on after No";
    EXPECT_EQ(queue->jobs.size(), 1u) << "the job was sent whole";
    EXPECT_EQ(queue->stopped, 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(GlobalPrinter().JobActive());
}

TEST_F(CloseDuringJob, YesStopsTheJobAndCloses) {
    QString question;
    PrintWhileHeld([&] { question = CloseAnswering(QMessageBox::Yes); });
    EXPECT_EQ(question, "A report is being printed. Stop printing and close?");
    EXPECT_EQ(queue->stopped, 1) << "the job was stopped, not left half sent";
    EXPECT_TRUE(queue->jobs.empty());
    EXPECT_FALSE(GlobalPrinter().JobActive());
    EXPECT_TRUE(WaitFor([&] { return !w->isVisible(); })) << "Yes closes the window";
}

TEST_F(CloseDuringJob, WithoutAJobTheWindowClosesWithoutAsking) {
    w->close();
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace cvp::shell::testing
