// The menu bar met from the keyboard: every menu opens on Alt and its
// mnemonic, and each command with a key is in a menu.

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <algorithm>

#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using MenuKeys = WindowTest;

TEST_F(MenuKeys, AltAndTheMnemonicOpensEachMenu) {
    auto w = Start({WriteReport("one.txt", 1)});
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const struct {
        const char* menu;
        QString title;
        Qt::Key key;
    } cases[] = {
        {"mnuFile", "&File", Qt::Key_F}, {"mnuEdit", "&Edit", Qt::Key_E},
        {"mnuView", "&View", Qt::Key_V}, {"mnuOptions", "&Options", Qt::Key_O},
        {"mnuHelp", "&Help", Qt::Key_H},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        auto* menu = w->menuBar()->findChild<QMenu*>(c.menu);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), c.title);
        QTest::keyClick(w.get(), c.key, Qt::AltModifier);
        EXPECT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
        menu->hide();
        ASSERT_TRUE(WaitFor([menu] { return !menu->isVisible(); }));
    }
}

TEST_F(MenuKeys, FileMenuHoldsPrintSetupOnF12) {
    auto w = Start({WriteReport("one.txt", 1)});
    auto* file = w->menuBar()->findChild<QMenu*>("mnuFile");
    ASSERT_NE(file, nullptr);
    const QList<QAction*> actions = file->actions();
    const auto at = std::find(actions.begin(), actions.end(), w->actPrintSetup);
    ASSERT_NE(at, actions.end()) << "no Print Setup entry";
    EXPECT_EQ((*at)->text(), "P&rint Setup");
    EXPECT_EQ((*at)->shortcut(), QKeySequence(Qt::Key_F12));
    // It sits by the other printer commands.
    EXPECT_EQ(*(at - 1), w->actPageSetup);
    EXPECT_EQ(*(at + 1), w->actPrint);
}

}  // namespace
}  // namespace cvp::shell::testing
