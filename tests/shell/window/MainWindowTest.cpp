// The main window driven through its commands: layout pass, paging, zoom,
// font lists, Copy All and Open.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <optional>
#include <utility>

#include "shell/bars/TBarCombo.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

// Enabled state of the four paging actions, compared as one value so a failed expectation shows
// all four together.
struct Navigation {
    bool first, prev, next, last;
    bool operator==(const Navigation&) const = default;
};

Navigation NavigationOf(TfrmPreview& w) {
    return {w.actFirstPage->isEnabled(), w.actPrevPage->isEnabled(), w.actNextPage->isEnabled(),
            w.actLastPage->isEnabled()};
}

// Prints the four flags as digits, e.g. 0011 for first and previous off, so test failures read
// plainly.
std::ostream& operator<<(std::ostream& os, const Navigation& n) {
    return os << n.first << n.prev << n.next << n.last;
}

using MainWindow = WindowTest;

TEST_F(MainWindow, FirstLayoutPassAndPaging) {
    auto w = Start({WriteReport("three.txt", 3)});
    ASSERT_TRUE(w->StartupCompleted());
    EXPECT_TRUE(w->isVisible());
    // Nothing is laid out before the timer's tick.
    EXPECT_EQ(w->pageStatusPanel->text(), "Page 0 of 0");
    // Before the first pass there are no pages, and first and previous are on while next and last
    // are off.
    EXPECT_EQ(NavigationOf(*w), (Navigation{true, true, false, false}));
    EXPECT_EQ(w->dxGoToPage->currentIndex(), -1);
    // Fifteen lines for three pages here, and twenty for four in the Open test, so each report
    // page holds five lines.
    EXPECT_EQ(w->DocumentLines->Count(), 15u);

    RunLayout(*w);
    EXPECT_EQ(w->PagePrinter().PageCount(), 3);
    EXPECT_EQ(w->pageStatusPanel->text(), "Page 1 of 3");
    EXPECT_EQ(w->dxGoToPage->count(), 3);
    EXPECT_EQ(w->dxGoToPage->currentIndex(), 0);
    EXPECT_EQ(w->dxZoom->Text(), "Whole Page");
    EXPECT_EQ(w->dxFontSize->Text(), "Auto");
    EXPECT_FALSE(w->Busy);
    EXPECT_FALSE(w->StateIndicatorRed());
    EXPECT_FALSE(w->progressBarPanel->isVisible());
    EXPECT_TRUE(w->actOpen->isEnabled());
    EXPECT_EQ(NavigationOf(*w), (Navigation{false, false, true, true}));

    struct Step {
        std::function<void()> act;
        int page;
        Navigation nav;
    };
    // Steps run in order, each from the page the last one left: wheel down on the last page stays
    // on 3, the page list's index 2 is page 3, and previous on page 1 stays on 1.
    const Step steps[] = {
        {[&] { w->actNextPage->trigger(); }, 2, {true, true, true, true}},
        {[&] { w->actLastPage->trigger(); }, 3, {true, true, false, false}},
        {[&] { emit w->previewPanel->WheelDown(); }, 3, {true, true, false, false}},
        {[&] { emit w->previewPanel->WheelUp(); }, 2, {true, true, true, true}},
        {[&] { w->dxGoToPage->SetItemIndex(2); }, 3, {true, true, false, false}},
        {[&] { w->actFirstPage->trigger(); }, 1, {false, false, true, true}},
        {[&] { w->actPrevPage->trigger(); }, 1, {false, false, true, true}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].act();
        EXPECT_EQ(w->PagePrinter().PageNumber(), steps[i].page);
        EXPECT_EQ(w->pageStatusPanel->text(), QString("Page %1 of 3").arg(steps[i].page));
        EXPECT_EQ(w->dxGoToPage->currentIndex(), steps[i].page - 1);
        EXPECT_EQ(NavigationOf(*w), steps[i].nav);
    }
}

// With one page every paging action stays off, and a zoom change does not switch them back on.
TEST_F(MainWindow, OnePageDocumentHasNoPageCommands) {
    auto w = Start({WriteReport("one.txt", 1)});
    RunLayout(*w);
    EXPECT_EQ(w->PagePrinter().PageCount(), 1);
    EXPECT_EQ(NavigationOf(*w), (Navigation{false, false, false, false}));
    w->actZoomIn->trigger();
    EXPECT_EQ(NavigationOf(*w), (Navigation{false, false, false, false}));
}

