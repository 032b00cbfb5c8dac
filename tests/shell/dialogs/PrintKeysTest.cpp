// Printing from the real window on an X server (xvfb-run), driven by the
// keys a user presses, sent by xdotool: Ctrl+P opens the Print dialog and
// Enter prints, into a queue of a private CUPS scheduler; two-sided printing
// and two pages a sheet are chosen with the keys alone; Landscape chosen in
// Page Setup stays after another printer is chosen in the Printer bar list;
// and neither a print into a file nor Save as PDF writes over the report
// opened with Ctrl+O.

#include <cups/cups.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "shell/bars/TBarCombo.h"
#include "shell/dialogs/PrintToFileBox.h"
#include "shell/dialogs/TPageHandlingPage.h"
#include "shell/dialogs/TPrinterGroup.h"
#include "shell/dialogs/TTwoSidedBox.h"
#include "shell/dialogs/TfrmPageSetup.h"
#include "shell/dialogs/TfrmPrint.h"
#include "shell/support/CupsWindowTest.h"

namespace cvp::shell::testing {
namespace {

constexpr const char* kChildVariable = "CVP_PRINT_KEYS_CHILD";

void PressKeys(std::vector<std::string> keys) {
    keys.insert(keys.begin(), {"xdotool", "key", "--delay", "30"});
    const auto result = cvp::test::RunProgram(keys);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

void TypeText(const std::string& text) {
    const auto result = cvp::test::RunProgram({"xdotool", "type", "--delay", "20", text});
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

// Gives a window the X server's focus: without a window manager nothing
// does when a dialog opens or closes.
void Focus(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
}

// Presses Tab until the focus is on one of the widgets; false when it never
// gets there.
bool TabTo(std::initializer_list<QWidget*> targets) {
    for (int i = 0; i < 40; ++i) {
        for (QWidget* target : targets)
            if (QApplication::focusWidget() == target)
                return true;
        PressKeys({"Tab"});
        QTest::qWait(30);
    }
    return false;
}

// Answers the next message box whose text holds `needle` with its button
// `answer`, reached by Tab and pressed by Space, and keeps its text. A box
// with another text (the one before it, still closing) is passed over.
void AnswerMessage(const std::string& needle, std::string* text, QMessageBox::StandardButton answer,
                   int triesLeft = 1000) {
    QTimer::singleShot(10, [needle, text, answer, triesLeft] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() ||
            box->text().toStdString().find(needle) == std::string::npos) {
            if (triesLeft > 0)
                AnswerMessage(needle, text, answer, triesLeft - 1);
            else
                ADD_FAILURE() << "no message holding \"" << needle << "\" appeared";
            return;
        }
        Focus(box);
        *text = box->text().toStdString();
        QAbstractButton* button = box->button(answer);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(TabTo({button}));
        PressKeys({"space"});
        ASSERT_TRUE(WaitFor([&] { return !box->isVisible(); }));
    });
}

// The program's printer follows the scheduler just started.
void FollowServer() {
    cupsSetServer(nullptr);
    cvp::printing::GlobalPrinter().ReloadKeepingCurrent();
    cvp::printing::GlobalPrinter().SetSelectedIndex(-1);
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

// Ctrl+P, Ctrl+Tab to Page Handling, Alt+B for both sides, Alt+P to pages
// per sheet, Down to two, Enter.
TEST_F(PrintOnScreen, TwoSidedAndTwoASheetChosenByKeys) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside xvfb-run, started by RunsUnderXvfb";
    cvp::test::CupsTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    FollowServer();
    auto w = Start({WriteReport("four.txt", 4)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto& pp = w->PagePrinter();
    auto idle = [&] { return pp.PageCount() > 0 && !w->Busy && !w->LayoutRequested(); };
    ASSERT_TRUE(WaitFor(idle));
    ASSERT_EQ(pp.PageCount(), 4);

    bool shown = false;
    OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
        shown = true;
        Focus(d);
        PressKeys({"ctrl+Tab"});
        ASSERT_TRUE(WaitFor([&] { return d->cxPageControl1->currentIndex() == 1; }));
        PressKeys({"alt+b"});
        ASSERT_TRUE(WaitFor([&] { return d->pageHandling->twoSided->chkTwoSided->isChecked(); }));
        PressKeys({"alt+p"});
        QComboBox* perSheet = d->pageHandling->cmbPagesPerSheet;
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == perSheet; }));
        PressKeys({"Down"});
        ASSERT_TRUE(WaitFor([&] { return perSheet->currentText() == "2"; }));
        PressKeys({"Return"});
        ASSERT_TRUE(WaitFor([&] { return !d->isVisible(); }));
    });
    Focus(w.get());
    PressKeys({"ctrl+p"});
    ASSERT_TRUE(WaitFor([&] { return shown && QApplication::activeModalWidget() == nullptr; }));
    ASSERT_TRUE(cvp::test::WaitUntilJobsDone(server));
    const auto job = cvp::test::JobAttributes(server, cvp::test::LastJobId(server));
    EXPECT_EQ(job.count("sides") ? job.at("sides") : "", "two-sided-long-edge");
    const std::string out = server.DevicePath(server.DefaultQueue());
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(PdfInfo(out, "Pages"), "2") << "four pages on two sheets";
    w.reset();
    cupsSetServer(nullptr);
}

