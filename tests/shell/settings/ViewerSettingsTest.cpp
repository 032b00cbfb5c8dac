// What the window keeps between runs: the settings file written at close and
// read at the next start, /D and /S, the machine-wide MaxLines, and a
// settings file that cannot be read.

#include <sys/stat.h>

#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <fstream>

#include "shell/bars/TBarCombo.h"
#include "shell/look/ColourSchemes.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/settings/SettingsValues.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

// Each call opens the per-user file anew, so a test reads what a window wrote at close; QSettings
// cannot be copied, so it is returned by guaranteed copy elision.
QSettings User() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Corvane", "cvPreview");
}

class ViewerSettings : public WindowTest {
protected:
    // Set before any window starts, so the machine-wide reads go to this test's folder.
    void SetUp() override {
        WindowTest::SetUp();
        // The machine-wide file of this test, not the one in /etc/xdg.
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                           QString::fromStdString(machine.Path()));
    }
    // Windows of this test change the application's palette and style sheet, which outlast the
    // window.
    void TearDown() override {
        // Leave the program's look as every other test expects it.
        QString skin = "SevenClassic";
        ApplyColourScheme(skin);
        WindowTest::TearDown();
    }
    // The organization's subfolder under the machine path is where QSettings looks for the
    // system-wide INI file.
    void WriteMachineFile(const std::string& text) {
        std::filesystem::create_directories(machine.Path() + "/Corvane");
        machine.Write("Corvane/cvPreview.ini", text);
    }
    // Placement is also kept under a key that ends in the virtual desktop's size: a 1920 x 1080
    // desktop gives "NormPos(1920x1080)".
    static QString DesktopSuffix() {
        const QRect d = QGuiApplication::primaryScreen()->virtualGeometry();
        return QString("(%1x%2)").arg(d.width()).arg(d.height());
    }

    cvp::test::TempFolder machine;
};

// The first window is destroyed at the end of its scope, which writes the settings that the checks
// below read.
TEST_F(ViewerSettings, TheWindowComesBackAsItWasLeft) {
    const std::string report = WriteReport("report.txt", 3);
    QString font;
    {
        auto w = Start({report});
        RunLayout(*w);
        ASSERT_GE(w->dxFont->count(), 1);
        font = w->dxFont->itemText(w->dxFont->count() - 1);
        w->dxFont->SetText(font);
        w->dxFontSize->SetText("10");
        w->dxThemeCombo->SetText("Office2007Blue");
        w->dxPDFzoom->setValue(150);
        w->PDFViewAction = 2;
        RunLayout(*w);
        w->dxZoom->SetText("100%");
        // Kept as left, top, right, bottom with the right and bottom just outside: 50 + 700 = 750
        // and 60 + 500 = 560.
        w->setGeometry(50, 60, 700, 500);
    }
    QSettings s = User();
    EXPECT_TRUE(s.fileName().endsWith("/Corvane/cvPreview.ini")) << s.fileName().toStdString();
    EXPECT_EQ(s.value("MainForm/dxFont_Text").toString(), font);
    EXPECT_EQ(s.value("MainForm/dxFontSize_Text").toString(), "10");
    EXPECT_EQ(s.value("MainForm/dxThemeCombo_Text").toString(), "Office2007Blue");
    EXPECT_EQ(s.value("MainForm/dxZoom_Text").toString(), "100%");
    EXPECT_EQ(s.value("MainForm/dxPDFzoom_Value").toInt(), 150);
    EXPECT_EQ(s.value("MainForm/NormPos").toString(), "50,60,750,560");
    EXPECT_EQ(s.value("MainForm/NormPos" + DesktopSuffix()).toString(), "50,60,750,560");
    EXPECT_EQ(s.value("MainForm/ShowCmd").toInt(), 1);
    EXPECT_EQ(s.value("MainForm/FormVersion").toInt(), 0);
    EXPECT_EQ(s.value("Settings/PDFViewAction").toInt(), 2);
    EXPECT_FALSE(s.contains("Toolbar/State")) << "the bars are kept only with /S";

    // A second start reads back what the first wrote.
    auto w = Start({report});
    EXPECT_EQ(w->geometry(), QRect(50, 60, 700, 500));
    EXPECT_EQ(w->SkinName, "Office2007Blue");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              FindColourScheme("Office2007Blue")->window);
    EXPECT_EQ(w->dxPDFzoom->value(), 150);
    EXPECT_EQ(w->PDFViewAction, 2);
    // 200 is what MaxLines is when no machine-wide file sets it.
    EXPECT_EQ(w->MaxLines, 200);
    RunLayout(*w);
    EXPECT_EQ(w->dxFont->Text(), font);
    EXPECT_EQ(QString::fromStdString(w->PagePrinter().Font().name), font);
    EXPECT_EQ(w->dxFontSize->Text(), "10");
    EXPECT_FALSE(w->AutoFit);
    EXPECT_EQ(w->PagePrinter().Font().size, 10);
    EXPECT_EQ(w->dxZoom->Text(), "100%");
    EXPECT_EQ(w->previewPanel->ZoomPercent(), 100);
}

