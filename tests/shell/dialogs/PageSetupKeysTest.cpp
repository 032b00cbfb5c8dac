// Page Setup in the real window on an X server (xvfb-run), driven by the keys
// a user presses, sent by xdotool: Ctrl+Alt+S opens the dialog, Escape leaves
// it without a change, Enter confirms what was typed; Ctrl+Tab reaches the
// header and footer, whose preset list takes its mnemonic.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "helpers/Judges.h"
#include "pageprinter/EmfText.h"
#include "shell/dialogs/TPageDecorationPage.h"
#include "shell/dialogs/TfrmPageSetup.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

constexpr const char* kChildVariable = "CVP_PAGE_SETUP_KEYS_CHILD";

// Presses keys through the X server's test extension, as a keyboard would.
void PressKeys(std::vector<std::string> keys) {
    keys.insert(keys.begin(), {"xdotool", "key", "--delay", "30"});
    const auto result = cvp::test::RunProgram(keys);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

void TypeText(const std::string& text) {
    const auto result = cvp::test::RunProgram({"xdotool", "type", "--delay", "30", text});
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

using PageSetupOnScreen = WindowTest;

// Runs on the X server only; the parent test below starts it there.
TEST_F(PageSetupOnScreen, OpenedByCtrlAltSClosedByEscapeAndEnter) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside xvfb-run, started by RunsUnderXvfb";
    auto w = Start({WriteReport("keys.txt", 2)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto& pp = w->PagePrinter();
    auto idle = [&] { return pp.PageCount() > 0 && !w->Busy && !w->LayoutRequested(); };
    // The real timer lays the report out.
    ASSERT_TRUE(WaitFor(idle));
    const double top = pp.MarginTop();
    ASSERT_EQ(top, 0.5);

    // Types a top margin into the dialog, then presses `closingKey`.
    auto edit = [&](const std::string& margin, double expected, const char* closingKey) {
        bool shown = false;
        OnNextModal<TfrmPageSetup>([&](TfrmPageSetup* d) {
            shown = true;
            d->activateWindow();
            // A transient dialog counts as active with its parent; the keys
            // go where the X server's focus is.
            ASSERT_TRUE(
                WaitFor([&] { return QGuiApplication::focusWindow() == d->windowHandle(); }));
            ASSERT_EQ(QApplication::focusWidget(), d->edTop);
            if (const char* out = std::getenv("CVP_PAGE_SETUP_SCREENSHOT_FILE");
                out != nullptr && std::string(closingKey) == "Escape") {
                // a picture for the manual; Escape discards these choices
                d->btnTop->setChecked(true);
                d->btnLeft->setChecked(true);
                d->chkPageNumbers->setChecked(true);
                QTest::qWait(100);
                d->grab().save(out);
            }
            PressKeys({"ctrl+a"});
            TypeText(margin);
            ASSERT_TRUE(WaitFor([&] { return d->edTop->value() == expected; }))
                << d->edTop->value();
            PressKeys({closingKey});
            ASSERT_TRUE(WaitFor([&] { return !d->isVisible(); }));
        });
        // Without a window manager nothing gives the window the focus back
        // when a dialog closes.
        w->activateWindow();
        ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == w->windowHandle(); }));
        PressKeys({"ctrl+alt+s"});
        ASSERT_TRUE(WaitFor([&] { return shown && QApplication::activeModalWidget() == nullptr; }));
    };

    edit("2", 2, "Escape");
    EXPECT_EQ(pp.MarginTop(), top);
    EXPECT_FALSE(w->LayoutRequested());

    const int textTop = pp.TopMarginPx();
    edit("1.5", 1.5, "Return");
    EXPECT_EQ(pp.MarginTop(), 1.5);
    ASSERT_TRUE(WaitFor(idle));
    EXPECT_EQ(pp.TopMarginPx(), textTop + 300);  // one inch further down at 300 dpi
    EXPECT_EQ(w->pageStatusPanel->text(), "Page 1 of 2");
}

TEST_F(PageSetupOnScreen, TheFullHeaderChosenByKeys) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside xvfb-run, started by RunsUnderXvfb";
    auto w = Start({WriteReport("keys.txt", 2)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto& pp = w->PagePrinter();
    auto idle = [&] { return pp.PageCount() > 0 && !w->Busy && !w->LayoutRequested(); };
    ASSERT_TRUE(WaitFor(idle));

    bool shown = false;
    OnNextModal<TfrmPageSetup>([&](TfrmPageSetup* d) {
        shown = true;
        d->activateWindow();
        ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == d->windowHandle(); }));
        PressKeys({"ctrl+Tab"});
        ASSERT_TRUE(WaitFor([&] { return d->cxPageControl1->currentIndex() == 1; }));
        PressKeys({"alt+e"});
        QComboBox* preset = d->decorationPage->cbPreset;
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == preset; }));
        PressKeys({"Down", "Down"});
        ASSERT_TRUE(WaitFor([&] { return preset->currentIndex() == 2; }));
        EXPECT_EQ(d->decorationPage->edHeaderRight->text(), "Page &p of &N");
        PressKeys({"Return"});
        ASSERT_TRUE(WaitFor([&] { return !d->isVisible(); }));
    });
    w->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == w->windowHandle(); }));
    PressKeys({"ctrl+alt+s"});
    ASSERT_TRUE(WaitFor([&] { return shown && QApplication::activeModalWidget() == nullptr; }));
    ASSERT_TRUE(WaitFor(idle));
    const auto strings = cvp::pageprinter::testing::DecodePage(pp.PageGraphic(1)->bytes).Strings();
    EXPECT_NE(std::find(strings.begin(), strings.end(), "Page 1 of 2"), strings.end());
    EXPECT_NE(std::find(strings.begin(), strings.end(), "keys.txt"), strings.end());
}

TEST(PageSetupOnScreenParent, RunsUnderXvfb) {
    if (std::getenv(kChildVariable) != nullptr)
        GTEST_SKIP() << "this is the run under xvfb-run";
    for (const char* tool : {"xvfb-run", "xdotool"})
        if (!cvp::test::HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed (Debian packages xvfb, xdotool)";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto result = cvp::test::RunProgram(
        {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "env", "QT_QPA_PLATFORM=xcb",
         std::string(kChildVariable) + "=1", self, "--gtest_filter=PageSetupOnScreen.*"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("[  PASSED  ] 2 tests"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace cvp::shell::testing
