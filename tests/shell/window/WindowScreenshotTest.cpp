// The real window on an X server (xvfb-run): this test program runs itself
// there, checks a screenshot of the laid-out report and presses real keys.

#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "helpers/Judges.h"
#include "shell/bars/TBarCombo.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/support/FakeOpener.h"
#include "shell/support/WindowTestSupport.h"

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
        CVP_MISSING_JUDGE() << "xdotool is not installed";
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

// Runs xdotool and waits for it, the window going on receiving events.
void Xdotool(const QStringList& args) {
    QProcess process;
    process.start("xdotool", args);
    EXPECT_TRUE(WaitFor([&] { return process.state() == QProcess::NotRunning; }));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// A real click of the mouse at a point of a widget (its centre by default).
void ClickOn(QWidget* widget, QPoint at = QPoint(-1, -1)) {
    if (at.x() < 0)
        at = widget->rect().center();
    const QPoint global = widget->mapToGlobal(at);
    Xdotool({"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}

// Closes the next message box with a real click on its button, keeping its text.
void ClickAwayNextMessage(QString* text) {
    OnNextModal<QMessageBox>([text](QMessageBox* box) {
        *text = box->text();
        QTest::qWait(100);
        ClickOn(box->buttons().front());
        WaitFor([&] { return !box->isVisible(); });
    });
}

void TypeInto(TBarCombo* list, const QString& text) {
    ClickOn(list->lineEdit());
    Xdotool({"key", "ctrl+a"});
    Xdotool({"type", text});
    Xdotool({"key", "Return"});
}

// Picks from a bar list with the mouse, then the keys act on the report.
TEST_F(WindowOnScreen, RealPicksAndTypedValuesOnTheBars) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside xvfb-run, started by RunsUnderXvfb";
    if (!OnPath("xdotool"))
        CVP_MISSING_JUDGE() << "xdotool is not installed";
    auto w = Start({WriteReport("bars.txt", 6, 60)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_TRUE(WaitFor([&] { return w->PagePrinter().PageCount() == 6 && !w->Busy; }));

    // Open the zoom list with a click and click "200%".
    ClickOn(w->dxZoom, QPoint(w->dxZoom->width() - 8, w->dxZoom->height() / 2));
    ASSERT_TRUE(WaitFor([&] { return w->dxZoom->view()->isVisible(); }));
    QTest::qWait(200);
    const int entry = w->dxZoom->findText("200%");
    ASSERT_GE(entry, 0);
    QAbstractItemView* view = w->dxZoom->view();
    ClickOn(view->viewport(), view->visualRect(view->model()->index(entry, 0)).center());
    ASSERT_TRUE(WaitFor([&] { return w->previewPanel->ZoomPercent() == 200; }));
    EXPECT_EQ(w->dxZoom->Text(), "200%");
    EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == w->previewPanel; }));

    // Down scrolls the page instead of stepping the list.
    QScrollBar* bar = w->previewPanel->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int before = bar->value();
    Xdotool({"key", "Down"});
    EXPECT_TRUE(WaitFor([&] { return bar->value() > before; }));
    EXPECT_EQ(w->dxZoom->Text(), "200%");
    Xdotool({"key", "ctrl+End"});
    EXPECT_TRUE(WaitFor([&] { return w->PagePrinter().PageNumber() == 6; }));

    // A typed page number and Enter; one out of range is refused with a message.
    TypeInto(w->dxGoToPage, "3");
    EXPECT_TRUE(WaitFor([&] { return w->PagePrinter().PageNumber() == 3; }));
    EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == w->previewPanel; }));
    QString said;
    ClickAwayNextMessage(&said);
    TypeInto(w->dxGoToPage, "9");
    EXPECT_TRUE(WaitFor([&] { return !said.isEmpty(); }));
    EXPECT_EQ(said, "Enter a page number from 1 to 6");
    EXPECT_EQ(w->PagePrinter().PageNumber(), 3);

    // A typed zoom.
    TypeInto(w->dxZoom, "65");
    EXPECT_TRUE(WaitFor([&] { return w->previewPanel->ZoomPercent() == 65; }));
    EXPECT_EQ(w->dxZoom->Text(), "65%");
}

// Failures said on the real screen: a missing file on the command line, and
// a PDF viewer that cannot be started.
TEST_F(WindowOnScreen, FailuresAreSaidOnTheScreen) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside xvfb-run, started by RunsUnderXvfb";
    if (!OnPath("xdotool"))
        CVP_MISSING_JUDGE() << "xdotool is not installed";
    QString said;
    QString folder;
    ClickAwayNextMessage(&said);
    OnNextModal<QFileDialog>([&](QFileDialog* d) {
        folder = d->directory().absolutePath();
        QTest::qWait(100);
        auto* buttons = d->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        ClickOn(buttons->button(QDialogButtonBox::Cancel));
        WaitFor([&] { return !d->isVisible(); });
    });
    const std::string missing = temp.File("missing.txt");
    auto gone = Start({missing});
    EXPECT_EQ(said.toStdString(), "No such file: " + missing);
    EXPECT_EQ(folder.toStdString(), temp.Path());
    EXPECT_FALSE(gone->StartupCompleted());
    gone.reset();

    auto w = Start({WriteReport("viewer.txt", 2)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_TRUE(WaitFor([&] { return w->PagePrinter().PageCount() == 2 && !w->Busy; }));
    w->OpenPdfFile = nullptr;
    w->PDFViewAction = 1;
    FakeOpener opener(3);
    const std::string out = temp.File("viewer.pdf");
    OnNextModal<QFileDialog>([&](QFileDialog* d) { PickFile(d, QString::fromStdString(out)); });
    said.clear();
    ClickAwayNextMessage(&said);
    ClickOn(w->previewPanel);
    Xdotool({"key", "ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return !said.isEmpty(); }));
    EXPECT_EQ(said.toStdString(), "Could not open the PDF file " + out +
                                      ": no program to open it was found (xdg-open, exit "
                                      "status 3).");
    EXPECT_EQ(opener.Opened(), out + "\n");
}

// Yes and No carry the desktop's pictures for them (on the real platform),
// not the toolkit's own coloured balls.
TEST_F(WindowOnScreen, DialogButtonsUseTheThemePictures) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside xvfb-run, started by RunsUnderXvfb";
    auto w = Start({WriteReport("buttons.txt", 1)});
    ASSERT_TRUE(WaitFor([&] { return w->PagePrinter().PageCount() == 1 && !w->Busy; }));
    QString yes;
    QString no;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        yes = box->button(QMessageBox::Yes)->icon().name();
        no = box->button(QMessageBox::No)->icon().name();
        box->button(QMessageBox::No)->click();
    });
    w->actClearHist->trigger();
    EXPECT_FALSE(yes.isEmpty());
    EXPECT_FALSE(no.isEmpty());
    EXPECT_EQ(w->dxHistory->count(), 1);
}

TEST(WindowOnScreenParent, RunsUnderXvfb) {
    if (std::getenv(kChildVariable) != nullptr)
        GTEST_SKIP() << "this is the run under xvfb-run";
    if (!OnPath("xvfb-run"))
        CVP_MISSING_JUDGE() << "xvfb-run is not installed (Debian package xvfb)";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto result = cvp::test::RunProgram(
        {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "env", "QT_QPA_PLATFORM=xcb",
         std::string(kChildVariable) + "=1", self, "--gtest_filter=WindowOnScreen.*"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("[  PASSED  ] 5 tests"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace cvp::shell::testing