// /d ignores both the user file and the machine-wide MaxLines of 150, giving 0, yet the write at
// close replaces the stored theme with the default one.
TEST_F(ViewerSettings, SlashDStartsFromTheDesignButStillWritesAtClose) {
    {
        QSettings s = User();
        s.setValue("MainForm/dxThemeCombo_Text", "Office2007Blue");
        s.setValue("MainForm/NormPos", "50,60,750,560");
    }
    WriteMachineFile("[Settings]\nMaxLines=150\n");
    {
        auto w = Start({"/d", WriteReport("report.txt", 1)});
        EXPECT_EQ(w->MaxLines, 0);
        EXPECT_EQ(w->SkinName, "SevenClassic");
        EXPECT_NE(w->geometry(), QRect(50, 60, 700, 500));
    }
    EXPECT_EQ(User().value("MainForm/dxThemeCombo_Text").toString(), "SevenClassic");
}

// The window lies wholly on the screen's free area: centred at a first start,
// and fitted in when kept on a larger screen.
TEST_F(ViewerSettings, TheWindowFitsItsScreen) {
    // The free area leaves out what the desktop reserves, such as panels.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const std::string report = WriteReport("report.txt", 1);
    {
        auto w = Start({report});
        EXPECT_TRUE(free.contains(w->frameGeometry()));
        EXPECT_LE((w->frameGeometry().center() - free.center()).manhattanLength(), 2);
    }
    // The first placement is 400 x 300 larger than the free area; the second starts 100 pixels
    // from its bottom-right corner and runs far past it.
    struct Case {
        QString placement;
    } cases[] = {{QString("%1,%2,%3,%4")
                      .arg(free.left() + 100)
                      .arg(free.top() + 80)
                      .arg(free.left() + 100 + free.width() + 400)
                      .arg(free.top() + 80 + free.height() + 300)},
                 {QString("%1,%2,%3,%4")
                      .arg(free.right() - 100)
                      .arg(free.bottom() - 100)
                      .arg(free.right() + 500)
                      .arg(free.bottom() + 400)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement.toStdString());
        // Written under the current desktop's key.
        User().setValue("MainForm/NormPos" + DesktopSuffix(), c.placement);
        auto w = Start({report});
        EXPECT_TRUE(free.contains(w->frameGeometry()));
        // The status bar's geometry is relative to the window, so it is moved by the window's
        // top-left before the check.
        EXPECT_TRUE(free.contains(w->statusBar()->geometry().translated(w->geometry().topLeft())));
    }
}

TEST_F(ViewerSettings, MachineWideMaxLines) {
    struct Case {
        const char* file;  // nullptr: no machine-wide file
        int maxLines;
    } cases[] = {{nullptr, 200},
                 {"[Settings]\nMaxLines=150\n", 150},
                 {"[Settings]\nMaxLines=abc\n", 200},
                 {"[Settings]\nMaxLines=-4\n", 200},
                 {"[Settings]\n", 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(none)");
        // Removed before each case, so the case without a file truly has none.
        std::filesystem::remove_all(machine.Path() + "/Corvane");
        if (c.file)
            WriteMachineFile(c.file);
        auto w = Start({WriteReport("report.txt", 1)});
        EXPECT_EQ(w->MaxLines, c.maxLines);
    }
}

TEST_F(ViewerSettings, BarsAreKeptOnlyWithSlashS) {
    const std::string report = WriteReport("report.txt", 1);
    {
        auto w = Start({report});
        // Without /s the hidden bar is not stored at close.
        w->findChild<QToolBar*>("History")->hide();
    }
    EXPECT_FALSE(User().contains("Toolbar/State"));
    {
        // Nothing was stored, so the bar shows again.
        auto w = Start({"/s", report});
        EXPECT_TRUE(w->findChild<QToolBar*>("History")->isVisibleTo(w.get()));
        w->findChild<QToolBar*>("History")->hide();
    }
    EXPECT_TRUE(User().contains("Toolbar/State"));
    {
        // Once stored, a plain start loads the bars hidden.
        auto w = Start({report});
        EXPECT_FALSE(w->findChild<QToolBar*>("History")->isVisibleTo(w.get()))
            << "a run without /D loads the stored bars";
    }
    // /d shows the bars as designed, whatever is stored.
    auto w = Start({"/d", report});
    EXPECT_TRUE(w->findChild<QToolBar*>("History")->isVisibleTo(w.get()));
}

TEST_F(ViewerSettings, WrongKindsGiveTheDefaults) {
    {
        QSettings s = User();
        s.setValue("Settings/PDFViewAction", "abc");
        s.setValue("MainForm/NormPos", "1,2,x,4");
        // Sides further apart than any width fit in an int; the same placement is refused in
        // PlacementRect.
        s.setValue("MainForm/NormPos" + DesktopSuffix(), "-2147483648,0,2147483647,1");
        // A theme name carrying style sheet text is no known scheme, so it gives the desktop look
        // and leaves the style sheet empty.
        s.setValue("MainForm/dxThemeCombo_Text", "Black;} QWidget { background: red");
        s.setValue("MainForm/dxPDFzoom_Value", "lots");
    }
    QString said;
    // One message names every unreadable key; the theme key is not among those checked.
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        said = box->text();
        box->accept();
    });
    auto w = Start({WriteReport("report.txt", 1)});
    for (const QString& key :
         {QString("Settings/PDFViewAction"), QString("MainForm/NormPos"),
          "MainForm/NormPos" + DesktopSuffix(), QString("MainForm/dxPDFzoom_Value")})
        EXPECT_TRUE(said.contains(key)) << said.toStdString();
    EXPECT_EQ(w->PDFViewAction, 0);
    EXPECT_EQ(w->dxPDFzoom->value(), 100);
    // The refused placement does not reach the window, so it cannot be widened to billions of
    // pixels.
    EXPECT_LT(w->geometry().width(), 100000);
    EXPECT_EQ(w->SkinName, "") << "an unknown name gives the desktop's look";
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(ViewerSettings, ASettingsFileThatCannotBeReadIsKeptAsideAndTheDefaultsUsed) {
    const QString path = User().fileName();
    std::filesystem::create_directories(std::filesystem::path(path.toStdString()).parent_path());
    // The section header has no closing bracket.
    const std::string damaged = "[MainForm\ndxThemeCombo_Text=Office2007Blue\n";
    { std::ofstream(path.toStdString()) << damaged; }
    QString notice;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        notice = box->text();
        box->accept();
    });
    {
        auto w = Start({WriteReport("report.txt", 1)});
        // The damaged file's theme is not used.
        EXPECT_EQ(w->SkinName, "SevenClassic");
    }
    EXPECT_TRUE(notice.contains(path)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(".damaged")) << notice.toStdString();
    // The damaged file is moved aside byte for byte under the same name plus ".damaged".
    EXPECT_EQ(cvp::test::ReadFile(path.toStdString() + ".damaged"), damaged);
    // The file written at close is a fresh one, readable and holding the default theme.
    EXPECT_EQ(User().status(), QSettings::NoError);
    EXPECT_EQ(User().value("MainForm/dxThemeCombo_Text").toString(), "SevenClassic");
}

