// What the window says and shows when something fails or takes a while: the
// PDF viewer that cannot be started, Delete without a chosen history entry,
// text a NUL cut off, a long PDF save.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <filesystem>

#include "shell/bars/TBarCombo.h"
#include "shell/support/FakeOpener.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using FailuresSaid = WindowTest;

TEST_F(FailuresSaid, APdfViewerThatFailsIsSaid) {
    auto w = Start({WriteReport("view.txt", 2)});
    RunLayout(*w);
    w->OpenPdfFile = nullptr;  // the desktop's opener, here a stand-in
    w->PDFViewAction = 1;      // open without asking
    for (int status : {0, 3}) {
        SCOPED_TRACE(status);
        const std::string out = temp.File("view" + std::to_string(status) + ".pdf");
        FakeOpener opener(status);
        QString said;
        if (status != 0)
            OnNextModal<QMessageBox>([&](QMessageBox* box) {
                said = box->text();
                box->accept();
            });
        OnNextModal<QFileDialog>([&](QFileDialog* d) { PickFile(d, QString::fromStdString(out)); });
        w->actSavePDF->trigger();
        ASSERT_TRUE(WaitFor([&] { return !opener.Opened().empty(); }));
        EXPECT_EQ(opener.Opened(), out + "\n");
        if (status != 0) {
            ASSERT_TRUE(WaitFor([&] { return !said.isEmpty(); }));
            EXPECT_EQ(said.toStdString(), "Could not open the PDF file " + out +
                                              ": no program to open it was found (xdg-open, "
                                              "exit status 3).");
        }
    }
}

TEST_F(FailuresSaid, HistoryDeleteNeedsAChosenEntry) {
    auto w = Start({WriteReport("one.txt", 1)});
    RunLayout(*w);
    const std::string two = WriteReport("two.txt", 2);
    OnNextModal<QFileDialog>([&](QFileDialog* d) { PickFile(d, QString::fromStdString(two)); });
    w->actOpen->trigger();
    RunLayout(*w);
    // The document just loaded is the chosen entry.
    ASSERT_EQ(w->dxHistory->count(), 2);
    EXPECT_EQ(w->dxHistory->currentIndex(), 0);
    EXPECT_TRUE(w->actDelHist->isEnabled());
    OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    w->actDelHist->trigger();
    // One entry left, none chosen.
    EXPECT_EQ(w->dxHistory->count(), 1);
    EXPECT_EQ(w->dxHistory->currentIndex(), -1);
    EXPECT_FALSE(w->actDelHist->isEnabled());
    w->dxHistory->SetItemIndex(0);
    EXPECT_TRUE(w->actDelHist->isEnabled());
}

TEST_F(FailuresSaid, TextCutOffByANulIsSaidInTheStatusBar) {
    auto w = Start({temp.Write("<b>cut.txt", std::string("one\ntwo\0three\n", 14))});
    EXPECT_EQ(w->DocumentLines->Count(), 2u);
    EXPECT_TRUE(w->noticePanel->isVisibleTo(w.get()));
    EXPECT_EQ(w->noticePanel->text().toStdString(),
              "<b>cut.txt: the text after the NUL at byte 7 is not shown");
    EXPECT_EQ(w->noticePanel->textFormat(), Qt::PlainText);

    // The notice belongs to the document it is about.
    const std::string whole = WriteReport("whole.txt", 1);
    OnNextModal<QFileDialog>([&](QFileDialog* d) { PickFile(d, QString::fromStdString(whole)); });
    w->actOpen->trigger();
    EXPECT_FALSE(w->noticePanel->isVisibleTo(w.get()));
    EXPECT_EQ(w->noticePanel->text(), "");
}

TEST_F(FailuresSaid, ALongPdfSaveShowsProgressAndABusyCursor) {
    std::string text;
    for (int page = 1; page <= 400; ++page) {
        if (page > 1)
            text += '\f';
        for (int line = 1; line <= 30; ++line)
            text += "page " + std::to_string(page) + " line " + std::to_string(line) +
                    " MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM\n";
    }
    auto w = Start({temp.Write("long.txt", text)});
    RunLayout(*w);
    ASSERT_EQ(w->PagePrinter().PageCount(), 400);
    w->PDFViewAction = 2;
    bool sawBusy = false;
    bool sawProgress = false;
    int largest = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!w->SavingPdf)
            return;
        const QCursor* cursor = QApplication::overrideCursor();
        sawBusy = sawBusy || (cursor != nullptr && cursor->shape() == Qt::WaitCursor);
        sawProgress = sawProgress || w->progressBarPanel->isVisibleTo(w.get());
    });
    // The bar is painted a few times a second only, so a quick save may show
    // none of its later values: what it was given is what counts.
    QObject::connect(w->dxProgressBar1, &QProgressBar::valueChanged,
                     [&](int value) { largest = std::max(largest, value); });
    const std::string out = temp.File("long.pdf");
    OnNextModal<QFileDialog>([&](QFileDialog* d) {
        watch.start();
        PickFile(d, QString::fromStdString(out));
    });
    w->actSavePDF->trigger();
    watch.stop();
    ASSERT_TRUE(std::filesystem::exists(out));
    // Painted meanwhile: the watch ran during the save.
    EXPECT_TRUE(sawBusy);
    EXPECT_TRUE(sawProgress);
    EXPECT_GT(largest, 0);
    // And all of it is gone afterwards.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w->progressBarPanel->isVisibleTo(w.get()));
    EXPECT_FALSE(w->SavingPdf);
}

}  // namespace
}  // namespace cvp::shell::testing
