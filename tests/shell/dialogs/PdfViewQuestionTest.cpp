/*
 * Tests the question that offers to preview a generated PDF, and the check for an installed PDF
 * viewer. Each question test registers a handler with WhenModalShown before calling AskPreviewPdf,
 * which blocks while its box is open; the handler may tick the "always" box and then answers, and
 * the returned open and remember flags are compared with the expected ones. The viewer check runs
 * inside an XdgSandbox, which points the XDG variables at a temporary folder, so that xdg-mime,
 * run as a child process, reads only the files a test writes there. The sandbox puts every
 * variable back when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "helpers/Judges.h"
#include "shell/dialogs/PdfViewQuestion.h"
#include "shell/support/ModalDriver.h"

namespace cvp::shell {
namespace {

// What the user does with the question box.
struct Reply {
    // name labels a failure, tick says whether the "always" box is ticked before answering, and
    // answer closes the box in one of the four ways below.
    const char* name;
    bool tick;
    std::function<void(QMessageBox*)> answer;
    PdfViewAnswer expected;
};

void ClickYes(QMessageBox* box) {
    box->button(QMessageBox::Yes)->click();
}
void ClickNo(QMessageBox* box) {
    box->button(QMessageBox::No)->click();
}
void PressEscape(QMessageBox* box) {
    QTest::keyClick(box, Qt::Key_Escape);
}
void CloseWindow(QMessageBox* box) {
    box->close();
}

// remember follows the tick whatever the answer; Escape and closing the window both count as No.
TEST(AskPreviewPdf, AnswersAndTheAlwaysBox) {
    const Reply replies[] = {
        {"No, ticked", true, ClickNo, {false, true}},
        {"Yes, ticked", true, ClickYes, {true, true}},
        {"Yes", false, ClickYes, {true, false}},
        {"No", false, ClickNo, {false, false}},
        {"Escape, ticked", true, PressEscape, {false, true}},
        {"window closed", false, CloseWindow, {false, false}},
    };
    for (const Reply& reply : replies) {
        // Registered before the call below, because AskPreviewPdf does not return until its box is
        // answered.
        testing::WhenModalShown([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            if (reply.tick)
                box->checkBox()->setChecked(true);
            reply.answer(box);
        });
        // No parent window, and a viewer reported as installed.
        PdfViewAnswer got = AskPreviewPdf(nullptr, true);
        EXPECT_EQ(got.open, reply.expected.open) << reply.name;
        EXPECT_EQ(got.remember, reply.expected.remember) << reply.name;
    }
}

TEST(AskPreviewPdf, TextsAndViewerWarning) {
    for (bool viewer : {true, false}) {
        QMessageBox* seen = nullptr;
        QString title, text, info, always;
        bool warningShown = false;
        QMessageBox::StandardButtons buttons;
        testing::WhenModalShown([&](QWidget* modal) {
            seen = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(seen, nullptr);
            title = seen->windowTitle();
            text = seen->text();
            info = seen->informativeText();
            always = seen->checkBox() ? seen->checkBox()->text() : QString();
            buttons = seen->standardButtons();
            EXPECT_EQ(seen->icon(), QMessageBox::Question);
            // The warning label is found by its text; it is shown only when no viewer was
            // detected.
            for (auto* label : seen->findChildren<QLabel*>())
                if (label->text() == "A PDF Viewer program was not detected")
                    warningShown = label->isVisible();
            // Answering closes the box, so AskPreviewPdf returns and the recorded texts can be
            // checked.
            ClickNo(seen);
        });
        AskPreviewPdf(nullptr, viewer);
        EXPECT_EQ(title, "Corvane Preview");
        EXPECT_EQ(text, "Preview PDF");
        EXPECT_EQ(info, "Would you like to preview the generated PDF file now?");
        EXPECT_EQ(always, "Always perform this action");
        EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(warningShown, !viewer) << "viewer installed: " << viewer;
    }
}

// Points the freedesktop lookups of child processes at a private folder and
// puts everything back afterwards.
class XdgSandbox {
public:
    // PATH is saved with the XDG variables so that a test may replace it and the destructor puts
    // it back.
    XdgSandbox() {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS",
                                 "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "PATH"}) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        // Desktop-session variables from the surrounding environment are removed, so they do not
        // reach the child lookups.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID"})
            unsetenv(name);
        Set("XDG_CONFIG_HOME", "config");
        Set("XDG_DATA_HOME", "data");
        Set("XDG_CONFIG_DIRS", "sysconfig");
        Set("XDG_DATA_DIRS", "sysdata");
    }
    ~XdgSandbox() {
        for (const auto& [name, value] : saved_) {
            // A variable that was unset before the sandbox is unset again rather than left with a
            // sandbox path.
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    QString Path(const QString& relative) const { return dir_.filePath(relative); }

    // Creates any missing parent folders before writing the file.
    void Write(const QString& relative, const QByteArray& text) {
        QString path = Path(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private:
    // Creates the folder and sets the variable to its absolute path inside the temporary folder.
    void Set(const char* name, const QString& relative) {
        QDir().mkpath(Path(relative));
        setenv(name, Path(relative).toLocal8Bit().constData(), 1);
    }

    // The temporary folder and everything written into it are removed together with the sandbox.
    QTemporaryDir dir_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// The entry's own MimeType is a test type, not application/pdf, so only a mimeapps.list default
// can make it the PDF handler; Exec runs the `true` program.
const QByteArray kViewerEntry =
    "[Desktop Entry]\nType=Application\nName=Test Viewer\nExec=true %f\n"
    "MimeType=application/x-cvp-test;\n";

TEST(PDFViewerInstalled, AsTheDesktopDatabaseSays) {
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty())
        CVP_MISSING_JUDGE() << "xdg-mime (xdg-utils) is not installed";
    struct Case {
        const char* name;
        QByteArray mimeapps;  // empty: no mimeapps.list
        bool installed;
    } cases[] = {
        {"nothing registered", "", false},
        {"viewer is the default", "[Default Applications]\napplication/pdf=cvtestviewer.desktop\n",
         true},
        {"viewer first of several",
         "[Default Applications]\napplication/pdf=cvtestviewer.desktop;other.desktop;\n", true},
        {"default only for text", "[Default Applications]\ntext/plain=cvtestviewer.desktop\n",
         false},
        {"only an added association",
         "[Added Associations]\napplication/pdf=cvtestviewer.desktop\n", false},
    };
    // Only a [Default Applications] line for application/pdf that names the viewer counts, even
    // when other handlers follow it; an added association or a default for another type does not.
    for (const Case& c : cases) {
        // A new sandbox for each case, so that no mimeapps.list is left over from the case before.
        XdgSandbox sandbox;
        sandbox.Write("data/applications/cvtestviewer.desktop", kViewerEntry);
        if (!c.mimeapps.isEmpty())
            sandbox.Write("config/mimeapps.list", c.mimeapps);
        EXPECT_EQ(PDFViewerInstalled(), c.installed) << c.name;
    }
}

TEST(PDFViewerInstalled, FalseWithoutXdgMime) {
    XdgSandbox sandbox;
    sandbox.Write("config/mimeapps.list",
                  "[Default Applications]\napplication/pdf=cvtestviewer.desktop\n");
    sandbox.Write("data/applications/cvtestviewer.desktop", kViewerEntry);
    QDir().mkpath(sandbox.Path("emptybin"));
    // An empty folder as the whole PATH, so xdg-mime cannot be found even though a viewer is
    // registered; the sandbox puts PATH back afterwards.
    setenv("PATH", sandbox.Path("emptybin").toLocal8Bit().constData(), 1);
    EXPECT_FALSE(PDFViewerInstalled());
}

}  // namespace
}  // namespace cvp::shell
