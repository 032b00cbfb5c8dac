// The window at its first start: every bar command is on view, none hidden
// behind a bar's overflow arrow, on a screen 1024 pixels wide.

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using BarLayout = WindowTest;

TEST_F(BarLayout, EveryBarCommandIsOnViewAtTheDefaultSize) {
    auto w = Start({WriteReport("bars.txt", 2)});
    RunLayout(*w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_LE(w->frameGeometry().width(), 1024);
    EXPECT_LE(w->width(), 1000);
    int bars = 0;
    for (QToolBar* bar : w->findChildren<QToolBar*>()) {
        if (!bar->isVisible())
            continue;  // the find bar until Ctrl+F
        SCOPED_TRACE(bar->objectName().toStdString());
        ++bars;
        const QRect inWindow(bar->mapTo(w.get(), QPoint(0, 0)), bar->size());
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

}  // namespace
}  // namespace cvp::shell::testing
