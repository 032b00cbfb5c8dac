// Find in the window: Ctrl+F, typing, Enter, F3 and Shift+F3 through the
// matches, the highlight on the page, and a search that follows the layout.

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

#include "pageprinter/PageSearch.h"
#include "shell/bars/TBarCombo.h"
#include "shell/bars/TFindBar.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using FindInWindow = WindowTest;

// Text, plain or under the yellow box (small text is grey, not black).
bool Dark(QRgb c) {
    return qGreen(c) < 200;
}
// Yellowish: the box over paper or over text.
bool Tinted(QRgb c) {
    return qBlue(c) + 40 < qRed(c);
}

// The highlight lies on the matched characters: tinted throughout, with the
// text's dark pixels inside it, and the word starting at its left edge.
void ExpectHighlightOnText(TfrmPreview& w) {
    TPreviewPanel* panel = w.previewPanel;
    QTest::qWait(1);
    const QRect box = panel->HighlightRect();
    ASSERT_FALSE(box.isEmpty());
    const QImage image = panel->viewport()->grab().toImage();
    ASSERT_TRUE(image.rect().contains(box)) << "the match is scrolled into view";
    int tinted = 0, dark = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            tinted += Tinted(image.pixel(x, y)) ? 1 : 0;
            dark += Dark(image.pixel(x, y)) ? 1 : 0;
        }
    const int area = box.width() * box.height();
    EXPECT_GT(tinted, area / 3);
    EXPECT_GT(dark, 0);
    // Left of the box: untinted; the first letter begins at the box's edge.
    int firstInk = -1;
    for (int x = box.left() - 1; x <= box.right() && firstInk < 0; ++x)
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (Dark(image.pixel(x, y))) {
                firstInk = x;
                break;
            }
    EXPECT_GE(firstInk, box.left() - 1);
    EXPECT_LE(firstInk, box.left() + box.width() / 6 + 1);
    EXPECT_FALSE(Tinted(image.pixel(box.left() - 2, (box.top() + box.bottom()) / 2)));
    // Right of the box: the blank after the match, no ink and no tint. The
    // margin's dotted line may run along the box's top or bottom edge.
    for (int y = box.top() + 1; y < box.bottom(); ++y) {
        EXPECT_FALSE(Dark(image.pixel(box.right() + 2, y))) << y;
        EXPECT_FALSE(Tinted(image.pixel(box.right() + 2, y))) << y;
    }
}

std::vector<int> PagesOf(const std::vector<cvp::pageprinter::TFindMatch>& matches) {
    std::vector<int> pages;
    for (const auto& m : matches)
        pages.push_back(m.page);
    return pages;
}

