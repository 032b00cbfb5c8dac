/*
 * Checks the program icon's renderings: every PNG in the source tree's resources/icons folder must
 * decode, carry an alpha channel and be square at the size its name ends with. The resources
 * compiled into the program must hold the SVG and seven PNG sizes, and ProgramPixmap must return
 * each of those sizes exactly.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include "shell/look/ProgramIcon.h"

namespace cvp::shell {
namespace {

// Every rendering decodes and has the size its name promises.
TEST(ProgramIcon, RenderingsDecodeAtTheirSize) {
    QDir icons(QString(CVP_SOURCE_DIR) + "/resources/icons");
    QStringList files = icons.entryList({"*.png"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    // The digits before ".png" give the size, e.g. "cvpreview-48.png" gives 48. Any PNG whose name
    // lacks this ending fails the test.
    QRegularExpression sized("-(\\d+)\\.png$");
    for (const QString& name : files) {
        auto match = sized.match(name);
        ASSERT_TRUE(match.hasMatch()) << name.toStdString();
        int size = match.captured(1).toInt();
        QImage image(icons.filePath(name));
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.size(), QSize(size, size)) << name.toStdString();
        EXPECT_TRUE(image.hasAlphaChannel()) << name.toStdString();
    }
}

// The program carries every size, e.g. the 16-pixel one for screen tips.
TEST(ProgramIcon, CompiledIntoTheProgram) {
    EXPECT_TRUE(QFile::exists(":/icons/cvpreview.svg"));
    // Each size is checked twice, once as the compiled file and once as drawn by ProgramPixmap.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage image(QString(":/icons/cvpreview-%1.png").arg(size));
        EXPECT_EQ(image.size(), QSize(size, size)) << size;
        EXPECT_EQ(ProgramPixmap(size).size(), QSize(size, size)) << size;
    }
}

}  // namespace
}  // namespace cvp::shell
