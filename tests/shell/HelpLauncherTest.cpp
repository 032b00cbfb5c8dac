#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <string>
#include <vector>

#include "shell/HelpLauncher.h"
#include "support/MessageText.h"

namespace cvp::shell {
namespace {

// Stands in for the desktop's browser: records what it was asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

class HelpLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ =
            support::SetMessageSink([this](const std::string& text) { messages_.push_back(text); });
        QDesktopServices::setUrlHandler("file", &browser_, "open");
    }
    void TearDown() override {
        QDesktopServices::unsetUrlHandler("file");
        support::SetMessageSink(previous_);
    }

    UrlCatcher browser_;
    std::vector<std::string> messages_;
    support::MessageSink previous_;
};

TEST_F(HelpLauncherTest, MissingManualSaysSoAndOpensNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OpenHelpFile(nullptr, dir.filePath("docs/index.html"));
    OpenHelpFile(nullptr, dir.path());  // a folder is no manual either
    EXPECT_EQ(messages_,
              (std::vector<std::string>{"Help file not found!", "Help file not found!"}));
    EXPECT_TRUE(browser_.opened.empty());
}

TEST_F(HelpLauncherTest, PresentManualOpensInTheBrowser) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString index = dir.filePath("index with space.html");
    QFile file(index);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    OpenHelpFile(nullptr, index);
    EXPECT_TRUE(messages_.empty());
    ASSERT_EQ(browser_.opened.size(), 1u);
    EXPECT_EQ(browser_.opened[0], QUrl::fromLocalFile(index));
}

// The build copies the manual beside the program, where the Help command looks.
TEST(HelpManual, BuildPutsTheManualBesideTheProgram) {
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
    EXPECT_EQ(HelpFilePath(bin), bin + "docs/index.html");  // named in the message

    ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).path()));
    ASSERT_TRUE(QFile(installed).open(QIODevice::WriteOnly));
    EXPECT_EQ(HelpFilePath(bin), installed);

    ASSERT_TRUE(QDir().mkpath(bin + "docs"));
    ASSERT_TRUE(QFile(bin + "docs/index.html").open(QIODevice::WriteOnly));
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
    for (auto it = idPattern.globalMatch(html); it.hasNext();)
        anchors << it.next().captured(1);

    QRegularExpression linkPattern("\\b(?:href|src)=\"([^\"]+)\"");
    int checked = 0;
    for (auto it = linkPattern.globalMatch(html); it.hasNext();) {
        QString target = it.next().captured(1);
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

#include "HelpLauncherTest.moc"
