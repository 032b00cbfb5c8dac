// The job choices kept per printer: each printer (and each instance of one)
// under its own keys, a hand edit that makes no sense left open, and a
// choice opened again taken out of the file.

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "shell/settings/StoredJobChoices.h"

namespace cvp::shell {
namespace {

using cvp::printing::TJobChoices;

class StoredJobChoices : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QSettings user{folder.filePath("cvPreview.ini"), QSettings::IniFormat};
};

TEST_F(StoredJobChoices, EachPrinterAndInstanceKeepsItsOwn) {
    TJobChoices office;
    office.sides = "two-sided-short-edge";
    office.numberUp = 4;
    office.numberUpLayout = "btrl";
    office.pageSet = "even";
    office.reverse = false;
    office.pageBorders = true;
    office.mediaSource = "bottom";
    office.mediaType = "photographic-glossy";
    office.printQuality = "draft";
    office.colorMode = "monochrome";
    TJobChoices draft;
    draft.printQuality = "high";
    WriteStoredJobChoices(user, "Office", office);
    WriteStoredJobChoices(user, "Office/draft", draft);
    EXPECT_EQ(ReadStoredJobChoices(user, "Office"), office);
    EXPECT_EQ(ReadStoredJobChoices(user, "Office/draft"), draft);
    EXPECT_EQ(ReadStoredJobChoices(user, "Home"), TJobChoices{});

    // Opened again: nothing of it stays in the file.
    WriteStoredJobChoices(user, "Office", TJobChoices{});
    user.sync();
    EXPECT_EQ(ReadStoredJobChoices(user, "Office"), TJobChoices{});
    user.beginGroup("Print/Office");
    EXPECT_TRUE(user.childKeys().isEmpty()) << user.childKeys().join(",").toStdString();
    user.endGroup();
    EXPECT_EQ(ReadStoredJobChoices(user, "Office/draft"), draft);
}

TEST_F(StoredJobChoices, HandEditsThatMakeNoSenseAreLeftOpen) {
    const std::pair<const char*, const char*> edits[] = {
        {"Sides", "three-sided"}, {"NumberUp", "5"},     {"NumberUp", "two"},
        {"NumberUpLayout", "lr"}, {"PageSet", "some"},   {"Reverse", "yes"},
        {"PageBorders", "1x"},    {"PrintQuality", "4"}, {"ColorMode", "sepia"}};
    for (const auto& [key, value] : edits) {
        SCOPED_TRACE(std::string(key) + "=" + value);
        user.clear();
        user.setValue(QString("Print/Office/") + key, value);
        EXPECT_EQ(ReadStoredJobChoices(user, "Office"), TJobChoices{});
    }
}

}  // namespace
}  // namespace cvp::shell