TEST_F(MainWindow, TheTimerRunsTheRequestedPass) {
    auto w = Start({WriteReport("two.txt", 2)});
    // Going to size 8 and back to Auto requests a pass; here the window's own timer runs it
    // instead of RunLayout.
    w->dxFontSize->SetText("8");
    w->dxFontSize->SetText("Auto");
    ASSERT_TRUE(WaitFor([&] { return !w->LayoutRequested() && !w->Busy; }));
    EXPECT_EQ(w->PagePrinter().PageCount(), 2);
    EXPECT_EQ(w->pageStatusPanel->text(), "Page 1 of 2");
}

TEST_F(MainWindow, LayoutInputsAreOffButViewingWorksWhileThePassRuns) {
    std::string text;
    // 150000 lines make the pass long enough to let events through while it runs.
    for (int i = 0; i < 150000; ++i)
        text += "line " + std::to_string(i) + "\n";
    auto w = Start({temp.Write("long.txt", text)});
    struct Sample {
        bool taken = false, busy = false, red = false, open = false, zoomList = false,
             progress = false, zoomedByKey = false;
    } sample;
    // Runs at the first moment the pass lets events through.
    QTimer::singleShot(0, [&] {
        // Fills the first six flags in order; zoomedByKey stays false until the key press below is
        // seen to raise the zoom.
        sample = {true,
                  w->Busy,
                  w->StateIndicatorRed(),
                  w->actOpen->isEnabled(),
                  w->dxZoom->isEnabled(),
                  w->progressBarPanel->isVisible()};
        // The pages already there can be zoomed meanwhile.
        const int zoom = w->previewPanel->ZoomPercent();
        QTest::keyClick(w->previewPanel->viewport(), '+');
        sample.zoomedByKey = w->previewPanel->ZoomPercent() > zoom;
    });
    // Pages turned while later ones are still being laid out: the status bar
    // names the page on show.
    std::optional<std::pair<int, QString>> turned;
    QTimer turner;
    turner.setInterval(0);
    QObject::connect(&turner, &QTimer::timeout, [&] {
        // Acts once, only while the pass is marked running and at least four pages exist; two
        // next-page commands from page 1 lead to page 3.
        if (turned || !w->StateIndicatorRed() || w->PagePrinter().PageCount() < 4)
            return;
        w->actNextPage->trigger();
        w->actNextPage->trigger();
        // Lets the status bar update before it is read.
        QCoreApplication::processEvents();
        turned = {w->previewPanel->ShownPage(), w->pageStatusPanel->text()};
    });
    turner.start();
    RunLayout(*w);
    turner.stop();
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->first, 3);
    EXPECT_TRUE(turned->second.startsWith("Page 3 of ")) << turned->second.toStdString();
    ASSERT_TRUE(sample.taken);
    EXPECT_TRUE(sample.busy);
    EXPECT_TRUE(sample.red);
    EXPECT_FALSE(sample.open);
    EXPECT_TRUE(sample.zoomList);
    EXPECT_TRUE(sample.progress);
    EXPECT_TRUE(sample.zoomedByKey);
    EXPECT_GT(w->PagePrinter().PageCount(), 1);
    // Open is on again once the pass has ended.
    EXPECT_TRUE(w->actOpen->isEnabled());
    // The zoom chosen during the pass stays after it.
    EXPECT_NE(w->dxZoom->Text(), "Whole Page");
}

