// The window at its first start: every bar command is on view, none hidden
// behind a bar's overflow arrow, on a screen 1024 pixels wide; so too after a
// report with a long name went into the history.

#include <QAction>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "shell/bars/TBarCombo.h"

#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using BarLayout = WindowTest;

void ExpectEveryBarCommandOnView(TfrmPreview* w) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_LE(w->frameGeometry().width(), 1024);
    EXPECT_LE(w->width(), 1000);
    int bars = 0;
    for (QToolBar* bar : w->findChildren<QToolBar*>()) {
        if (!bar->isVisible())
            continue;  // the find bar until Ctrl+F
        SCOPED_TRACE(bar->objectName().toStdString());
        ++bars;
        const QRect inWindow(bar->mapTo(w, QPoint(0, 0)), bar->size());
        EXPECT_TRUE(w->rect().contains(inWindow));
        for (auto* arrow : bar->findChildren<QToolButton*>("qt_toolbar_ext_button"))
            EXPECT_FALSE(arrow->isVisible()) << "the bar overflows";
        for (QAction* action : bar->actions()) {
            if (action->isSeparator())
                continue;
            QWidget* shown = bar->widgetForAction(action);
            ASSERT_NE(shown, nullptr);
            SCOPED_TRACE(action->objectName().toStdString() + action->text().toStdString());
            EXPECT_TRUE(shown->isVisible());
            EXPECT_TRUE(bar->rect().contains(QRect(shown->pos(), shown->size())));
        }
    }
    EXPECT_GE(bars, 6);  // Font, Zoom, General, Printer, History and the page bar
}

TEST_F(BarLayout, EveryBarCommandIsOnViewAtTheDefaultSize) {
    auto w = Start({WriteReport("bars.txt", 2)});
    RunLayout(*w);
    ExpectEveryBarCommandOnView(w.get());
}

TEST_F(BarLayout, ALongHistoryEntryIsShortenedInTheMiddle) {
    const std::string name = "monthly-ledger-" + std::string(150, 'x') + "-end.txt";
    const std::string report = WriteReport(name, 1);
    Start({report}).reset();
    auto w = Start({WriteReport("bars.txt", 2)});
    RunLayout(*w);
    ExpectEveryBarCommandOnView(w.get());
    TBarCombo* list = w->dxHistory;
    ASSERT_EQ(list->count(), 2);
    list->SetItemIndex(1);
    RunLayout(*w);
    const QString whole = list->itemText(1);
    ASSERT_TRUE(whole.endsWith("-end.txt"));
    EXPECT_LE(list->width(), 300);
    const QString shown = list->ShownText();
    EXPECT_LT(shown.size(), whole.size());
    EXPECT_TRUE(shown.startsWith(whole.left(8))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("-end.txt")) << shown.toStdString();

    // The tooltip and the Edit menu's copy give the entry whole.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), list->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(list, &help);
    EXPECT_TRUE(QToolTip::text().contains(whole.toHtmlEscaped())) << QToolTip::text().toStdString();
    QToolTip::hideText();
    QMenu* edit = w->menuBar()->findChild<QMenu*>("mnuEdit");
    ASSERT_NE(edit, nullptr);
    edit->popup(QPoint(0, 0));
    auto* copy = edit->findChild<QComboBox*>("dxHistory_copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->currentText(), whole);
    edit->hide();
}

}  // namespace
}  // namespace cvp::shell::testing