// Text is left, top, right, bottom with the right and bottom just outside, so "10,20,810,620" is
// 800 x 600 at (10, 20).
TEST(PlacementRect, FourWholeNumbersOfARectangleWithASize) {
    const struct {
        const char* text;
        std::optional<QRect> rect;
    } cases[] = {
        {"10,20,810,620", QRect(10, 20, 800, 600)},
        {" -5, 0 ,100,100", QRect(-5, 0, 105, 100)},
        {"-2147483647,0,0,1", QRect(-2147483647, 0, 2147483647, 1)},
        {"1,2,x,4", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1,2,1,4", std::nullopt},
        {"5,5,1,9", std::nullopt},
        // Sides further apart than any width: refused, not wrapped round.
        {"-2147483648,0,2147483647,1", std::nullopt},
        {"0,-2,1,2147483647", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QRect> rect = ParsePlacementRect(c.text);
        EXPECT_EQ(rect, c.rect);
        if (rect) {
            // Every accepted rectangle comes back unchanged through its text.
            EXPECT_EQ(ParsePlacementRect(PlacementRectText(*rect)), rect);
        }
    }
}

// The history's pass phrase makes the settings file its owner's alone, from
// the start of the run and through the rewrite at close; without a phrase
// the file keeps the mode it has.
TEST_F(ViewerSettings, AFileWithThePassPhraseIsTheOwnersAlone) {
    const std::string path = User().fileName().toStdString();
    auto mode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        // Keeps the permission bits with the setuid, setgid and sticky bits, not the file type.
        return st.st_mode & 07777;
    };
    for (const char* phrase : {"", "Ledger-Phrase-99"}) {
        SCOPED_TRACE(phrase);
        {
            QSettings s = User();
            s.clear();
            s.setValue("Settings/HistoryPassPhrase", phrase);
            s.setValue("Settings/PDFViewAction", 2);
        }
        // Opened up first, so the test sees whether a start narrows the mode.
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        // 0600 lets only the owner read and write; 0644 is the mode the file was given.
        const mode_t expected = *phrase != '\0' ? 0600 : 0644;
        {
            auto w = Start({WriteReport("report.txt", 1)});
            EXPECT_EQ(mode(), expected) << "while the window runs";
        }
        EXPECT_EQ(mode(), expected) << "after the settings were written at close";
        EXPECT_EQ(User().value("Settings/HistoryPassPhrase").toString(), phrase);
        // A zoom written at close proves the file was rewritten, so the mode check above ran after
        // the rewrite.
        EXPECT_NE(User().value("MainForm/dxZoom_Text").toString(), "") << "written at close";
    }
}

}  // namespace
}  // namespace cvp::shell::testing
