// Printing from the real window on an X server (xvfb-run), driven by the
// keys a user presses, sent by xdotool: Ctrl+P opens the Print dialog and
// Enter prints, into a queue of a private CUPS scheduler.

#include <cups/cups.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "helpers/CupsJobs.h"
#include "helpers/CupsTestServer.h"
#include "helpers/Judges.h"
#include "printing/TSMPrinter.h"
#include "shell/dialogs/TfrmPrint.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

constexpr const char* kChildVariable = "CVP_PRINT_KEYS_CHILD";

void PressKeys(std::vector<std::string> keys) {
    keys.insert(keys.begin(), {"xdotool", "key", "--delay", "30"});
    const auto result = cvp::test::RunProgram(keys);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

using PrintOnScreen = WindowTest;

// Runs on the X server only; the parent test below starts it there.
TEST_F(PrintOnScreen, CtrlPThenEnterPrintsEveryPage) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside xvfb-run, started by RunsUnderXvfb";
    cvp::test::CupsTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    cupsSetServer(nullptr);
    cvp::printing::GlobalPrinter().ReloadKeepingCurrent();

    auto w = Start({WriteReport("keys.txt", 3)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto& pp = w->PagePrinter();
    auto idle = [&] { return pp.PageCount() > 0 && !w->Busy && !w->LayoutRequested(); };
    ASSERT_TRUE(WaitFor(idle));
    w->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == w->windowHandle(); }));

    bool shown = false;
    OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
        shown = true;
        d->activateWindow();
        ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == d->windowHandle(); }));
        PressKeys({"Return"});
        ASSERT_TRUE(WaitFor([&] { return !d->isVisible(); }));
    });
    PressKeys({"ctrl+p"});
    ASSERT_TRUE(WaitFor([&] { return shown && QApplication::activeModalWidget() == nullptr; }));
    ASSERT_TRUE(cvp::test::WaitUntilJobsDone(server));
    const std::string out = server.DevicePath(server.DefaultQueue());
    ASSERT_TRUE(std::filesystem::exists(out));
    const auto text = cvp::test::RunProgram({"pdftotext", out, "-"});
    for (const char* line : {"page 1 line 1", "page 2 line 1", "page 3 line 1"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
    w.reset();
    cupsSetServer(nullptr);
}

TEST(PrintOnScreenParent, RunsUnderXvfb) {
    if (std::getenv(kChildVariable) != nullptr)
        GTEST_SKIP() << "this is the run under xvfb-run";
    for (const char* tool : {"xvfb-run", "xdotool", "pdftotext"})
        if (!cvp::test::HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed";
    if (std::string why = cvp::test::CupsTestServer::UnavailableReason(); !why.empty())
        CVP_MISSING_JUDGE() << why;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto result =
        cvp::test::RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "env",
                               "QT_QPA_PLATFORM=xcb", std::string(kChildVariable) + "=1", self,
                               "--gtest_filter=PrintOnScreen.CtrlPThenEnterPrintsEveryPage"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("[  PASSED  ] 1 test"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace cvp::shell::testing
