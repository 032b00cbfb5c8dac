// The window on a screen of two device pixels per point (QT_SCALE_FACTOR=2
// on an X server): the page's text is drawn at the device pixels, not
// enlarged from a picture of half the size, and the bars' icons are taken at
// the size they are shown at.

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "helpers/Judges.h"
#include "shell/bars/TBarCombo.h"
#include "shell/look/ProgramIcon.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

constexpr const char* kChildVariable = "CVP_HIDPI_ON_SCREEN_CHILD";

struct InkBlocks {
    int inked = 0;    // 2x2 blocks of device pixels with ink in them
    int uniform = 0;  // of those, the ones whose four pixels are alike
};

// A picture enlarged twice has every 2x2 block of one colour; text drawn at
// the device pixels has edges and stems that cut through the blocks.
InkBlocks CountInkBlocks(const QImage& image, const QRect& area) {
    InkBlocks blocks;
    for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2) {
        for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
            const QRgb p[4] = {image.pixel(x, y), image.pixel(x + 1, y), image.pixel(x, y + 1),
                               image.pixel(x + 1, y + 1)};
            bool ink = false;
            for (QRgb c : p)
                ink = ink || qGray(c) < 128;
            if (!ink)
                continue;
            ++blocks.inked;
            if (p[0] == p[1] && p[0] == p[2] && p[0] == p[3])
                ++blocks.uniform;
        }
    }
    return blocks;
}

using HiDpiOnScreen = WindowTest;

TEST_F(HiDpiOnScreen, PagesAndIconsAtTheDevicePixels) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside xvfb-run, started by RunsUnderXvfb";
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += "Ledger line " + std::to_string(i) + "   lIl|Ill   total 1,234.56\n";
    auto w = Start({temp.Write("hidpi.txt", text)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_TRUE(WaitFor([&] { return w->PagePrinter().PageCount() > 0 && !w->Busy; }));
    ASSERT_EQ(w->devicePixelRatioF(), 2.0);
    w->dxZoom->SetText("100%");
    QTest::qWait(300);

    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ASSERT_FALSE(shot.isNull());
    // The shot holds device pixels, whatever ratio it is labelled with.
    const double toDevice = double(shot.width()) / QGuiApplication::primaryScreen()->size().width();
    ASSERT_EQ(toDevice, 2.0);
    QWidget* viewport = w->previewPanel->viewport();
    const QRect onScreen(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    const QRect area = QRect(onScreen.topLeft() * 2, onScreen.size() * 2).intersected(shot.rect());
    const InkBlocks blocks = CountInkBlocks(shot, area);
    ASSERT_GT(blocks.inked, 500);
    // Antialiased edges at the device pixels leave few blocks alike; an
    // enlarged picture leaves every one.
    EXPECT_LT(blocks.uniform * 2, blocks.inked)
        << blocks.uniform << " of " << blocks.inked << " inked blocks are 2x2 alike";
    if (const char* out = std::getenv("CVP_HIDPI_SCREENSHOT_FILE"))
        shot.copy(area).save(out);

    // The icons come at twice the pixels of their place on the bars.
    for (QAction* action : {w->actOpen, w->actPrint, w->actZoomIn, w->actNextPage}) {
        SCOPED_TRACE(action->objectName().toStdString());
        const QPixmap icon = action->icon().pixmap(QSize(16, 16), w->devicePixelRatioF());
        EXPECT_EQ(icon.size(), QSize(32, 32));
    }
    EXPECT_EQ(ProgramPixmap(64).size(), QSize(128, 128));
}

TEST(HiDpiOnScreenParent, RunsUnderXvfb) {
    if (std::getenv(kChildVariable) != nullptr)
        GTEST_SKIP() << "this is the run under xvfb-run";
    if (!cvp::test::HaveTool("xvfb-run"))
        CVP_MISSING_JUDGE() << "xvfb-run is not installed (Debian package xvfb)";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto result = cvp::test::RunProgram({"xvfb-run", "-a", "-s", "-screen 0 2560x2048x24",
                                               "env", "QT_QPA_PLATFORM=xcb", "QT_SCALE_FACTOR=2",
                                               std::string(kChildVariable) + "=1", self,
                                               "--gtest_filter=HiDpiOnScreen.*"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("[  PASSED  ] 1 test"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace cvp::shell::testing
