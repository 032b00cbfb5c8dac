// The report read again from its file: by F5, and by itself when the file
// changes on disk, keeping the page, the zoom and the scroll position.

#include <QAction>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "pageprinter/PageText.h"
#include "shell/bars/TBarCombo.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using Reload = WindowTest;

// A report of form-feed pages whose lines name the page and a word that
// tells one version of the file from another.
std::string Pages(const std::string& word, int first, int last, int linesPerPage = 5) {
    std::string text;
    for (int p = first; p <= last; ++p)
        for (int l = 1; l <= linesPerPage; ++l)
            text += std::string(p > 1 && l == 1 ? "\f" : "") + word + " page " + std::to_string(p) +
                    " line " + std::to_string(l) + "\n";
    return text;
}

void Overwrite(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void Append(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

std::string FirstLineOn(TfrmPreview& w, int page) {
    const auto graphic = w.PagePrinter().PageGraphic(page);
    if (graphic == nullptr)
        return {};
    const auto lines = cvp::pageprinter::ReadPageText(graphic->bytes);
    return lines.empty() ? std::string() : std::string(lines[0].text.begin(), lines[0].text.end());
}

bool Holds(TfrmPreview& w, int page, const std::string& wanted) {
    const auto graphic = w.PagePrinter().PageGraphic(page);
    if (graphic == nullptr)
        return false;
    for (const auto& line : cvp::pageprinter::ReadPageText(graphic->bytes))
        if (std::string(line.text.begin(), line.text.end()) == wanted)
            return true;
    return false;
}

// A pass has run and nothing more is asked for.
bool Settled(TfrmPreview& w) {
    return !w.LayoutRequested() && !w.Busy && !w.StateIndicatorRed();
}

// Waits for the window to show this many pages, laid out.
bool WaitForPages(TfrmPreview& w, int pages) {
    return WaitFor([&] { return Settled(w) && w.PagePrinter().PageCount() == pages; });
}

TEST_F(Reload, F5ShowsTheNewTextOnTheSamePageAtTheSameZoom) {
    struct Case {
        int pagesAfter;
        int pageAfter;  // the same page, or the last when it is gone
    };
    for (const Case c : {Case{6, 3}, Case{2, 2}}) {
        SCOPED_TRACE(c.pagesAfter);
        const std::string path = temp.Write("f5.txt", Pages("old", 1, 5));
        auto w = Start({path});
        RunLayout(*w);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->WaitForHistoryWrites();
        const auto history = HistoryDescriptions();
        ASSERT_EQ(history.size(), 1u);
        w->previewPanel->GoToPage(3);
        w->dxZoom->SetText("200%");
        QScrollBar* bar = w->previewPanel->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 40);
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();

        Overwrite(path, Pages("new", 1, c.pagesAfter));
        ASSERT_TRUE(w->actReload->isEnabled());
        QTest::keyClick(w.get(), Qt::Key_F5);
        ASSERT_TRUE(WaitForPages(*w, c.pagesAfter));

        EXPECT_EQ(w->PagePrinter().PageNumber(), c.pageAfter);
        EXPECT_EQ(FirstLineOn(*w, c.pageAfter),
                  "new page " + std::to_string(c.pageAfter) + " line 1");
        EXPECT_EQ(w->pageStatusPanel->text().toStdString(),
                  "Page " + std::to_string(c.pageAfter) + " of " + std::to_string(c.pagesAfter));
        EXPECT_EQ(w->dxZoom->Text(), "200%");
        EXPECT_EQ(w->previewPanel->ZoomPercent(), 200);
        if (c.pageAfter == 3) {
            EXPECT_EQ(bar->value(), scrolled);
        }
        // The history keeps the report as it was opened, once.
        w->WaitForHistoryWrites();
        EXPECT_EQ(HistoryDescriptions(), history);
        EXPECT_EQ(w->dxHistory->count(), 1);
    }
}

TEST_F(Reload, AGrowingReportKeepsThePlaceOrFollowsItsEnd) {
    const std::string path = temp.Write("log.txt", Pages("log", 1, 4));
    auto w = Start({path});
    RunLayout(*w);
    w->actReloadOnChange->setChecked(true);

    // Away from the end the page stays.
    w->previewPanel->GoToPage(2);
    Append(path, Pages("log", 5, 7));
    ASSERT_TRUE(WaitForPages(*w, 7));
    EXPECT_EQ(w->PagePrinter().PageNumber(), 2);
    EXPECT_EQ(FirstLineOn(*w, 7), "log page 7 line 1");

    // On the last page the new last page comes on show.
    w->previewPanel->GoToPage(7);
    Append(path, Pages("log", 8, 9));
    ASSERT_TRUE(WaitForPages(*w, 9));
    EXPECT_EQ(w->PagePrinter().PageNumber(), 9);
    EXPECT_EQ(w->pageStatusPanel->text(), "Page 9 of 9");

    // A line written in two pieces is one line.
    Append(path, "\flog page 10 ");
    ASSERT_TRUE(WaitForPages(*w, 10));
    EXPECT_EQ(w->PagePrinter().PageNumber(), 10);
    Append(path, "line 1\n");
    ASSERT_TRUE(
        WaitFor([&] { return Settled(*w) && FirstLineOn(*w, 10) == "log page 10 line 1"; }));
    EXPECT_EQ(w->PagePrinter().PageNumber(), 10);
    w->WaitForHistoryWrites();
    EXPECT_EQ(HistoryDescriptions().size(), 1u);
}

// A long line written on makes the fitted font smaller and the pages longer:
// the line that was first on view stays on view.
TEST_F(Reload, AGrowingReportWhoseFitChangesKeepsTheLineOnView) {
    std::string text;
    for (int i = 1; i <= 600; ++i)
        text += "entry " + std::to_string(i) + "\n";
    const std::string path = temp.Write("fit.txt", text);
    auto w = Start({path});
    RunLayout(*w);
    w->actReloadOnChange->setChecked(true);
    const int pages = w->PagePrinter().PageCount();
    ASSERT_GT(pages, 4);
    w->previewPanel->GoToPage(4);
    const std::string first = FirstLineOn(*w, 4);

    Append(path, std::string(300, 'x') + "\n");
    ASSERT_TRUE(WaitFor([&] { return Settled(*w) && w->PagePrinter().PageCount() != pages; }));
    const int shown = w->PagePrinter().PageNumber();
    EXPECT_NE(shown, 4);
    EXPECT_TRUE(Holds(*w, shown, first)) << first << " not on page " << shown;
}

TEST_F(Reload, AFileGoneKeepsThePagesSaysWhyAndComesBack) {
    const std::string path = temp.Write("gone.txt", Pages("first", 1, 3));
    auto w = Start({path});
    RunLayout(*w);
    w->actReloadOnChange->setChecked(true);
    w->previewPanel->GoToPage(2);

    std::filesystem::remove(path);
    ASSERT_TRUE(WaitFor([&] { return w->noticePanel->isVisible(); }));
    EXPECT_EQ(w->noticePanel->text(), "Reload failed: No such file or directory");
    EXPECT_EQ(w->PagePrinter().PageCount(), 3);
    EXPECT_EQ(w->PagePrinter().PageNumber(), 2);
    EXPECT_EQ(FirstLineOn(*w, 2), "first page 2 line 1");
    // F5 says the same, and leaves the pages too.
    w->noticePanel->clear();
    w->actReload->trigger();
    EXPECT_EQ(w->noticePanel->text(), "Reload failed: No such file or directory");
    EXPECT_FALSE(w->LayoutRequested());

    // Still watched: the file back is shown.
    Overwrite(path, Pages("second", 1, 4));
    ASSERT_TRUE(WaitForPages(*w, 4));
    EXPECT_EQ(FirstLineOn(*w, 2), "second page 2 line 1");
    EXPECT_FALSE(w->noticePanel->isVisible());
}

// Editors save by writing another file and renaming it over the report; the
// watch follows the name to the new file, and on to its later changes.
TEST_F(Reload, AFileSavedByRenameIsFollowed) {
    const std::string path = temp.Write("edited.txt", Pages("one", 1, 2));
    auto w = Start({path});
    RunLayout(*w);
    w->actReloadOnChange->setChecked(true);

    const std::string saved = temp.Write("edited.txt~", Pages("two", 1, 3));
    std::filesystem::rename(saved, path);
    ASSERT_TRUE(WaitForPages(*w, 3));
    EXPECT_EQ(FirstLineOn(*w, 1), "two page 1 line 1");

    Append(path, Pages("two", 4, 5));
    ASSERT_TRUE(WaitForPages(*w, 5));
}

TEST_F(Reload, ReloadingOnChangeIsKeptAcrossARestart) {
    const std::string path = temp.Write("kept.txt", Pages("before", 1, 2));
    {
        auto w = Start({path});
        RunLayout(*w);
        EXPECT_FALSE(w->actReloadOnChange->isChecked());
        w->actReloadOnChange->trigger();
        ASSERT_TRUE(w->actReloadOnChange->isChecked());
    }
    auto w = Start({path});
    RunLayout(*w);
    EXPECT_TRUE(w->actReloadOnChange->isChecked());
    Overwrite(path, Pages("after", 1, 3));
    ASSERT_TRUE(WaitForPages(*w, 3));
    EXPECT_EQ(FirstLineOn(*w, 1), "after page 1 line 1");
}

TEST_F(Reload, OffDuringAPassAndForAReportNotFromItsFile) {
    std::string text;
    for (int i = 0; i < 150000; ++i)
        text += "line " + std::to_string(i) + "\n";
    const std::string big = temp.Write("big.txt", text);
    auto w = Start({big});
    std::optional<bool> duringPass;
    QTimer::singleShot(0, [&] { duringPass = w->actReload->isEnabled(); });
    RunLayout(*w);
    ASSERT_TRUE(duringPass.has_value());
    EXPECT_FALSE(*duringPass);
    EXPECT_TRUE(w->actReload->isEnabled());

    // A history entry shows its stored copy, which has no file to read.
    OnNextModal<QFileDialog>(
        [&](QFileDialog* d) { PickFile(d, QString::fromStdString(WriteReport("small.txt", 2))); });
    w->actOpen->trigger();
    ASSERT_TRUE(WaitFor([&] { return Settled(*w) && w->PagePrinter().PageCount() == 2; }));
    ASSERT_EQ(w->dxHistory->count(), 2);
    w->dxHistory->SetItemIndex(1);
    ASSERT_TRUE(WaitFor([&] { return Settled(*w) && w->PagePrinter().PageCount() > 2; }));
    EXPECT_FALSE(w->actReload->isEnabled());
}

}  // namespace
}  // namespace cvp::shell::testing
