/*
 * Checks how the Help command opens the manual. A missing manual, or a folder in its place, is
 * reported through the message sink and nothing is launched. A present manual goes to the opener,
 * which runs on its own; its exit status, or a failure to start, picks the message that follows.
 * Other tests check how HelpFilePath chooses between the copy beside the program and the installed
 * share layout, and that the manual's local links and anchors exist. Tests wait on FakeOpener's
 * record because the launch finishes after OpenHelpFile returns.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "desktop/HelpLauncher.h"
#include "shell/support/FakeOpener.h"
#include "shell/support/WindowTestSupport.h"
#include "support/MessageText.h"

namespace cvp::shell {
namespace {
using cvp::desktop::HelpFilePath;
using cvp::desktop::OpenHelpFile;

// Swaps the message sink for a collector and puts the previous sink back in TearDown, so later
// tests get their own sink again.
class HelpLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ =
            support::SetMessageSink([this](const std::string& text) { messages_.push_back(text); });
    }
    void TearDown() override { support::SetMessageSink(previous_); }

    std::vector<std::string> messages_;
    support::MessageSink previous_;
};

TEST_F(HelpLauncherTest, MissingManualSaysSoAndOpensNothing) {
    testing::FakeOpener opener(0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OpenHelpFile(nullptr, dir.filePath("docs/index.html"));
    OpenHelpFile(nullptr, dir.path());  // a folder is no manual either
    EXPECT_EQ(messages_,
              (std::vector<std::string>{"Help file not found!", "Help file not found!"}));
    // A launch finishes on its own, so the test waits. An empty record after the wait shows the
    // opener was never run.
    QTest::qWait(200);
    EXPECT_EQ(opener.Opened(), "");
}

// The opener runs on its own; its exit status decides whether the user hears
// of it.
TEST_F(HelpLauncherTest, PresentManualGoesToTheOpenerAndItsFailureIsSaid) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name contains a space, and the opener must record the whole path as given, followed by a
    // newline.
    const QString index = dir.filePath("index with space.html");
    ASSERT_TRUE(QFile(index).open(QIODevice::WriteOnly));
    struct Case {
        int exitStatus;
        const char* said;  // empty: nothing
    };
    // Status 0 is silent, and 3 and 4 have their own wording. Any other status falls back to
    // naming the number, as 9 does.
    for (const Case& c :
         {Case{0, ""}, Case{3, "no program to open it was found"},
          Case{4, "the program that should open it failed"}, Case{9, "exit status 9"}}) {
        SCOPED_TRACE(c.exitStatus);
        messages_.clear();
        testing::FakeOpener opener(c.exitStatus);
        OpenHelpFile(nullptr, index);
        ASSERT_TRUE(testing::WaitFor([&] { return !opener.Opened().empty(); }));
        EXPECT_EQ(opener.Opened(), index.toStdString() + "\n");
        if (*c.said == '\0') {
            QTest::qWait(200);
            EXPECT_TRUE(messages_.empty());
            continue;
        }
        ASSERT_TRUE(testing::WaitFor([&] { return !messages_.empty(); }));
        // `rfind(prefix, 0) == 0` is a starts-with test.
        EXPECT_EQ(
            messages_.front().rfind("Could not open the manual " + index.toStdString() + ": ", 0),
            0u)
            << messages_.front();
        EXPECT_NE(messages_.front().find(c.said), std::string::npos) << messages_.front();
    }
}

TEST_F(HelpLauncherTest, AnOpenerThatCannotStartIsSaid) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString index = dir.filePath("index.html");
    ASSERT_TRUE(QFile(index).open(QIODevice::WriteOnly));
    // PATH is pointed at the empty temporary folder so xdg-open cannot be found. It is restored
    // right after the call, before waiting, so later tests see the usual PATH.
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", dir.path().toLocal8Bit().constData(), 1);
    OpenHelpFile(nullptr, index);
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(testing::WaitFor([&] { return !messages_.empty(); }));
    EXPECT_EQ(messages_.front(), "Could not open the manual " + index.toStdString() +
                                     ": xdg-open could not be started.");
}

// The build copies the manual beside the program, where the Help command looks.
TEST(HelpManual, BuildPutsTheManualBesideTheProgram) {
    // CVP_EXE_PATH names the built program. The test skips when no program exists there.
    QFileInfo program(CVP_EXE_PATH);
    if (!program.exists())
        GTEST_SKIP() << "cvpreview is not built in this tree";
    EXPECT_TRUE(QFileInfo::exists(program.absolutePath() + "/docs/index.html"));
}

// A build keeps the manual beside the program; "cmake --install" and the
// package put it in share/cvpreview/docs next to bin.
TEST(HelpManual, FoundBesideTheProgramOrInTheInstalledLayout) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = dir.filePath("usr/bin/");
    const QString installed = dir.filePath("usr/share/cvpreview/docs/index.html");
    ASSERT_TRUE(QDir().mkpath(bin));
    // With no copy present, the beside-program path is still returned, so the not-found message
    // names that path.
    EXPECT_EQ(HelpFilePath(bin), bin + "docs/index.html");  // named in the message

    ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).path()));
    ASSERT_TRUE(QFile(installed).open(QIODevice::WriteOnly));
    // With only the installed copy present, that copy is chosen.
    EXPECT_EQ(HelpFilePath(bin), installed);

    ASSERT_TRUE(QDir().mkpath(bin + "docs"));
    ASSERT_TRUE(QFile(bin + "docs/index.html").open(QIODevice::WriteOnly));
    // With both copies present, the one beside the program wins.
    EXPECT_EQ(HelpFilePath(bin), bin + "docs/index.html");
}

// Every picture, stylesheet and page link of the manual leads somewhere.
TEST(HelpManual, LocalLinksResolve) {
    QDir docs(QString(CVP_SOURCE_DIR) + "/docs");
    QFile file(docs.filePath("index.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString html = QString::fromUtf8(file.readAll());

    QStringList anchors;
    QRegularExpression idPattern("\\bid=\"([^\"]+)\"");
    // Every id is collected first so that "#fragment" links can be checked against them.
    for (auto it = idPattern.globalMatch(html); it.hasNext();)
        anchors << it.next().captured(1);

    QRegularExpression linkPattern("\\b(?:href|src)=\"([^\"]+)\"");
    int checked = 0;
    for (auto it = linkPattern.globalMatch(html); it.hasNext();) {
        QString target = it.next().captured(1);
        // Web and mail links are skipped. `checked` counts only local ones and must end above
        // zero, so a pattern that matched nothing cannot pass.
        if (target.startsWith("http") || target.startsWith("mailto:"))
            continue;
        ++checked;
        if (target.startsWith('#'))
            EXPECT_TRUE(anchors.contains(target.mid(1))) << target.toStdString();
        else
            EXPECT_TRUE(QFileInfo::exists(docs.filePath(target))) << target.toStdString();
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace cvp::shell