// What the lists show after a pass is what the window did: a size or encoding
// chosen while the pass ran is laid out once it ends, and the menu copies of
// the lists the pass switches off take no choice meanwhile.
TEST_F(MainWindow, ChoicesMadeWhileThePassRunsAreAppliedWhenItEnds) {
    std::string text;
    for (int i = 0; i < 150000; ++i)
        text += "line " + std::to_string(i) + " caf\xE9\n";
    auto w = Start({temp.Write("long.txt", text)});
    QMenu* file = w->menuBar()->findChild<QMenu*>("mnuFile");
    QMenu* edit = w->menuBar()->findChild<QMenu*>("mnuEdit");
    ASSERT_TRUE(file && edit);
    auto* fontCopy = edit->findChild<QComboBox*>("dxFont_copy");
    auto* sizeCopy = edit->findChild<QComboBox*>("dxFontSize_copy");
    auto* printerCopy = file->findChild<QComboBox*>("dxPrinter_copy");
    ASSERT_TRUE(fontCopy && sizeCopy && printerCopy);
    // Each flag starts opposite to its expected value, so a sample that was never taken cannot
    // pass by chance.
    struct {
        bool taken = false, running = false, fontCopyOn = true, printerCopyOn = true,
             sizeCopyOn = false;
    } sample;
    QTimer::singleShot(0, [&] {
        sample = {true, w->StateIndicatorRed(), fontCopy->isEnabled(), printerCopy->isEnabled(),
                  sizeCopy->isEnabled()};
        // As the user picks: the size in the Edit menu, the encoding on its bar.
        edit->popup(QPoint(0, 0));
        // Setting the index does not emit activated, so the signal is sent by hand as a user's
        // pick would send it.
        sizeCopy->setCurrentIndex(sizeCopy->findText("10"));
        emit sizeCopy->activated(sizeCopy->currentIndex());
        edit->hide();
        w->dxEncoding->setCurrentIndex(w->dxEncoding->findText("cp437"));
    });
    ASSERT_TRUE(w->LayoutRequested());
    // Calls the timer's slot directly so the pass runs here, and the single-shot choices happen
    // inside it.
    w->acAccurateTimer1Timer();
    ASSERT_TRUE(sample.taken);
    ASSERT_TRUE(sample.running) << "the report was laid out before the choices came";
    EXPECT_FALSE(sample.fontCopyOn);
    EXPECT_FALSE(sample.printerCopyOn);
    EXPECT_TRUE(sample.sizeCopyOn);
    EXPECT_TRUE(fontCopy->isEnabled()) << "on again with the font list";

    // Both choices made during the pass are already applied when the call returns: size 10 with
    // Auto off, and the text read again as cp437.
    EXPECT_EQ(w->dxFontSize->Text(), "10");
    EXPECT_FALSE(w->AutoFit);
    EXPECT_EQ(w->PagePrinter().Font().size, 10);
    EXPECT_EQ(w->dxEncoding->Text(), "cp437");
    EXPECT_EQ(w->DocumentEncoding, "cp437");
    EXPECT_EQ(w->DocumentLines->Line(0), "line 0 caf\u0398") << "0xE9 is Theta in CP437";
    // Laid out by the pass they asked for, which keeps them.
    RunLayout(*w);
    EXPECT_EQ(w->dxFontSize->Text(), "10");
    EXPECT_EQ(w->PagePrinter().Font().size, 10);
    EXPECT_FALSE(w->LayoutRequested());
}