TEST_F(FindInWindow, KeysGoThroughEveryMatchInOrderAndWrap) {
    const std::string report =
        "alpha\r\nneedle one\r\nbeta\r\n\fneedle two\r\ngamma needle three\r\n\fdelta\r\n"
        "\fNEEDLE four\r\n";
    auto w = Start({temp.Write("find.txt", report)});
    RunLayout(*w);
    ASSERT_EQ(w->PagePrinter().PageCount(), 4);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == w.get(); }));
    w->previewPanel->setFocus();
    TFindBar* bar = w->findBar;
    ASSERT_FALSE(bar->isVisible());

    QTest::keyClick(w->previewPanel->viewport(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(WaitFor([&] { return bar->edFind->hasFocus(); }));
    EXPECT_GT(bar->y(), w->findChild<QToolBar*>("History")->y()) << "under the toolbars";
    QTest::keyClicks(bar->edFind, "needle");
    ASSERT_TRUE(WaitFor([&] { return !bar->Searching(); }));
    EXPECT_EQ(PagesOf(bar->Matches()), (std::vector<int>{1, 2, 2, 4}));
    EXPECT_EQ(bar->lblCount->text(), "1 of 4");
    EXPECT_EQ(w->PagePrinter().PageNumber(), 1);
    ExpectHighlightOnText(*w);

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int match, page;
    };
    const Step steps[] = {
        {Qt::Key_Return, Qt::NoModifier, 2, 2}, {Qt::Key_F3, Qt::NoModifier, 3, 2},
        {Qt::Key_F3, Qt::NoModifier, 4, 4},     {Qt::Key_F3, Qt::NoModifier, 1, 1},
        {Qt::Key_F3, Qt::ShiftModifier, 4, 4},  {Qt::Key_F3, Qt::ShiftModifier, 3, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.match);
        QTest::keyClick(bar->edFind, s.key, s.modifiers);
        EXPECT_EQ(bar->lblCount->text(), QString("%1 of 4").arg(s.match));
        EXPECT_EQ(w->PagePrinter().PageNumber(), s.page);
        EXPECT_EQ(w->pageStatusPanel->text(), QString("Page %1 of 4").arg(s.page));
        EXPECT_EQ(w->dxGoToPage->currentIndex(), s.page - 1);
    }
    // "gamma needle three": the box starts at the word, not the line.
    ExpectHighlightOnText(*w);

    // The same match at a far larger zoom is scrolled into view and still on its word.
    w->previewPanel->SetZoomPercent(300);
    QTest::keyClick(bar->edFind, Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(bar->edFind, Qt::Key_F3);
    EXPECT_EQ(bar->lblCount->text(), "3 of 4");
    ExpectHighlightOnText(*w);

    bar->chkMatchCase->setChecked(true);
    ASSERT_TRUE(WaitFor([&] { return !bar->Searching(); }));
    EXPECT_EQ(PagesOf(bar->Matches()), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(bar->lblCount->text(), "2 of 3") << "the first match from the page on show";
    bar->chkWholeWords->setChecked(true);
    QTest::keyClicks(bar->edFind, "s");
    ASSERT_TRUE(WaitFor([&] { return !bar->Searching(); }));
    EXPECT_EQ(bar->lblCount->text(), "0 of 0");
    EXPECT_TRUE(w->previewPanel->HighlightRect().isEmpty());
}

TEST_F(FindInWindow, EmptyTextEscapeAndARelayout) {
    auto w = Start({WriteReport("pages.txt", 3, 20)});
    RunLayout(*w);
    w->show();
    w->activateWindow();
    TFindBar* bar = w->findBar;
    w->actFind->trigger();
    ASSERT_TRUE(bar->isVisible());

    // An empty search does nothing.
    w->actLastPage->trigger();
    QTest::keyClick(bar->edFind, Qt::Key_F3);
    EXPECT_EQ(w->PagePrinter().PageNumber(), 3);
    EXPECT_EQ(bar->lblCount->text(), "");
    EXPECT_FALSE(bar->Searching());

    QTest::keyClicks(bar->edFind, "line 1");  // "line 1", "line 10" to "line 19" on every page
    ASSERT_TRUE(WaitFor([&] { return !bar->Searching(); }));
    EXPECT_EQ(bar->Matches().size(), 3u * 11);
    EXPECT_EQ(w->PagePrinter().PageNumber(), 3) << "the first match from the page on show";
    EXPECT_EQ(bar->lblCount->text(), "23 of 33");

    // A larger font lays the report out again: the search runs on the new pages.
    w->dxFontSize->SetText("48");
    RunLayout(*w);
    ASSERT_TRUE(WaitFor([&] { return !bar->Searching(); }));
    auto& pp = w->PagePrinter();
    ASSERT_GT(pp.PageCount(), 3);
    cvp::pageprinter::TPageSearch search(U"line 1", {});
    std::vector<int> expected;
    for (int n = 1; n <= pp.PageCount(); ++n)
        for (const auto& m : search.FindInPage(n, pp.PageGraphic(n)->bytes))
            expected.push_back(m.page);
    EXPECT_EQ(PagesOf(bar->Matches()), expected);
    EXPECT_EQ(bar->lblCount->text(), "1 of 33");
    ExpectHighlightOnText(*w);

    // Escape closes the bar, stops the search and takes the highlight away.
    QTest::keyClick(bar->edFind, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->Searching());
    EXPECT_TRUE(w->previewPanel->HighlightRect().isEmpty());
    // F3 on the closed bar opens it and finds again.
    QTest::keyClick(w->previewPanel->viewport(), Qt::Key_F3);
    EXPECT_TRUE(bar->isVisible());
    ASSERT_TRUE(WaitFor([&] { return !bar->Searching(); }));
    EXPECT_EQ(bar->Matches().size(), 33u);
}

}  // namespace
}  // namespace cvp::shell::testing
