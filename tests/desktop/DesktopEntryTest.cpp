/*
 * Checks the desktop entry under resources: the first test reads the file and requires exact key
 * lines, and the second runs desktop-file-validate and requires a clean exit with no output at
 * all.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include "helpers/Judges.h"

namespace {

const QString kEntryPath = QString(CVP_SOURCE_DIR) + "/resources/com.corvane.cvpreview.desktop";

// The desktop's menus and "Open With" read these keys.
TEST(DesktopEntry, NamesTheProgramItsIconAndPlainText) {
    QFile file(kEntryPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Lines are matched whole, so a trailing blank or another value for a key fails.
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "[Desktop Entry]");
    // The MimeType line must end with its semicolon, exactly as listed.
    for (const char* line : {"Type=Application", "Name=Corvane Preview", "Exec=cvpreview %f",
                             "Icon=cvpreview", "MimeType=text/plain;"})
        EXPECT_TRUE(lines.contains(line)) << line;
}

TEST(DesktopEntry, PassesDesktopFileValidate) {
    QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        CVP_MISSING_JUDGE() << "desktop-file-validate (desktop-file-utils) is not installed";
    QProcess run;
    // Merging the channels counts hints printed to standard error as output too.
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(validator, {kEntryPath});
    // A validator still running after 30 seconds fails the test.
    ASSERT_TRUE(run.waitForFinished(30000));
    QByteArray output = run.readAll();
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();  // not even hints
}

}  // namespace
