// The mouse on the real window on an X server (xvfb-run), moved by xdotool:
// Ctrl and the wheel zoom, the wheel turns whole pages, and a file dragged
// from another program opens.

#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "helpers/Judges.h"
#include "shell/bars/TBarCombo.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

// Set only in the run under xvfb-run; the tests that move the pointer skip without it.
constexpr const char* kChildVariable = "CVP_POINTER_ON_SCREEN_CHILD";
// Set in the second program that drags a file: the file.
constexpr const char* kDragSourceVariable = "CVP_DRAG_SOURCE_FILE";

// Runs xdotool and waits for it to exit. A failing exit code fails the test and shows xdotool's
// error output.
void Xdotool(const QStringList& args) {
    QProcess process;
    process.start("xdotool", args);
    EXPECT_TRUE(WaitFor([&] { return process.state() == QProcess::NotRunning; }));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// xdotool moves the pointer in screen coordinates, so the widget point is mapped to global
// coordinates first.
void MoveTo(QWidget* widget, QPoint at) {
    const QPoint global = widget->mapToGlobal(at);
    Xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())});
}

using PointerOnScreen = WindowTest;

TEST_F(PointerOnScreen, CtrlAndTheWheelZoomAndTheWheelTurns) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside xvfb-run, started by RunsUnderXvfb";
    // Three pages of 60 lines each, so there is a next page for the wheel to turn to.
    auto w = Start({WriteReport("wheel.txt", 3, 60)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // No input is sent until all three pages exist and the window is no longer busy.
    ASSERT_TRUE(WaitFor([&] { return w->PagePrinter().PageCount() == 3 && !w->Busy; }));
    ASSERT_EQ(w->dxZoom->Text(), "Whole Page");
    QWidget* viewport = w->previewPanel->viewport();
    // The pointer rests on the preview, so the wheel events reach it.
    MoveTo(viewport, viewport->rect().center());

    // Button 5 is a notch down: the whole page on show turns.
    Xdotool({"click", "5"});
    // One notch down turns the view from page 1 to page 2.
    EXPECT_TRUE(WaitFor([&] { return w->PagePrinter().PageNumber() == 2; }));

    const int whole = w->previewPanel->ZoomPercent();
    // Button 4, a notch up with Ctrl held, zooms in.
    Xdotool({"keydown", "ctrl", "click", "4", "keyup", "ctrl"});
    ASSERT_TRUE(WaitFor([&] { return w->dxZoom->Text() != "Whole Page"; }));
    EXPECT_GT(w->previewPanel->ZoomPercent(), whole);
    // Once it leaves Whole Page, the zoom list shows the panel's percentage.
    EXPECT_EQ(w->dxZoom->Text(), QString("%1%").arg(w->previewPanel->ZoomPercent()));
    // Zooming must not change the page on show.
    EXPECT_EQ(w->PagePrinter().PageNumber(), 2);
}

// The second program: a small window that drags the file when pressed.
TEST(DragSourceOnScreen, DragsAFile) {
    const char* file = std::getenv(kDragSourceVariable);
    if (file == nullptr)
        GTEST_SKIP() << "the drag source of DroppedFromAnotherProgram";
    // A press starts a drag of the file's URL. exec does not return until the drag has ended, and
    // only then is done set.
    struct Source : QLabel {
        QString path;
        bool done = false;
        void mousePressEvent(QMouseEvent*) override {
            auto* drag = new QDrag(this);
            auto* data = new QMimeData;
            data->setUrls({QUrl::fromLocalFile(path)});
            drag->setMimeData(data);
            drag->exec(Qt::CopyAction);
            done = true;
        }
    } source;
    source.path = file;
    source.setText("drag me");
    source.setWindowTitle("cvp drag source");
    source.setGeometry(20, 20, 160, 120);
    source.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
    // The parent waits for this line in the output, so it is flushed at once rather than left in
    // the buffer.
    std::printf("source ready\n");
    std::fflush(stdout);
    // The test waits up to 30 seconds for the press and the drag.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!source.done && std::chrono::steady_clock::now() < end)
        QTest::qWait(20);
    EXPECT_TRUE(source.done);
    // The drop's receiver reads the file's name from this program after the
    // drag has ended here.
    QTest::qWait(3000);
}

TEST_F(PointerOnScreen, DroppedFromAnotherProgram) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside xvfb-run, started by RunsUnderXvfb";
    auto w = Start({WriteReport("before.txt", 1)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_TRUE(WaitFor([&] { return w->PagePrinter().PageCount() == 1 && !w->Busy; }));
    // The window is moved away from the source label at 20,20 (160 × 120), where the press at
    // 100,80 falls.
    w->move(300, 100);
    const std::string dropped = WriteReport("dragged.txt", 2);

    QProcess source;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without the child variable and with the file in the source variable, the second copy of this
    // program runs only the drag source.
    env.remove(kChildVariable);
    env.insert(kDragSourceVariable, QString::fromStdString(dropped));
    source.setProcessEnvironment(env);
    source.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
                 {"--gtest_filter=DragSourceOnScreen.*"});
    // The wait also ends if the source exits early, instead of running on to the timeout.
    ASSERT_TRUE(WaitFor([&] {
        return QString::fromUtf8(source.peek(4096)).contains("source ready") ||
               source.state() == QProcess::NotRunning;
    }));
    QTest::qWait(300);
    // Press on the source, move over the window in steps, let go.
    Xdotool({"mousemove", "100", "80", "mousedown", "1"});
    QWidget* viewport = w->previewPanel->viewport();
    const QPoint target = viewport->mapToGlobal(viewport->rect().center());
    for (int step = 1; step <= 10; ++step) {
        // The pointer moves in ten straight-line steps from the press point to the viewport's
        // centre; step 5 lands halfway.
        const QPoint at = QPoint(100, 80) + (target - QPoint(100, 80)) * step / 10;
        Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(50);
    }
    Xdotool({"mouseup", "1"});
    // The dropped file opens: the document path changes first, then the layout gives its two
    // pages.
    EXPECT_TRUE(WaitFor([&] { return w->DocumentPath == dropped; }));
    EXPECT_TRUE(WaitFor([&] { return w->PagePrinter().PageCount() == 2 && !w->Busy; }));
    EXPECT_TRUE(WaitFor([&] { return source.state() == QProcess::NotRunning; }));
    EXPECT_EQ(source.exitCode(), 0) << source.readAllStandardOutput().toStdString();
}

TEST(PointerOnScreenParent, RunsUnderXvfb) {
    if (std::getenv(kChildVariable) != nullptr || std::getenv(kDragSourceVariable) != nullptr)
        GTEST_SKIP() << "this is the run under xvfb-run";
    if (!cvp::test::HaveTool("xvfb-run"))
        CVP_MISSING_JUDGE() << "xvfb-run is not installed (Debian package xvfb)";
    if (!cvp::test::HaveTool("xdotool"))
        CVP_MISSING_JUDGE() << "xdotool is not installed";
    // The copy is started from the running test program's own executable.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The program runs again on a 1280 × 1024 virtual screen through the xcb platform, with the
    // child variable set, running only the PointerOnScreen tests.
    const auto result = cvp::test::RunProgram(
        {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "env", "QT_QPA_PLATFORM=xcb",
         std::string(kChildVariable) + "=1", self, "--gtest_filter=PointerOnScreen.*"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // Two passes are required because a skipped test would not be counted as passed.
    EXPECT_NE(result.out.find("[  PASSED  ] 2 tests"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace cvp::shell::testing