TEST_F(MainWindow, ZoomCommandsAndKeys) {
    auto w = Start({WriteReport("zoom.txt", 1)});
    RunLayout(*w);
    struct Case {
        QString start;
        std::function<void()> act;
        int percent;
        QString text;
    };
    auto zoomIn = [&] { w->actZoomIn->trigger(); };
    auto zoomOut = [&] { w->actZoomOut->trigger(); };
    auto plusKey = [&] { QTest::keyClick(w->previewPanel->viewport(), '+'); };
    auto minusKey = [&] { QTest::keyClick(w->previewPanel->viewport(), '-'); };
    // Each case sets a starting zoom, then acts; the step is 10 points. 14% out gives 4% and 15%
    // gives 5%, but 10% out stays at 10% since 10 less would be 0. 500% in gives 510%, the keys
    // step the same way, and 50% with no action checks that setting the text alone applies it.
    const Case cases[] = {
        {"14%", zoomOut, 4, "4%"},      {"15%", zoomOut, 5, "5%"},
        {"10%", zoomOut, 10, "10%"},    {"500%", zoomIn, 510, "510%"},
        {"100%", plusKey, 110, "110%"}, {"100%", minusKey, 90, "90%"},
        {"50%", [] {}, 50, "50%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toStdString());
        w->dxZoom->SetText(c.start);
        c.act();
        EXPECT_EQ(w->previewPanel->ZoomPercent(), c.percent);
        EXPECT_EQ(w->dxZoom->Text(), c.text);
    }
}

TEST_F(MainWindow, CommandKeysWorkWhileABarListHasTheFocus) {
    auto w = Start({WriteReport("keys.txt", 4)});
    RunLayout(*w);
    w->show();
    w->activateWindow();
    // Each bar list in turn takes the focus, and the command keys must still reach the window from
    // it.
    for (TBarCombo* list : {w->dxZoom, w->dxGoToPage, w->dxFont, w->dxFontSize}) {
        SCOPED_TRACE(list->objectName().toStdString());
        list->setFocus();
        ASSERT_TRUE(WaitFor([&] { return list->hasFocus(); }));
        // The keys go where a user's would: to the list's line edit.
        QWidget* focus = list->lineEdit();
        ASSERT_NE(focus, nullptr);
        // Cleared on each round so text left by a previous round cannot satisfy the Ctrl+C check.
        QApplication::clipboard()->clear();

        // Ctrl+End goes to the last of the four pages, Ctrl+Home back to page 1, and Ctrl+C copies
        // text starting with page 1's first line.
        QTest::keyClick(focus, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(w->PagePrinter().PageNumber(), 4);
        QTest::keyClick(focus, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(w->PagePrinter().PageNumber(), 1);
        QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(QApplication::clipboard()->text().startsWith("page 1 line 1\n"));
    }
}

TEST_F(MainWindow, FontSizeListAndAutoScale) {
    auto w = Start({WriteReport("fonts.txt", 2)});
    RunLayout(*w);
    const auto orientation = w->PagePrinter().Orientation();

    // A chosen size turns Auto off and keeps the page orientation as it was.
    w->dxFontSize->SetText("8");
    EXPECT_FALSE(w->AutoFit);
    EXPECT_FALSE(w->actAutoScale->isChecked());
    RunLayout(*w);
    EXPECT_EQ(w->PagePrinter().Font().size, 8);
    EXPECT_EQ(w->PagePrinter().Orientation(), orientation);
    EXPECT_EQ(w->dxFontSize->Text(), "8");

    w->actAutoScale->trigger();
    EXPECT_TRUE(w->AutoFit);
    EXPECT_TRUE(w->actAutoScale->isChecked());
    RunLayout(*w);
    EXPECT_EQ(w->dxFontSize->Text(), "Auto");
    // Already fitting: no new pass, and the check mark never goes off here.
    w->actAutoScale->trigger();
    EXPECT_TRUE(w->actAutoScale->isChecked());
    EXPECT_FALSE(w->LayoutRequested());

    // While a pass runs the lists are ignored.
    w->Busy = true;
    w->dxFontSize->SetText("12");
    EXPECT_TRUE(w->AutoFit);
    EXPECT_FALSE(w->LayoutRequested());
    w->Busy = false;
}

TEST_F(MainWindow, CopyAllPutsEveryLineWithLf) {
    struct Case {
        std::string bytes;
        QString clipboard;
    };
    // Tabs are kept, CRLF and bare CR both become LF, a final LF is added, byte 0xE9 is read as
    // Windows-1252 and copied as UTF-8, and an empty file gives empty text.
    const Case cases[] = {
        {"a\tb\nc", "a\tb\nc\n"},
        {"a\r\n\r\nb\nc", "a\n\nb\nc\n"},
        {"b\rc\r", "b\nc\n"},  // lines ended by CRs alone (no LF in the text)
        {"caf\xe9\r\n", QString::fromUtf8("caf\xc3\xa9\n")},  // Windows-1252
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto w = Start({temp.Write("copy.txt", c.bytes)});
        // Set first so the empty case shows Copy All really replaced the clipboard.
        QApplication::clipboard()->setText("old");
        w->actCopyAll->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
    }
}

TEST_F(MainWindow, OpenReplacesTheDocument) {
    auto w = Start({WriteReport("first.txt", 1)});
    RunLayout(*w);
    const std::string second = WriteReport("second.txt", 4);

    // A cancelled dialog leaves the document and requests no pass.
    OnNextModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    w->actOpen->trigger();
    EXPECT_EQ(w->DocumentPath, temp.File("first.txt"));
    EXPECT_FALSE(w->LayoutRequested());

    OnNextModal<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Select File");
        PickFile(d, QString::fromStdString(second));
    });
    w->actOpen->trigger();
    EXPECT_EQ(w->DocumentPath, second);
    EXPECT_EQ(w->DocumentLines->Count(), 20u);
    // The new document is loaded at once, but the window stays Busy until its pass runs; the
    // history then lists both files.
    EXPECT_TRUE(w->Busy);
    RunLayout(*w);
    EXPECT_FALSE(w->Busy);
    EXPECT_EQ(w->PagePrinter().PageCount(), 4);
    EXPECT_EQ(w->dxHistory->count(), 2);
}

TEST_F(MainWindow, OpenAFileThatCannotBeReadSaysWhy) {
    auto w = Start({WriteReport("shown.txt", 3)});
    RunLayout(*w);
    // Reading /proc/self/mem fails at once, even for root.
    const std::string unreadable = temp.File("locked.txt");
    // A link under the temp name makes the read fail while the path in the message is still the
    // picked one.
    std::filesystem::create_symlink("/proc/self/mem", unreadable);
    QString message;
    OnNextModal<QFileDialog>([&](QFileDialog* d) {
        // Registered inside the file dialog's handler, so it waits for the error box that comes
        // after the pick.
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            message = box->text();
            box->accept();
        });
        PickFile(d, QString::fromStdString(unreadable));
    });
    w->actOpen->trigger();
    EXPECT_TRUE(message.startsWith(QString::fromStdString(unreadable + ": ")))
        << message.toStdString();
    // The old lines are dropped and no history entry is added for the failed file.
    EXPECT_EQ(w->DocumentLines->Count(), 0u);
    EXPECT_EQ(w->dxHistory->count(), 1);
    // The previous document's pages do not stay on show under the new name.
    RunLayout(*w);
    // After the pass the empty document still has one page, and Open works again.
    EXPECT_EQ(w->PagePrinter().PageCount(), 1);
    EXPECT_TRUE(w->actOpen->isEnabled());
}

}  // namespace
}  // namespace cvp::shell::testing
