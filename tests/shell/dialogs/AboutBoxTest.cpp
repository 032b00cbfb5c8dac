/*
 * Tests the About dialog against this test program itself. A version block of key=value strings is
 * placed in a named section of the binary, and a copy of the executable with a set file time gives
 * a known build date. The tests then check the dialog's title, labels, tabs and support links.
 * Further cases cover a file without the block, a missing file, the Close button and Escape, and
 * FourPartVersion's handling of short, long, malformed and padded versions.
 */
#include <gtest/gtest.h>
#include <sys/time.h>

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>

#include "shell/dialogs/TfrmAbout.h"
#include "shell/support/ModalDriver.h"

// The About box reads the version block of an executable; this test program
// carries its own, so its texts are known here.
namespace {
// "used" keeps the compiler from dropping an array that no code refers to; each string is followed
// by an embedded NUL after the marker string.
__attribute__((used, section(".cvp_version"))) const char kTestVersionBlock[] =
    "CVPVERSIONBLOCK1\0"
    "FileDescription=Corvane Test Viewer\0"
    "FileVersion=2.0.1.15\0"
    "ProductVersion=2.0\0";
}  // namespace

namespace cvp::shell {
namespace {

QString SelfPath() {
    // /proc/self/exe is Linux's link to the running executable, and symLinkTarget resolves it to a
    // path.
    return QFile::symLinkTarget("/proc/self/exe");
}

// A copy of this program whose file date is 5 March 2024, noon local time.
QString DatedCopy(const QTemporaryDir& dir) {
    QString copy = dir.filePath("viewer");
    EXPECT_TRUE(QFile::copy(SelfPath(), copy));
    // tm_year counts from 1900 and tm_mon from 0, and tm_isdst -1 lets mktime decide daylight
    // saving, so the local noon is kept.
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    // The access time and the modification time are both set to the same moment.
    timeval times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
    EXPECT_EQ(::utimes(copy.toLocal8Bit().constData(), times), 0);
    return copy;
}

QString LabelText(const QWidget& box, const char* name) {
    auto* label = box.findChild<QLabel*>(name);
    // A missing label gives a marker text naming it, so the failure message shows which label was
    // absent.
    return label ? label->text() : QString("<no label %1>").arg(name);
}

TEST(AboutBox, ShowsNameVersionAndFileDate) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TfrmAbout box(nullptr, DatedCopy(dir));
    EXPECT_EQ(box.windowTitle(), "About Corvane Test Viewer");
    EXPECT_EQ(LabelText(box, "version"), "2.0.1.15");
    EXPECT_EQ(LabelText(box, "buildDate"), "05 Mar 2024");
    // The platform label shows the Qt platform the tests run on.
    EXPECT_EQ(LabelText(box, "platform"), "offscreen");

    QStringList captions;
    for (auto* label : box.findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains("Version:"));
    EXPECT_TRUE(captions.contains("Build Date:"));

    auto* pages = box.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(1), "Support");
    int mail = 0, web = 0;
    for (auto* label : pages->widget(1)->findChildren<QLabel*>()) {
        EXPECT_TRUE(label->openExternalLinks());
        mail += label->text().contains("href=\"mailto:");
        web += label->text().contains("href=\"https://");
    }
    EXPECT_EQ(mail, 2);
    EXPECT_EQ(web, 2);
}

TEST(AboutBox, WithoutVersionBlockStillOpens) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString plain = dir.filePath("plain");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a program");
    file.close();
    TfrmAbout box(nullptr, plain);
    // Without a version block the description is empty, which leaves the title as "About " with
    // its trailing space.
    EXPECT_EQ(box.windowTitle(), "About ");
    EXPECT_EQ(LabelText(box, "version"), "0.0.0.0");

    TfrmAbout missing(nullptr, dir.filePath("gone"));
    // A file that does not exist gives an empty build date.
    EXPECT_EQ(LabelText(missing, "buildDate"), "");
}

TEST(AboutBox, CloseIsTheDefaultButtonAndEscapeCloses) {
    QString title;
    bool closeIsDefault = false;
    // The handler runs when the box opens; ShowAboutBox blocks until Escape closes it.
    testing::WhenModalShown([&](QWidget* modal) {
        title = modal->windowTitle();
        for (auto* button : modal->findChildren<QPushButton*>())
            if (button->text() == "Close")
                closeIsDefault = button->isDefault();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    ShowAboutBox(nullptr, "Seven");  // returns only once the box is closed
    EXPECT_EQ(title, "About Corvane Test Viewer");
    EXPECT_TRUE(closeIsDefault);

    TfrmAbout box(nullptr, SelfPath());
    box.show();
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
}

TEST(AboutBox, FourPartVersion) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"2.0.1.15", "2.0.1.15"}, {"0.1", "0.1.0.0"},   {"", "0.0.0.0"},
        {"1.2.3.4.5", "1.2.3.4"}, {"3.x.7", "3.0.7.0"}, {" 4.5.6.7 ", "4.5.6.7"},
    };
    // Missing parts are padded with 0, parts beyond the fourth are dropped, a part that is not a
    // number becomes 0, and surrounding spaces are trimmed.
    for (const Case& c : cases)
        EXPECT_EQ(FourPartVersion(c.in), c.out) << "for \"" << c.in << "\"";
}

}  // namespace
}  // namespace cvp::shell
