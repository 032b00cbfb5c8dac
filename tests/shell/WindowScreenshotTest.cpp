// The real window on an X server (xvfb-run): this test program runs itself
// there, checks a screenshot of the laid-out report and presses real keys.

#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "shell/TBarCombo.h"
#include "shell/TPreviewPanel.h"
#include "shell/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

constexpr const char* kChildVariable = "CVP_WINDOW_SCREENSHOT_CHILD";

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    size_t start = 0;
    while (start <= rest.size()) {
        size_t colon = rest.find(':', start);
        std::string dir = rest.substr(start, colon == std::string::npos ? colon : colon - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return false;
}

struct PixelCounts {
    int white = 0;
    int dark = 0;
    int total = 0;
};

PixelCounts CountPixels(const QImage& image, const QRect& area) {
    PixelCounts counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ++counts.total;
            if (c.red() > 245 && c.green() > 245 && c.blue() > 245)
                ++counts.white;
            else if (c.red() < 110 && c.green() < 110 && c.blue() < 110)
                ++counts.dark;
        }
    }
    return counts;
}

using WindowOnScreen = WindowTest;

// Runs on the X server only; the parent test below starts it there.
TEST_F(WindowOnScreen, ScreenshotOfTheLaidOutReport) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside xvfb-run, started by RunsUnderXvfb";
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += "LINE " + std::to_string(i) + " MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM\n";
    auto w = Start({temp.Write("screen.txt", text)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The real timer lays the report out.
    ASSERT_TRUE(WaitFor([&] { return w->PagePrinter().PageCount() > 0 && !w->Busy; }));
    QTest::qWait(300);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage shot = screen->grabWindow(0).toImage();
    ASSERT_FALSE(shot.isNull());
    const qreal ratio = shot.devicePixelRatio();
    auto onShot = [&](QWidget* widget) {
        const QRect r(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        return QRect(QPointF(QPointF(r.topLeft()) * ratio).toPoint(),
                     QSizeF(QSizeF(r.size()) * ratio).toSize())
            .intersected(shot.rect());
    };

    const QColor state = shot.pixelColor(onShot(w->stateIndicator).center());
    EXPECT_GT(state.green(), 150);
    EXPECT_LT(state.red(), 100);

    // The sheet shows white paper with dark text on it.
    const PixelCounts preview = CountPixels(shot, onShot(w->previewPanel->viewport()));
    ASSERT_GT(preview.total, 0);
    EXPECT_GT(preview.white, preview.total / 10);
    EXPECT_GT(preview.dark, 20);
    EXPECT_EQ(w->pageStatusPanel->text(), "Page 1 of 1");
    if (const char* out = std::getenv("CVP_WINDOW_SCREENSHOT_FILE"))
        shot.save(out);
}

// Real key presses from the X server: a user who picked from a bar list
// still pages with the command keys.
TEST_F(WindowOnScreen, RealKeysReachTheCommandsFromABarList) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside xvfb-run, started by RunsUnderXvfb";
    if (!OnPath("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    auto w = Start({WriteReport("keys.txt", 4)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_TRUE(WaitFor([&] { return w->PagePrinter().PageCount() == 4 && !w->Busy; }));
    auto xdotool = [](const QStringList& args) {
        QProcess process;
        process.start("xdotool", args);
        // The window must go on receiving events while xdotool types.
        EXPECT_TRUE(WaitFor([&] { return process.state() == QProcess::NotRunning; }));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    // A real click into the zoom list gives it the focus, as a pick does.
    const QPoint centre =
        w->dxZoom->mapToGlobal(QPoint(w->dxZoom->width() / 3, w->dxZoom->height() / 2));
    xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "1"});
    ASSERT_TRUE(WaitFor([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus == w->dxZoom || (focus != nullptr && focus->parentWidget() == w->dxZoom);
    }));
    QTest::qWait(200);
    if (QApplication::activePopupWidget() != nullptr)
        xdotool({"key", "Escape"});
    xdotool({"key", "ctrl+End"});
    EXPECT_TRUE(WaitFor([&] { return w->PagePrinter().PageNumber() == 4; }));
    xdotool({"key", "ctrl+Home"});
    EXPECT_TRUE(WaitFor([&] { return w->PagePrinter().PageNumber() == 1; }));
}

TEST(WindowOnScreenParent, RunsUnderXvfb) {
    if (std::getenv(kChildVariable) != nullptr)
        GTEST_SKIP() << "this is the run under xvfb-run";
    if (!OnPath("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto result = cvp::test::RunProgram(
        {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "env", "QT_QPA_PLATFORM=xcb",
         std::string(kChildVariable) + "=1", self, "--gtest_filter=WindowOnScreen.*"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("[  PASSED  ] 2 tests"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace cvp::shell::testing