TEST_F(PrintOnScreen, LandscapeStaysWhenThePrinterBarListChangesPrinter) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside xvfb-run, started by RunsUnderXvfb";
    cvp::test::CupsTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    FollowServer();
    // Five sections of 45 lines: one portrait page each, two landscape ones.
    auto w = Start({WriteReport("sections.txt", 5, 45)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto& pp = w->PagePrinter();
    auto idle = [&] { return pp.PageCount() > 0 && !w->Busy && !w->LayoutRequested(); };
    ASSERT_TRUE(WaitFor(idle));
    ASSERT_EQ(pp.PageCount(), 5);

    // Ctrl+Alt+S, Tab to the orientation, the arrow to Landscape, Enter.
    bool shown = false;
    OnNextModal<TfrmPageSetup>([&](TfrmPageSetup* d) {
        shown = true;
        Focus(d);
        ASSERT_TRUE(TabTo({d->btnPortrait, d->btnLandscape}));
        // The arrow keys move the choice between the two.
        for (const char* key : {"Right", "Down"}) {
            if (!d->btnLandscape->isChecked())
                PressKeys({key});
            WaitFor([&] { return d->btnLandscape->isChecked(); });
        }
        ASSERT_TRUE(d->btnLandscape->isChecked());
        PressKeys({"Return"});
        ASSERT_TRUE(WaitFor([&] { return !d->isVisible(); }));
    });
    Focus(w.get());
    PressKeys({"ctrl+alt+s"});
    ASSERT_TRUE(WaitFor([&] { return shown && QApplication::activeModalWidget() == nullptr; }));
    ASSERT_TRUE(WaitFor([&] { return idle() && pp.PageCount() == 10; })) << pp.PageCount();

    // The Printer bar list, stepped with the arrow keys to Home_Letter.
    Focus(w.get());
    w->dxPrinter->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == w->dxPrinter; }));
    const int wanted = w->dxPrinter->findText("Home_Letter");
    ASSERT_GE(wanted, 0);
    for (int i = 0; i < 4 && w->dxPrinter->currentIndex() != wanted; ++i) {
        PressKeys({wanted < w->dxPrinter->currentIndex() ? "Up" : "Down"});
        QTest::qWait(50);
    }
    ASSERT_EQ(w->dxPrinter->Text(), "Home_Letter");
    ASSERT_TRUE(WaitFor([&] { return idle() && CurrentPrinterName() == "Home_Letter"; }));
    EXPECT_EQ(pp.Orientation(), cvp::printing::TPrinterOrientation::poLandscape);
    EXPECT_EQ(pp.PageCount(), 10);

    // Ctrl+P, Enter: the job the queue received lies wide.
    shown = false;
    OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
        shown = true;
        Focus(d);
        EXPECT_EQ(d->printerGroup->cmbPrnName->currentText(), "Home_Letter");
        PressKeys({"Return"});
        ASSERT_TRUE(WaitFor([&] { return !d->isVisible(); }));
    });
    Focus(w.get());
    PressKeys({"ctrl+p"});
    ASSERT_TRUE(WaitFor([&] { return shown && QApplication::activeModalWidget() == nullptr; }));
    ASSERT_TRUE(cvp::test::WaitUntilJobsDone(server));
    const std::string out = server.DevicePath("Home_Letter");
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(PdfInfo(out, "Pages"), "10");
    // The job's document as the queue received it.
    const std::string sent = cvp::test::LastJobDocument(server);
    EXPECT_EQ(PdfInfo(sent, "Pages"), "10");
    EXPECT_TRUE(PdfIsLandscape(sent)) << cvp::test::RunProgram({"pdfinfo", sent}).out;
    w.reset();
    cupsSetServer(nullptr);
}

TEST_F(PrintOnScreen, TheReportOpenedIsNeitherPrintedNorSavedOver) {
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "runs inside xvfb-run, started by RunsUnderXvfb";
    cvp::test::CupsTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    FollowServer();
    const std::string reportA = WriteReport("a.txt", 2);
    const std::string reportB = WriteReport("b.txt", 3);
    const std::string bytesB = cvp::test::ReadFile(reportB);
    auto w = Start({reportA});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto& pp = w->PagePrinter();
    auto idle = [&] { return pp.PageCount() > 0 && !w->Busy && !w->LayoutRequested(); };
    ASSERT_TRUE(WaitFor(idle));
    w->PDFViewAction = 2;

    // Ctrl+O, B's path typed, Enter.
    bool shown = false;
    OnNextModal<QFileDialog>([&](QFileDialog* d) {
        shown = true;
        Focus(d);
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == name; }));
        TypeText(reportB);
        PressKeys({"Return"});
        ASSERT_TRUE(WaitFor([&] { return !d->isVisible(); }));
    });
    Focus(w.get());
    PressKeys({"ctrl+o"});
    ASSERT_TRUE(WaitFor([&] { return shown && QApplication::activeModalWidget() == nullptr; }));
    ASSERT_TRUE(WaitFor([&] { return idle() && w->DocumentPath == reportB; }));
    ASSERT_TRUE(WaitFor([&] { return pp.PageCount() == 3; }));

    // Ctrl+P, Tab to Print To File, Space, Enter; B's path typed, Enter.
    std::string refusal;
    shown = false;
    OnNextModal<TfrmPrint>([&](TfrmPrint* d) {
        shown = true;
        Focus(d);
        ASSERT_TRUE(TabTo({d->printerGroup->chpPrintToFile}));
        PressKeys({"space"});
        ASSERT_TRUE(WaitFor([&] { return d->printerGroup->chpPrintToFile->isChecked(); }));
        OnNextModal<TPrintToFileBox>([&](TPrintToFileBox* box) {
            Focus(box);
            ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == box->edFileName; }));
            AnswerMessage("report on show", &refusal, QMessageBox::Ok);
            TypeText(reportB);
            PressKeys({"Return"});
            ASSERT_TRUE(WaitFor([&] { return !box->isVisible(); }));
        });
        PressKeys({"Return"});
        ASSERT_TRUE(WaitFor([&] { return !refusal.empty(); }));
        Focus(d);
        EXPECT_TRUE(d->isVisible());
        PressKeys({"Escape"});
        ASSERT_TRUE(WaitFor([&] { return !d->isVisible(); }));
    });
    Focus(w.get());
    PressKeys({"ctrl+p"});
    ASSERT_TRUE(WaitFor([&] { return shown && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_NE(refusal.find("is the report on show"), std::string::npos) << refusal;
    EXPECT_EQ(cvp::test::ReadFile(reportB), bytesB);

    // Ctrl+S, B's path typed, Enter, Yes to replace it: refused.
    std::string replaceQuestion, saveRefusal;
    shown = false;
    OnNextModal<QFileDialog>([&](QFileDialog* d) {
        shown = true;
        Focus(d);
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == name; }));
        AnswerMessage("replace", &replaceQuestion, QMessageBox::Yes);
        AnswerMessage("report on show", &saveRefusal, QMessageBox::Ok);
        PressKeys({"ctrl+a"});
        TypeText(reportB);
        PressKeys({"Return"});
        ASSERT_TRUE(WaitFor([&] { return !d->isVisible(); }));
    });
    Focus(w.get());
    PressKeys({"ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return shown && QApplication::activeModalWidget() == nullptr; }));
    ASSERT_TRUE(WaitFor([&] { return !saveRefusal.empty(); }));
    EXPECT_NE(replaceQuestion.find("b.txt"), std::string::npos) << replaceQuestion;
    EXPECT_NE(saveRefusal.find("is the report on show"), std::string::npos) << saveRefusal;
    EXPECT_EQ(cvp::test::ReadFile(reportB), bytesB);
    w.reset();
    cupsSetServer(nullptr);
}

TEST(PrintOnScreenParent, RunsUnderXvfb) {
    if (std::getenv(kChildVariable) != nullptr)
        GTEST_SKIP() << "this is the run under xvfb-run";
    for (const char* tool : {"xvfb-run", "xdotool", "pdftotext", "pdfinfo"})
        if (!cvp::test::HaveTool(tool))
            CVP_MISSING_JUDGE() << tool << " is not installed";
    if (std::string why = cvp::test::CupsTestServer::UnavailableReason(); !why.empty())
        CVP_MISSING_JUDGE() << why;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto result = cvp::test::RunProgram(
        {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "env", "QT_QPA_PLATFORM=xcb",
         std::string(kChildVariable) + "=1", self, "--gtest_filter=PrintOnScreen.*"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("[  PASSED  ] 4 tests"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace cvp::shell::testing
